/*
 * Trims a path by text search alone; one without slash or dot returns whole.
 */
#include "base_name.h"

namespace tessaroll {

std::string baseNameOf(const std::string &path)
{
    const std::size_t separator = path.rfind('/');
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    return name.substr(0, name.find('.'));
}

} // namespace tessaroll
