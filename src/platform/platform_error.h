#pragma once

#include <stdexcept>
#include <string>

namespace tessaroll {

// A failure of the platform layer (a file that cannot be read, decoded, created or written, a raster
// that cannot be made). Carries the exact message shown to the user and, apart from it, the system's
// reason where there is one ("No space left on device"), which the converter adds to its messages
// and the window leaves out. Caught once, at the window's event boundary or the converter's
// per-file loop.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const std::string &message, std::string reason = {}, int code = 0)
        : std::runtime_error(message), m_reason(std::move(reason)), m_code(code)
    {
    }

    // The message with the system's reason for the failing call `code` (an errno value).
    static PlatformError fromSystem(const std::string &message, int code);
    // Memory ran out while doing what `message` names.
    static PlatformError outOfMemory(const std::string &message);

    // Why the system refused, or empty; `code` is its errno value, 0 when the reason is our own.
    const std::string &reason() const { return m_reason; }
    int code() const { return m_code; }
    bool isOutOfMemory() const;

private:
    std::string m_reason;
    int m_code = 0;
};

} // namespace tessaroll
