/*
 * Checks baseNameOf against a table of paths and expected names: the folders go first, then
 * everything from the first dot of what is left.
 */
#include "convert/base_name.h"

#include <gtest/gtest.h>

namespace tessaroll {
namespace {

TEST(BaseName, IsTheFileNameCutBeforeItsFirstDot)
{
    // Dots in folder names do not count: "/home/my.dir/grass.png" gives "grass", while a path
    // ending in a slash or a name starting with a dot gives an empty name.
    const std::pair<const char *, const char *> cases[] = {
        {"grass.png", "grass"},
        {"my.grass.png", "my"},
        {"stone.old.png", "stone"},
        {".png", ""},
        {"noextension", "noextension"},
        {"/home/me/tiles/grass.png", "grass"},
        {"/home/my.dir/grass.png", "grass"},
        {"my.dir/sub.d/water.big.bmp", "water"},
        {"/home/me/.hidden/.png", ""},
        // Only '/' parts folders: a backslash and a colon are characters of the name.
        {"C:\\Art\\v1.2\\lava.png", "C:\\Art\\v1"},
        {"C:lava.png", "C:lava"},
        {"D:\\tiles.old/grass.PNG", "grass"},
        {"folder\\name.with.dots.png", "folder\\name"},
        {"dir/", ""},
        {"", ""},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(baseNameOf(path), expected) << path;
}

} // namespace
} // namespace tessaroll
