#pragma once

#include <exception>
#include <string>

namespace tessaroll::cli {

// The converter's words for a failure caught from the library (pass std::current_exception() inside
// a catch block), after "<file>: ", where the file is the one the failure is about: "cannot open (No
// such file or directory)", "not a valid BMP picture", "cannot write (No space left on device)". The
// library's messages are the window's, and name the file, which the converter's line already begins
// with.
std::string failureText(const std::exception_ptr &error);

} // namespace tessaroll::cli
