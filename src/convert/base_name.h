#pragma once

#include <string>

namespace tessaroll {

// The file's name without its folder (everything after the last '/': a '\' or ':' is a character of
// the name), cut before its first dot: "dir/my.grass.png" gives "my", ".png" gives "".
std::string baseNameOf(const std::string &path);

} // namespace tessaroll
