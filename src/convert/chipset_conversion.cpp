#include "chipset_conversion.h"

#include "convert/source_format.h"

#include <array>

namespace tessaroll {

namespace {

constexpr int ChipsetSetCount = formatInfo(sfRpgMaker2k).sizes[0].sets;
constexpr int HalfSetWidth = 48;
constexpr int HalfSetHeight = 64;

// Where a piece copy of a composed chipset set reads or writes: the half-size strip at the set's
// left edge X, the scratch piece, the set's source column at u, or its fill piece at f.
enum class At { Strip, Scratch, Column, Fill };

struct PieceCopy {
    At to;
    int dx, dy;
    At from;
    int sx, sy;
    int w, h;
};

// The 35 copies that compose chipset set i, in order. Strip offsets are from X = 48 i, column
// offsets from u = 16 i, fill offsets from f = 16 (i mod 3); the fill row is that of the water, and
// the deep water's sets take theirs from its own row instead.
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

void composeChipsetSet(const Raster &chipset, int set, int fillRow, Raster &half, int left)
{
    Raster scratch(16, 16);
    const int u = 16 * set;
    const int f = 16 * (set % 3);
    for (const PieceCopy &c : ComposedSetCopies) {
        const Raster &source = c.from == At::Scratch ? scratch : chipset;
        const int sx = c.sx + (c.from == At::Column ? u : c.from == At::Fill ? f : 0);
        const int sy = c.sy + (c.from == At::Fill ? fillRow - WaterFillRow : 0);
        Raster &destination = c.to == At::Strip ? half : scratch;
        const int dx = c.dx + (c.to == At::Strip ? left : 0);
        blockCopy(source, sx, sy, c.w, c.h, destination, dx, c.dy);
    }
}

Raster convertRpgMaker2k(Raster chipset)
{
    Raster half(HalfSetWidth * ChipsetSetCount, HalfSetHeight);
    for (int i = 0; i < 6; ++i)
        composeChipsetSet(chipset, i, WaterFillRow, half, HalfSetWidth * i);
    for (const WholeSetCopy &c : CopiedSets)
        blockCopy(chipset, c.sx, c.sy, HalfSetWidth, HalfSetHeight, half, HalfSetWidth * c.set, 0);

    return enlarge2x(half);
}

} // namespace tessaroll
