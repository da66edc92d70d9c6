#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tessaroll::cli {


// Parses the arguments (without the program name) and runs the command they name. Reports go to
// `out`, messages to `err`; returns the exit status (exit_status.h).
int runCli(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace tessaroll::cli
