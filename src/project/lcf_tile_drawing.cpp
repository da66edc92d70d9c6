#include "lcf_tile_drawing.h"

#include <array>
#include <cstdint>
#include <stdexcept>

namespace tessaroll {

namespace {

constexpr int QuarterSize = LcfTileSize / 2;

// A 16-pixel tile of the chipset, by its column and row.
struct ChipsetTile {
    int column, row;
};

// BlockA_Subtiles_IDS: for each water shape a, the row (0 to 3) of the water's column of pieces that
// each quarter (top-left, top-right, bottom-left, bottom-right) comes from, or N where the fill below
// the pieces shows.
constexpr std::int8_t N = -1;
constexpr std::array<std::array<std::int8_t, 4>, LcfWaterShapes> WaterShapeRows{{
    {N, N, N, N},   //  0
    {3, N, N, N},   //  1
    {N, 3, N, N},   //  2
    {3, 3, N, N},   //  3
    {N, N, N, 3},   //  4
    {3, N, N, 3},   //  5
    {N, 3, N, 3},   //  6
    {3, 3, N, 3},   //  7
    {N, N, 3, N},   //  8
    {3, N, 3, N},   //  9
    {N, 3, 3, N},   // 10
    {3, 3, 3, N},   // 11
    {N, N, 3, 3},   // 12
    {3, N, 3, 3},   // 13
    {N, 3, 3, 3},   // 14
    {3, 3, 3, 3},   // 15
    {1, N, 1, N},   // 16
    {1, 3, 1, N},   // 17
    {1, N, 1, 3},   // 18
    {1, 3, 1, 3},   // 19
    {2, 2, N, N},   // 20
    {2, 2, N, 3},   // 21
    {2, 2, 3, N},   // 22
    {2, 2, 3, 3},   // 23
    {N, 1, N, 1},   // 24
    {N, 1, 3, 1},   // 25
    {3, 1, N, 1},   // 26
    {3, 1, 3, 1},   // 27
    {N, N, 2, 2},   // 28
    {3, N, 2, 2},   // 29
    {N, 3, 2, 2},   // 30
    {3, 3, 2, 2},   // 31
    {1, 1, 1, 1},   // 32
    {2, 2, 2, 2},   // 33
    {0, 2, 1, N},   // 34
    {0, 2, 1, 3},   // 35
    {2, 0, N, 1},   // 36
    {2, 0, 3, 1},   // 37
    {N, 1, 2, 0},   // 38
    {3, 1, 2, 0},   // 39
    {1, N, 0, 2},   // 40
    {1, 3, 0, 2},   // 41
    {0, 0, 1, 1},   // 42
    {0, 2, 0, 2},   // 43
    {1, 1, 0, 0},   // 44
    {2, 0, 2, 0},   // 45
    {0, 0, 0, 0},   // 46
}};

// BlockD_Subtiles_IDS: for each ground shape s, the tile of the autotile's 3 x 4 block that each
// quarter (top-left, top-right, bottom-left, bottom-right) comes from, as its column and row.
constexpr std::array<std::array<ChipsetTile, 4>, 50> GroundShapeTiles{{
    {{{1, 2}, {1, 2}, {1, 2}, {1, 2}}},   //  0
    {{{2, 0}, {1, 2}, {1, 2}, {1, 2}}},   //  1
    {{{1, 2}, {2, 0}, {1, 2}, {1, 2}}},   //  2
    {{{2, 0}, {2, 0}, {1, 2}, {1, 2}}},   //  3
    {{{1, 2}, {1, 2}, {1, 2}, {2, 0}}},   //  4
    {{{2, 0}, {1, 2}, {1, 2}, {2, 0}}},   //  5
    {{{1, 2}, {2, 0}, {1, 2}, {2, 0}}},   //  6
    {{{2, 0}, {2, 0}, {1, 2}, {2, 0}}},   //  7
    {{{1, 2}, {1, 2}, {2, 0}, {1, 2}}},   //  8
    {{{2, 0}, {1, 2}, {2, 0}, {1, 2}}},   //  9
    {{{1, 2}, {2, 0}, {2, 0}, {1, 2}}},   // 10
    {{{2, 0}, {2, 0}, {2, 0}, {1, 2}}},   // 11
    {{{1, 2}, {1, 2}, {2, 0}, {2, 0}}},   // 12
    {{{2, 0}, {1, 2}, {2, 0}, {2, 0}}},   // 13
    {{{1, 2}, {2, 0}, {2, 0}, {2, 0}}},   // 14
    {{{2, 0}, {2, 0}, {2, 0}, {2, 0}}},   // 15
    {{{0, 2}, {0, 2}, {0, 2}, {0, 2}}},   // 16
    {{{0, 2}, {2, 0}, {0, 2}, {0, 2}}},   // 17
    {{{0, 2}, {0, 2}, {0, 2}, {2, 0}}},   // 18
    {{{0, 2}, {2, 0}, {0, 2}, {2, 0}}},   // 19
    {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}},   // 20
    {{{1, 1}, {1, 1}, {1, 1}, {2, 0}}},   // 21
    {{{1, 1}, {1, 1}, {2, 0}, {1, 1}}},   // 22
    {{{1, 1}, {1, 1}, {2, 0}, {2, 0}}},   // 23
    {{{2, 2}, {2, 2}, {2, 2}, {2, 2}}},   // 24
    {{{2, 2}, {2, 2}, {2, 0}, {2, 2}}},   // 25
    {{{2, 0}, {2, 2}, {2, 2}, {2, 2}}},   // 26
    {{{2, 0}, {2, 2}, {2, 0}, {2, 2}}},   // 27
    {{{1, 3}, {1, 3}, {1, 3}, {1, 3}}},   // 28
    {{{2, 0}, {1, 3}, {1, 3}, {1, 3}}},   // 29
    {{{1, 3}, {2, 0}, {1, 3}, {1, 3}}},   // 30
    {{{2, 0}, {2, 0}, {1, 3}, {1, 3}}},   // 31
    {{{0, 2}, {2, 2}, {0, 2}, {2, 2}}},   // 32
    {{{1, 1}, {1, 1}, {1, 3}, {1, 3}}},   // 33
    {{{0, 1}, {0, 1}, {0, 1}, {0, 1}}},   // 34
    {{{0, 1}, {0, 1}, {0, 1}, {2, 0}}},   // 35
    {{{2, 1}, {2, 1}, {2, 1}, {2, 1}}},   // 36
    {{{2, 1}, {2, 1}, {2, 0}, {2, 1}}},   // 37
    {{{2, 3}, {2, 3}, {2, 3}, {2, 3}}},   // 38
    {{{2, 0}, {2, 3}, {2, 3}, {2, 3}}},   // 39
    {{{0, 3}, {0, 3}, {0, 3}, {0, 3}}},   // 40
    {{{0, 3}, {2, 0}, {0, 3}, {0, 3}}},   // 41
    {{{0, 1}, {2, 1}, {0, 1}, {2, 1}}},   // 42
    {{{0, 1}, {0, 1}, {0, 3}, {0, 3}}},   // 43
    {{{0, 3}, {2, 3}, {0, 3}, {2, 3}}},   // 44
    {{{2, 1}, {2, 1}, {2, 3}, {2, 3}}},   // 45
    {{{0, 1}, {2, 1}, {0, 3}, {2, 3}}},   // 46
    {{{1, 2}, {1, 2}, {1, 2}, {1, 2}}},   // 47
    {{{1, 2}, {1, 2}, {1, 2}, {1, 2}}},   // 48
    {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}},   // 49
}};

// The rows of the fill below the waters' pieces, from this one: shallow water (4), shallow water
// along deep (5), deep water along shallow (6), deep water (7).
constexpr int ShallowFillRow = 4;

// GenerateAutotileAB: the tile that quarter q of water `tile` comes from at `frame`. A quarter whose
// bit of b is set shows the shallow water over deep (row 5; row 6 for the deep water), also over a
// piece of the shore when a is not 0; any other quarter a piece of its water's column (the second
// water's three columns further right), or where the shape has none the fill: shallow water (row 4),
// or deep water (row 7) for the deep water.
ChipsetTile waterQuarter(const LcfTile &tile, int frame, int q)
{
    const bool deep = tile.index == 2;
    const bool shore = ((tile.quarters >> q) & 1) != 0;
    const int row = WaterShapeRows[std::size_t(tile.shape)][std::size_t(q)];
    if (shore && tile.shape != 0)
        return {frame, ShallowFillRow + (deep ? 2 : 1)};
    if (row != N)
        return {frame + (tile.index == 1 ? 3 : 0), row};
    int fill = shore ? 1 : 0;
    if (deep)
        fill ^= 3;
    return {frame, ShallowFillRow + fill};
}

// GenerateAutotileD: D1-D4 from the chipset's first column of blocks, D5-D12 from its second.
ChipsetTile groundQuarter(const LcfTile &tile, int q)
{
    const int k = tile.index;
    const ChipsetTile block = k < 4 ? ChipsetTile{3 * (k % 2), 8 + 4 * (k / 2)}
                                    : ChipsetTile{6 + 3 * (k % 2), 4 * ((k - 4) / 2)};
    const ChipsetTile from = GroundShapeTiles[std::size_t(tile.shape)][std::size_t(q)];
    return {block.column + from.column, block.row + from.row};
}

// Draw: lower tile n from the lower block's two columns of six tiles, upper tile n from the upper's.
ChipsetTile lowerTile(int n)
{
    return n < 96 ? ChipsetTile{12 + n % 6, n / 6} : ChipsetTile{18 + (n - 96) % 6, (n - 96) / 6};
}

ChipsetTile upperTile(int n)
{
    return n < 48 ? ChipsetTile{18 + n % 6, 8 + n / 6} : ChipsetTile{24 + (n - 48) % 6, (n - 48) / 6};
}

void copyQuarter(const Raster &chipset, ChipsetTile from, int q, Raster &tile)
{
    const int x = QuarterSize * (q % 2);
    const int y = QuarterSize * (q / 2);
    blockCopy(chipset, LcfTileSize * from.column + x, LcfTileSize * from.row + y, QuarterSize, QuarterSize, tile, x, y);
}

void copyTile(const Raster &chipset, ChipsetTile from, Raster &tile)
{
    for (int q = 0; q < 4; ++q)
        copyQuarter(chipset, from, q, tile);
}

bool isBlank(const Raster &tile)
{
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            if (tile.pixel(x, y) != BlankColour)
                return false;
    return true;
}

} // namespace

Raster drawLcfTile(const Raster &chipset, const LcfTile &tile, int waterFrame, int animatedFrame)
{
    if (chipset.width() != LcfChipsetWidth || chipset.height() != LcfChipsetHeight)
        throw std::invalid_argument("a chipset is 480 x 256");
    if (waterFrame < 0 || waterFrame >= LcfWaterFrames || animatedFrame < 0 || animatedFrame >= LcfAnimatedTileFrames)
        throw std::invalid_argument("no such frame of a chipset's tile");
    Raster drawn(LcfTileSize, LcfTileSize);
    switch (tile.kind) {
    case LcfTileKind::Water:
        for (int q = 0; q < 4; ++q)
            copyQuarter(chipset, waterQuarter(tile, waterFrame, q), q, drawn);
        break;
    case LcfTileKind::AnimatedTile:
        copyTile(chipset, {3 + tile.index, 4 + animatedFrame}, drawn);
        break;
    case LcfTileKind::GroundAutotile:
        for (int q = 0; q < 4; ++q)
            copyQuarter(chipset, groundQuarter(tile, q), q, drawn);
        break;
    case LcfTileKind::LowerTile:
        copyTile(chipset, lowerTile(tile.index), drawn);
        break;
    case LcfTileKind::UpperTile:
        copyTile(chipset, upperTile(tile.index), drawn);
        break;
    }
    return drawn;
}

int lcfTileFrameCount(const LcfTile &tile)
{
    switch (tile.kind) {
    case LcfTileKind::Water:
        return LcfWaterFrames;
    case LcfTileKind::AnimatedTile:
        return LcfAnimatedTileFrames;
    default:
        return 1;
    }
}

bool lcfTileDrawsSomething(const Raster &chipset, const LcfTile &tile)
{
    for (int frame = 0; frame < lcfTileFrameCount(tile); ++frame) {
        const bool water = tile.kind == LcfTileKind::Water;
        if (!isBlank(drawLcfTile(chipset, tile, water ? frame : 0, water ? 0 : frame)))
            return true;
    }
    return false;
}

} // namespace tessaroll
