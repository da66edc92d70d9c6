#pragma once

namespace tessaroll {

// The source layouts, in the order of the window's format list.
enum SourceFormat : int {
    sfRpgMakerXP = 0,
    sfRpgMaker2k = 1,
    sfSimRpgMaker = 2,
    sfOtherImage = 3,
};

inline constexpr int SourceFormatCount = 4;

// RPG Maker XP and 2000/2003 give autotile sets (96 x 128); the other two block sets (256 x 192).
constexpr bool isAutotileFormat(SourceFormat format)
{
    return format == sfRpgMakerXP || format == sfRpgMaker2k;
}
constexpr int setPitch(SourceFormat format) { return isAutotileFormat(format) ? 96 : 256; }
constexpr int setHeight(SourceFormat format) { return isAutotileFormat(format) ? 128 : 192; }

} // namespace tessaroll
