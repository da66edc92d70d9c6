#pragma once

// The plain (not autotile) tiles of RPG Maker tile sheets, in the editors' own order: tile n of the
// tileset made of a sheet is the editors' tile n.

#include "convert/chipset_rest.h"
#include "convert/source_format.h"
#include "platform/raster/raster.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tessaroll {

enum class PlainSheet {
    Tileset,   // an RPG Maker XP tileset or a VX/Ace A5 sheet: 256 wide, a multiple of 32 high
    VxB,       // a VX/Ace B, C, D or E sheet: 512 x 512
    MvA5,      // an MV/MZ A5 sheet: 384 x 768, reduced to two thirds, then as a VX/Ace A5 sheet
    MvB,       // an MV/MZ B, C, D or E sheet: 768 x 768, reduced, then as a VX/Ace B sheet
    Chipset,   // an RPG Maker 2000/2003 chipset: 480 x 256, its lower and upper tiles
};

// The most tiles a tileset holds; a sheet that would give more is refused by its size.
inline constexpr int MostPlainTiles = 32767;

struct PlainSheetInfo {
    PlainSheet sheet;
    std::span<const SourceFormat> formats;   // the layouts (--format) that take it; the first also
                                             // stands for it when the layout is found by its size
    int width;
    int height;      // 0: any multiple of 32 (the height that grows), 8 tiles a row
    int tileCount;   // the tiles a sheet of the fixed height gives
    bool reduced;    // to two thirds before its tiles are taken
};

inline constexpr SourceFormat XpAndVx[] = {sfRpgMakerXP, sfRpgMakerVX};
inline constexpr SourceFormat VxOnly[] = {sfRpgMakerVX};
inline constexpr SourceFormat MvOnly[] = {sfRpgMakerMV};
inline constexpr SourceFormat ChipsetOnly[] = {sfRpgMaker2k};

// The plain sheets, one row each, in the order of PlainSheet. A chipset counts its lower and upper
// tiles.
inline constexpr std::array<PlainSheetInfo, 5> PlainSheets{{
    {PlainSheet::Tileset, XpAndVx, 256, 0, 0, false},
    {PlainSheet::VxB, VxOnly, 512, 512, 256, false},
    {PlainSheet::MvA5, MvOnly, 384, 768, 128, true},
    {PlainSheet::MvB, MvOnly, 768, 768, 256, true},
    {PlainSheet::Chipset, ChipsetOnly, 480, 256, ChipsetLowerTileCount + ChipsetUpperTileCount, false},
}};

constexpr bool plainSheetsFollowTheEnum()
{
    for (std::size_t i = 0; i < PlainSheets.size(); ++i) {
        if (PlainSheets[i].sheet != PlainSheet(i) || PlainSheets[i].formats.empty())
            return false;
        // A sheet of 32-pixel tiles (once reduced) gives every tile of it.
        const PlainSheetInfo &info = PlainSheets[i];
        const int side = info.reduced ? 3 * 32 / 2 : 32;
        if (info.sheet != PlainSheet::Chipset && info.height != 0
            && info.tileCount != (info.width / side) * (info.height / side))
            return false;
    }
    return true;
}
static_assert(plainSheetsFollowTheEnum(), "PlainSheets rows must follow PlainSheet, each with the tiles of its size");

constexpr const PlainSheetInfo &plainSheetInfo(PlainSheet sheet)
{
    return PlainSheets[std::size_t(sheet)];
}

constexpr bool plainSheetOfFormat(const PlainSheetInfo &info, SourceFormat format)
{
    for (const SourceFormat taking : info.formats)
        if (taking == format)
            return true;
    return false;
}

// The tallest Tileset sheet: the last multiple of 32 whose 8 tiles a row stay within MostPlainTiles.
inline constexpr int TallestTilesetSheet = 32 * (MostPlainTiles / 8);   // 131040

// The tiles a width x height picture of that kind of sheet gives; 0 when it is not of its size (or
// would give more than a tileset holds).
constexpr int plainTileCount(PlainSheet sheet, std::int64_t width, std::int64_t height)
{
    const PlainSheetInfo &info = plainSheetInfo(sheet);
    if (width != info.width)
        return 0;
    if (info.height == 0)
        return height > 0 && height % 32 == 0 && height <= TallestTilesetSheet ? int(8 * (height / 32)) : 0;
    return height == info.height ? info.tileCount : 0;
}

// The kind of sheet a width x height picture is among those `format` takes (every kind without a
// format); none when no kind has its size.
constexpr std::optional<PlainSheet> plainSheetSized(std::optional<SourceFormat> format, std::int64_t width,
                                                    std::int64_t height)
{
    for (const PlainSheetInfo &info : PlainSheets) {
        if ((!format || plainSheetOfFormat(info, *format)) && plainTileCount(info.sheet, width, height) > 0)
            return info.sheet;
    }
    return std::nullopt;
}

// Whether a layout takes any plain sheet at all.
constexpr bool formatHasPlainSheets(SourceFormat format)
{
    for (const PlainSheetInfo &info : PlainSheets)
        if (plainSheetOfFormat(info, format))
            return true;
    return false;
}

// The tile column and row (of 32-pixel tiles, in the picture as reduced) of tile n of a Tileset, VxB,
// MvA5 or MvB sheet.
struct TilePosition {
    int x;
    int y;
    friend constexpr bool operator==(const TilePosition &, const TilePosition &) = default;
};

constexpr TilePosition plainTilePosition(PlainSheet sheet, int n)
{
    if (sheet == PlainSheet::VxB || sheet == PlainSheet::MvB)
        return {8 * ((n / 128) % 2) + n % 8, (n % 128) / 8};
    return {n % 8, n / 8};
}

// The tiles of a flattened Tileset, VxB, MvA5 or MvB sheet (MV/MZ sheets already reduced), 32 x 32
// each, in the editors' order. A chipset's tiles are in chipset_rest.h.
std::vector<Raster> plainSheetTiles(PlainSheet sheet, const Raster &flattened);

} // namespace tessaroll
