#pragma once

#include <exception>
#include <optional>
#include <string>

namespace tessaroll {

inline constexpr const char *OutOfMemoryText = "Out of memory";
inline constexpr const char *UnexpectedFailureText = "Unexpected failure";

struct ErrorTextStyle {
    // Adds a PlatformError's system reason in parentheses: "Stream write error (No space left on device)".
    bool withReason = false;
    // When set, the text for any lack of memory (std::bad_alloc, or a PlatformError that reports
    // one); when not, std::bad_alloc gives OutOfMemoryText and a PlatformError keeps its message.
    std::optional<std::string> outOfMemory;
};

// The style of the converter's messages, which name the system's reason.
inline ErrorTextStyle withSystemReason()
{
    return {true, std::nullopt};
}

// The text for a caught exception (pass std::current_exception() inside a catch block): a
// PlatformError's message, the out-of-memory text for std::bad_alloc, what() of any other
// std::exception, UnexpectedFailureText for anything else.
std::string errorText(const std::exception_ptr &error, const ErrorTextStyle &style = {});

// Whether the exception says that memory ran out.
bool isOutOfMemory(const std::exception_ptr &error);

} // namespace tessaroll
