/*
 * Checks the strip of 18 sets, each 96 x 128, that a 480 x 256 chipset converts to at double size.
 * Sets 0 to 5 are composed from 8 x 8 quarters, with ComposedCells and composedSource giving the
 * expected source of each pixel; sets 6 to 17 are plain enlarged blocks. Other tests repaint parts
 * of the chipset and compare strips, to show which areas reach which sets.
 */
#include "convert/intake.h"

#include "support/pictures.h"
#include "support/texts.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>
#include <string>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

using namespace tessaroll::test::texts;

// Chipset sources of a composed set, as the cell table states them: the piece that supplies each
// 8 x 8 quarter of a half-size cell, or none (white).
enum Piece { Outer, VSide, HSide, Inner, Fill, None };

struct CellContent {
    int col, row;
    Piece quarter[4];   // top-left, top-right, bottom-left, bottom-right
};

const CellContent ComposedCells[] = {
    {0, 0, {Outer, Outer, Outer, Outer}},
    {1, 0, {None, None, None, None}},
    {2, 0, {Inner, Inner, Inner, Inner}},
    {0, 1, {Outer, HSide, VSide, Fill}},
    {1, 1, {HSide, HSide, Fill, Fill}},
    {2, 1, {HSide, Outer, Fill, VSide}},
    {0, 2, {VSide, Fill, VSide, Fill}},
    {1, 2, {Fill, Fill, Fill, Fill}},
    {2, 2, {Fill, VSide, Fill, VSide}},
    {0, 3, {VSide, Fill, Outer, HSide}},
    {1, 3, {Fill, Fill, HSide, HSide}},
    {2, 3, {Fill, VSide, HSide, Outer}},
};

// The chipset pixel that half-size pixel (px, py) of a cell of composed set i shows.
std::optional<std::pair<int, int>> composedSource(int i, const CellContent &cell, int px, int py)
{
    // The quarter index counts row by row: pixel (10, 3) gives 0 * 2 + 1 = 1, the top-right
    // quarter. The pixel keeps its place inside the 16 x 16 piece, so a quarter comes from the
    // same corner of its source.
    const Piece piece = cell.quarter[(py / 8) * 2 + px / 8];
    switch (piece) {
    case Outer: return std::pair{16 * i + px, 0 + py};
    case VSide: return std::pair{16 * i + px, 16 + py};
    case HSide: return std::pair{16 * i + px, 32 + py};
    case Inner: return std::pair{16 * i + px, 48 + py};
    // Six sets share three fill pieces: set 4 takes its fill from x = 16, as set 1 does, but its
    // other pieces from x = 64.
    case Fill: return std::pair{16 * (i % 3) + px, 64 + py};
    case None: break;
    }
    return std::nullopt;
}

TEST(RpgMaker2k, ComposedSetsFollowTheCellTable)
{
    const Raster chipset = uniquePicture(480, 256);
    const Raster strip = buildSetStrip(sfRpgMaker2k, chipset);
    ASSERT_EQ(strip.width(), 1728);
    ASSERT_EQ(strip.height(), 128);
    for (int i = 0; i < 6; ++i) {
        for (const CellContent &cell : ComposedCells) {
            SCOPED_TRACE("set " + std::to_string(i) + " cell (" + std::to_string(cell.col) + ", "
                         + std::to_string(cell.row) + ")");
            // Mismatches are counted so that a bad cell fails once, not once for each of its 1024
            // pixels.
            int wrong = 0;
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    const auto source = composedSource(i, cell, x / 2, y / 2);
                    const Rgb expected = source ? chipset.pixel(source->first, source->second) : White;
                    wrong += !(strip.pixel(96 * i + 32 * cell.col + x, 32 * cell.row + y) == expected);
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(RpgMaker2k, CopiedSetsAreTheChipsetBlocksEnlarged)
{
    const Raster chipset = uniquePicture(480, 256);
    const Raster strip = convertRpgMaker2k(chipset);
    // Upper blocks first (rows 0 and 64, columns 96 and 144), then the lower blocks row by row.
    int set = 6;
    // The order of the origins is the order of the sets: (96, 0) is set 6, (0, 128) is set 10 and
    // (144, 192) is set 17.
    std::vector<std::pair<int, int>> origins;
    for (int y : {0, 64})
        for (int x : {96, 144})
            origins.emplace_back(x, y);
    for (int y : {128, 192})
        for (int x : {0, 48, 96, 144})
            origins.emplace_back(x, y);
    for (auto [bx, by] : origins) {
        SCOPED_TRACE("set " + std::to_string(set));
        int wrong = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 96; ++x)
                wrong += !(strip.pixel(96 * set + x, y) == chipset.pixel(bx + x / 2, by + y / 2));
        EXPECT_EQ(wrong, 0);
        ++set;
    }
}

TEST(RpgMaker2k, UnreadRegionsDoNotMatter)
{
    const Raster chipset = uniquePicture(480, 256);
    Raster changed = chipset;
    const Rgb red{255, 0, 0};
    // The three areas are everything right of the blocks, the gap beside the fill pieces, and the
    // space below those pieces down to row 128.
    paint(changed, 192, 0, 288, 256, red);
    paint(changed, 48, 64, 48, 64, red);
    paint(changed, 0, 80, 48, 48, red);
    EXPECT_EQ(convertRpgMaker2k(changed), convertRpgMaker2k(chipset));
}

TEST(RpgMaker2k, FillPieceReachesItsTwoSetsOnly)
{
    const Raster chipset = uniquePicture(480, 256);
    const Raster before = convertRpgMaker2k(chipset);
    for (int j = 0; j < 3; ++j) {
        Raster changed = chipset;
        paint(changed, 16 * j, 64, 16, 16, Rgb{7, 7, 7});
        const Raster after = convertRpgMaker2k(changed);
        for (int s = 0; s < 18; ++s) {
            const bool same = sameArea(before, 96 * s, 0, after, 96 * s, 0, 96, 128);
            // The strips must match in every set but j and j + 3, so the copied sets are covered
            // too.
            EXPECT_EQ(same, s != j && s != j + 3) << "fill piece " << j << ", set " << s;
        }
    }
}

TEST(RpgMaker2k, TransparentAreasStayBlankDoubled)
{
    Raster chipset = uniquePicture(480, 256);
    // This is the source block of set 6, which starts at x = 96 * 6 = 576 in the strip.
    paint(chipset, 96, 0, 48, 64, BlankColour);
    const Raster strip = convertRpgMaker2k(chipset);
    EXPECT_TRUE(allOf(strip, 576, 0, 96, 128, BlankColour));
}

} // namespace
