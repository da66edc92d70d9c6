/*
 * Cuts plain tiles, animated tiles and deep water sets out of a chipset and doubles them. Plain
 * tiles follow tables of runs and animated ones a fixed block, both through doubledTile; deep
 * water is built by composeChipsetSet at half size and doubled as a whole strip.
 */
#include "chipset_rest.h"

#include "convert/chipset_conversion.h"

#include <array>
#include <stdexcept>

namespace tessaroll {

namespace {

constexpr int ChipsetWidth = 480;
constexpr int ChipsetHeight = 256;
constexpr int PieceSize = 16;

// A run of plain tiles in the editors' order: `count` tiles, six to a row, from chipset tile
// (column, row) on.
struct TileRun {
    int count;
    int column, row;
};

// Run order is output order, and the counts of each table add up to the header's 144.
constexpr std::array<TileRun, 2> LowerRuns{{{96, 12, 0}, {48, 18, 0}}};
constexpr std::array<TileRun, 2> UpperRuns{{{48, 18, 8}, {96, 24, 0}}};

// The animated tiles: tile k's frame f at (FirstAnimatedColumn + k, FirstAnimatedRow + f).
constexpr int FirstAnimatedColumn = 3;
constexpr int FirstAnimatedRow = 4;

// Tile positions are fixed offsets, so any other size is refused before a tile is cut.
void checkChipset(const Raster &chipset)
{
    if (chipset.width() != ChipsetWidth || chipset.height() != ChipsetHeight)
        throw std::invalid_argument("a chipset is 480 x 256");
}

// Chipset tile (column, row), doubled.
Raster doubledTile(const Raster &chipset, int column, int row)
{
    Raster piece(PieceSize, PieceSize);
    blockCopy(chipset, PieceSize * column, PieceSize * row, PieceSize, PieceSize, piece, 0, 0);
    return enlarge2x(piece);
}

template <std::size_t N>
std::vector<Raster> tilesOfRuns(const Raster &chipset, const std::array<TileRun, N> &runs)
{
    checkChipset(chipset);
    std::vector<Raster> tiles;
    // n restarts with each run: upper tile 50 is n = 2 of the second run, so column 26, row 0.
    for (const TileRun &run : runs)
        for (int n = 0; n < run.count; ++n)
            tiles.push_back(doubledTile(chipset, run.column + n % 6, run.row + n / 6));
    return tiles;
}

} // namespace

std::vector<Raster> chipsetLowerTiles(const Raster &chipset) { return tilesOfRuns(chipset, LowerRuns); }

std::vector<Raster> chipsetUpperTiles(const Raster &chipset) { return tilesOfRuns(chipset, UpperRuns); }

std::vector<Raster> chipsetAnimatedTiles(const Raster &chipset)
{
    checkChipset(chipset);
    std::vector<Raster> tiles;
    // Frames of one tile stay together, so frame f of tile k lands at index 4k + f.
    for (int k = 0; k < ChipsetAnimatedTileCount; ++k)
        for (int f = 0; f < ChipsetAnimatedFrameCount; ++f)
            tiles.push_back(doubledTile(chipset, FirstAnimatedColumn + k, FirstAnimatedRow + f));
    return tiles;
}

Raster deepWaterStrip(const Raster &chipset)
{
    checkChipset(chipset);
    Raster half(48 * DeepWaterSetCount, 64);
    // Only the fill row differs from the water sets: fill reads move from row 64 to 112, while
    // column pieces come from the same places.
    for (int i = 0; i < DeepWaterSetCount; ++i)
        composeChipsetSet(chipset, i, DeepWaterFillRow, half, 48 * i);
    return enlarge2x(half);
}

} // namespace tessaroll
