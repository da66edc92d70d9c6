/*
 * Builds the 47 variants of an autotile set out of 16-pixel quarters of its picture.
 * AutotileVariants says which quarter goes to each corner; expandAutotile lays those over a copy
 * of the plain tile and hands each result to a sink. The overload that takes a sheet is the same
 * walk with placeInCell as its sink.
 */
#include "autotile_expansion.h"

namespace tessaroll {

namespace {
constexpr std::uint8_t K = KeepPlain;
constexpr int QuarterSize = 16;
constexpr int PlainTileX = 32;
constexpr int PlainTileY = 64;
// Sets lie side by side in the strip. One is 96 / 16 = 6 quarters wide, which is the 6 that splits
// a quarter number into column and row.
constexpr int AutotileSetWidth = 96;
} // namespace

// Variant n: quarters for its top-left, top-right, bottom-left and bottom-right corner.
const std::array<std::array<std::uint8_t, 4>, 47> AutotileVariants{{
    {4, K, K, K},     //  0
    {K, 5, K, K},     //  1
    {4, 5, K, K},     //  2
    {K, K, K, 11},    //  3
    {4, K, K, 11},    //  4
    {K, 5, K, 11},    //  5
    {4, 5, K, 11},    //  6
    {K, K, 10, K},    //  7
    {4, K, 10, K},    //  8
    {K, 5, 10, K},    //  9
    {4, 5, 10, K},    // 10
    {K, K, 10, 11},   // 11
    {4, K, 10, 11},   // 12
    {K, 5, 10, 11},   // 13
    {4, 5, 10, 11},   // 14
    {24, 25, 30, 31}, // 15
    {24, 5, 30, K},   // 16
    {24, K, 30, 11},  // 17
    {24, 5, 30, 11},  // 18
    {14, 15, K, K},   // 19
    {14, 15, K, 11},  // 20
    {14, 15, 10, K},  // 21
    {14, 15, 10, 11}, // 22
    {K, 29, K, 35},   // 23
    {K, 29, 10, 35},  // 24
    {4, 29, K, 35},   // 25
    {4, 29, 10, 35},  // 26
    {K, K, 44, 45},   // 27
    {4, K, 44, 45},   // 28
    {K, 5, 44, 45},   // 29
    {4, 5, 44, 45},   // 30
    {24, 29, 30, 35}, // 31
    {14, 15, 44, 45}, // 32
    {12, 13, 18, 19}, // 33
    {12, 13, 18, 11}, // 34
    {16, 17, K, 23},  // 35
    {16, 17, 10, 23}, // 36
    {40, 41, 46, 47}, // 37
    {4, 41, 46, 47},  // 38
    {36, 37, 42, 43}, // 39
    {36, 5, 42, 43},  // 40
    {12, 17, 18, 23}, // 41
    {12, 13, 42, 43}, // 42
    {36, 41, 42, 47}, // 43
    {16, 17, 46, 47}, // 44
    {12, 17, 42, 47}, // 45
    {K, K, K, K},     // 46
}};

void placeInCell(Raster &sheet, int cell, const Raster &tile)
{
    blockCopy(tile, 0, 0, 32, 32, sheet, 32 * (cell % 8), 32 * (cell / 8));
}

void expandAutotile(const Raster &strip, int selectedSet, const TileSink &takeTile)
{
    const int setX = AutotileSetWidth * selectedSet;
    // One raster serves all the variants, so a sink must copy what it wants to keep before it
    // returns.
    Raster scratch(32, 32);
    scratch.setFillColour(BlankColour);
    for (int variant = 0; variant < int(AutotileVariants.size()); ++variant) {
        const auto &row = AutotileVariants[std::size_t(variant)];
        // Each variant starts afresh, or quarters of the one before would remain in corners marked
        // KeepPlain.
        scratch.fill(0, 0, 32, 32);
        blockCopy(strip, setX + PlainTileX, PlainTileY, 32, 32, scratch, 0, 0);
        for (int corner = 0; corner < 4; ++corner) {
            const int q = row[corner];
            if (q == KeepPlain)
                continue;
            // Variant 1 has quarter 5 at corner 1: column 5, row 0 of the set, so it is read at x
            // = setX + 80, y = 0 and lands at (16, 0).
            blockCopy(strip, setX + (q % 6) * QuarterSize, (q / 6) * QuarterSize, QuarterSize, QuarterSize,
                      scratch, QuarterSize * (corner % 2), QuarterSize * (corner / 2));
        }
        takeTile(variant, scratch);
    }
}

void expandAutotile(const Raster &strip, int selectedSet, Raster &sheet)
{
    expandAutotile(strip, selectedSet, [&](int variant, const Raster &tile) { placeInCell(sheet, variant, tile); });
}

} // namespace tessaroll
