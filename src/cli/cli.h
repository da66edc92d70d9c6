#pragma once

#include <ostream>
#include <span>

namespace tessaroll::cli {

// Parses the arguments (without the program name) and runs the command they name. Reports go to
// `out`, messages to `err`; returns the exit status (exit_status.h). The arguments must outlive the
// call: convert reads its pictures' names from them.
int runCli(std::span<const char *const> args, std::ostream &out, std::ostream &err);

} // namespace tessaroll::cli
