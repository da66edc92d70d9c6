#pragma once

// What the memory benchmarks read of the process's own status.

#include <cstring>
#include <fstream>
#include <string>

namespace tessaroll::bench {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"), or 0 when it is not there.
inline double statusBytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line[length] == ':')
            return std::stod(line.substr(length + 1)) * 1024.0;
    }
    return 0;
}

} // namespace tessaroll::bench
