#pragma once

#include <stdexcept>
#include <string>

namespace tessaroll {

// A failure of the platform layer (a file that cannot be read, decoded, created or written, a raster
// that cannot be made). Carries the exact message shown to the user; caught once, at the window's
// event boundary or the converter's per-file loop.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const std::string &message) : std::runtime_error(message) {}
};

} // namespace tessaroll
