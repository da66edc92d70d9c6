/*
 * Tests whether a picture's size suits a source layout and rearranges its tiles into one
 * horizontal strip of sets. testSize has to come first, because the conversions here copy from
 * fixed positions without testing the size themselves. buildSetStrip then picks the conversion by
 * format. convertRpgMaker2k composes its sets at half size and enlarges the result,
 * convertSimRpgMaker and convertVertical8x6 copy blocks at full size, and RPG Maker XP pictures
 * pass through unchanged.
 */
#include "layout_conversion.h"

#include "convert/vx_autotiles.h"
#include "platform/platform_error.h"

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

namespace tessaroll {

namespace {

// Taken from the first size listed for the format, this fixes the width of the half-size strip. It
// has to agree with the tables below: sets 0 to 5 are composed and sets 6 to 17 copied, which
// needs room for 18.
constexpr int ChipsetSetCount = formatInfo(sfRpgMaker2k).sizes[0].sets;
constexpr int HalfSetWidth = 48;
constexpr int HalfSetHeight = 64;
constexpr int SimSetCount = formatInfo(sfSimRpgMaker).sizes[0].sets;
constexpr int BlockSetWidth = 256;
constexpr int BlockSetHeight = 192;

// Where a piece copy of a composed chipset set reads or writes: the half-size strip at the set's
// left edge X, the scratch piece, the set's source column at u, or its fill piece at f.
enum class At { Strip, Scratch, Column, Fill };

// One rectangle of w x h pixels to copy. dx and sx are offsets to which convertRpgMaker2k adds the
// horizontal origin that the At value calls for; dy and sy are used as they stand, and so are
// scratch offsets.
struct PieceCopy {
    At to;
    int dx, dy;
    At from;
    int sx, sy;
    int w, h;
};

// The 35 copies that compose chipset set i, in order. Strip offsets are from X = 48 i, column
// offsets from u = 16 i, fill offsets from f = 16 (i mod 3).
constexpr std::array<PieceCopy, 35> ComposedSetCopies{{
    //  destination          source                   size
    {At::Strip, 0, 0,      At::Column, 0, 0,        16, 16},  //  1
    {At::Strip, 32, 0,     At::Column, 0, 48,       16, 16},  //  2
    {At::Scratch, 0, 0,    At::Fill, 0, 64,         16, 16},  //  3
    {At::Scratch, 0, 0,    At::Column, 0, 0,         8, 8},   //  4
    {At::Scratch, 0, 8,    At::Column, 0, 24,        8, 8},   //  5
    {At::Scratch, 8, 0,    At::Column, 8, 32,        8, 8},   //  6
    {At::Strip, 0, 16,     At::Scratch, 0, 0,       16, 16},  //  7
    {At::Scratch, 0, 0,    At::Fill, 0, 64,         16, 16},  //  8
    {At::Scratch, 0, 0,    At::Column, 0, 32,       16, 8},   //  9
    {At::Strip, 16, 16,    At::Scratch, 0, 0,       16, 16},  // 10
    {At::Scratch, 0, 0,    At::Fill, 0, 64,         16, 16},  // 11
    {At::Scratch, 0, 0,    At::Column, 0, 32,        8, 8},   // 12
    {At::Scratch, 8, 0,    At::Column, 8, 0,         8, 8},   // 13
    {At::Scratch, 8, 8,    At::Column, 8, 24,        8, 8},   // 14
    {At::Strip, 32, 16,    At::Scratch, 0, 0,       16, 16},  // 15
    {At::Scratch, 0, 0,    At::Fill, 0, 64,         16, 16},  // 16
    {At::Scratch, 0, 0,    At::Column, 0, 16,        8, 16},  // 17
    {At::Strip, 0, 32,     At::Scratch, 0, 0,       16, 16},  // 18
    {At::Strip, 16, 32,    At::Fill, 0, 64,         16, 16},  // 19
    {At::Scratch, 0, 0,    At::Fill, 0, 64,         16, 16},  // 20
    {At::Scratch, 8, 0,    At::Column, 8, 16,        8, 16},  // 21
    {At::Strip, 32, 32,    At::Scratch, 0, 0,       16, 16},  // 22
    {At::Scratch, 0, 0,    At::Fill, 0, 64,         16, 16},  // 23
    {At::Scratch, 0, 0,    At::Column, 0, 16,        8, 8},   // 24
    {At::Scratch, 0, 8,    At::Column, 0, 8,         8, 8},   // 25
    {At::Scratch, 8, 8,    At::Column, 8, 40,        8, 8},   // 26
    {At::Strip, 0, 48,     At::Scratch, 0, 0,       16, 16},  // 27
    {At::Scratch, 0, 0,    At::Fill, 0, 64,         16, 16},  // 28
    {At::Scratch, 0, 8,    At::Column, 0, 40,       16, 8},   // 29
    {At::Strip, 16, 48,    At::Scratch, 0, 0,       16, 16},  // 30
    {At::Scratch, 0, 0,    At::Fill, 0, 64,         16, 16},  // 31
    {At::Scratch, 8, 0,    At::Column, 8, 16,        8, 8},   // 32
    {At::Scratch, 0, 8,    At::Column, 0, 40,        8, 8},   // 33
    {At::Scratch, 8, 8,    At::Column, 8, 8,         8, 8},   // 34
    {At::Strip, 32, 48,    At::Scratch, 0, 0,       16, 16},  // 35
}};

// A set's index in the strip and the top-left pixel of its block in the chipset. Set 9, for
// example, is read from (144, 64) and written at x = 48 * 9 = 432, y = 0.
struct WholeSetCopy {
    int set;
    int sx, sy;
};

// Half-size sets 6 to 17: 48 x 64 blocks that the chipset holds ready, copied to x = 48 set.
constexpr std::array<WholeSetCopy, 12> CopiedSets{{
    {6, 96, 0},   {7, 144, 0},   {8, 96, 64},  {9, 144, 64},
    {10, 0, 128}, {11, 48, 128}, {12, 96, 128}, {13, 144, 128},
    {14, 0, 192}, {15, 48, 192}, {16, 96, 192}, {17, 144, 192},
}};

} // namespace

SizeTest testSize(SourceFormat format, int width, int height)
{
    const SourceFormatInfo &info = formatInfo(format);
    // A count of 0 stands for a size the format does not accept; 1 selects the text for one set
    // and 2 or more the text for several.
    const int sets = acceptedSetCount(format, width, height);
    if (sets == 0)
        return {false, 0, std::string(info.rejectionText)};
    return {true, sets, std::string(sets < 2 ? info.oneSetText : info.severalSetsText)};
}

Raster buildSetStrip(SourceFormat format, Raster flattened)
{
    switch (format) {
    case sfRpgMakerXP:
        return flattened;
    case sfRpgMaker2k:
        return convertRpgMaker2k(flattened);
    case sfSimRpgMaker:
        return convertSimRpgMaker(flattened);
    case sfOtherImage:
        return convertVertical8x6(flattened);
    case sfRpgMakerVX:
    case sfRpgMakerMV:
        // MV/MZ pictures arrive reduced to VX's size.
        break;
    }
    return convertVx(flattened);
}

Raster convertRpgMaker2k(const Raster &chipset)
{
    Raster half(HalfSetWidth * ChipsetSetCount, HalfSetHeight);
    Raster scratch(16, 16);

    for (int i = 0; i < 6; ++i) {
        const int X = 48 * i;
        const int u = 16 * i;
        // Sets 0 to 2 and sets 3 to 5 share the same three fill columns. Set 4, for example, has X
        // = 192, u = 64 and f = 16.
        const int f = 16 * (i % 3);
        // The order of the copies matters, because they share one scratch piece. Each scratch
        // piece begins with a full 16 x 16 fill, which wipes the previous one, then has parts
        // overwritten and is copied to the strip before the next fill. Copies 3 to 7 fill it,
        // replace three of its 8 x 8 corners and put it at strip offset (0, 16); its bottom right
        // corner still shows the fill.
        for (const PieceCopy &c : ComposedSetCopies) {
            const Raster &source = c.from == At::Scratch ? scratch : chipset;
            const int sx = c.sx + (c.from == At::Column ? u : c.from == At::Fill ? f : 0);
            Raster &destination = c.to == At::Strip ? half : scratch;
            const int dx = c.dx + (c.to == At::Strip ? X : 0);
            blockCopy(source, sx, c.sy, c.w, c.h, destination, dx, c.dy);
        }
    }
    for (const WholeSetCopy &c : CopiedSets)
        blockCopy(chipset, c.sx, c.sy, HalfSetWidth, HalfSetHeight, half, HalfSetWidth * c.set, 0);

    return enlarge2x(half);
}

Raster convertSimRpgMaker(const Raster &tileset)
{
    Raster strip(BlockSetWidth * SimSetCount, BlockSetHeight);
    for (int m = 0; m < SimSetCount; ++m) {
        // Cells are numbered row by row, eight to a row, so cell 46 is row 5, column 6: offset
        // (192, 160) within the set.
        const int setX = BlockSetWidth * m;
        // The base tile, from the picture's top row, becomes cell 46.
        blockCopy(tileset, 32 * m, 0, 32, 32, strip, setX + 192, 160);
        // Cells 0 to 45 from the section's 6-wide grid, row by row; cell 47 stays white.
        for (int n = 0; n < 46; ++n) {
            // The source grid starts at x = 192, and each set has its own section 256 pixels high.
            // Cell 20 of set 1 is read from (192 + 64, 256 + 96) = (256, 352) and written to (256
            // + 128, 64) = (384, 64).
            blockCopy(tileset, 192 + 32 * (n % 6), 256 * m + 32 * (n / 6), 32, 32,
                      strip, setX + 32 * (n % 8), 32 * (n / 8));
        }
    }
    return strip;
}

Raster convertVertical8x6(const Raster &picture)
{
    // Every 192 rows make one set: a height of 576 gives 3 sets and a strip 768 pixels wide.
    const int setCount = picture.height() / BlockSetHeight;
    // Computed in 64 bits because the width can pass the int range while the height does not:
    // 8388608 sets need a height of 1610612736, which fits, but a width of 2147483648, which does
    // not.
    const std::int64_t stripWidth = std::int64_t{BlockSetWidth} * setCount;
    if (stripWidth > std::numeric_limits<int>::max()) {
        throw PlatformError("Cannot create a raster of " + std::to_string(stripWidth) + " x "
                            + std::to_string(BlockSetHeight) + " pixels");
    }
    Raster strip(int(stripWidth), BlockSetHeight);
    for (int k = 0; k < setCount; ++k) {
        const int setX = BlockSetWidth * k;
        // The block keeps its inner arrangement and only moves from below its predecessor to
        // beside it. The copy has to come before the fill, or the picture's own cell 47 would
        // cover the white.
        blockCopy(picture, 0, BlockSetHeight * k, BlockSetWidth, BlockSetHeight, strip, setX, 0);
        // Cell 47 takes the new raster's default fill, white.
        strip.fill(setX + 224, 160, setX + 256, 192);
    }
    return strip;
}

} // namespace tessaroll
