/*
 * Checks the 96x128 preview of a chosen set. An autotile set is copied straight from the strip,
 * while a block set is reassembled from eleven of its cells, with one tile left white. Pictures
 * with distinguishable pixels show which source cell a preview tile came from.
 */
#include "tileset/set_preview.h"

#include "support/pictures.h"

#include <gtest/gtest.h>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

TEST(Preview, AutotileSetIsShownAsItIs)
{
    // Sets are 96 wide, so set 5 starts at x = 480.
    const Raster strip = uniquePicture(96 * 18, 128);
    const Raster preview = composePreview(sfRpgMaker2k, strip, 5);
    ASSERT_EQ(preview.width(), 96);
    ASSERT_EQ(preview.height(), 128);
    EXPECT_TRUE(sameArea(preview, 0, 0, strip, 480, 0, 96, 128));
}

TEST(Preview, BlockSetRebuiltFromElevenCells)
{
    const Raster strip = uniquePicture(1024, 192);
    const int k = 2;
    const Raster preview = composePreview(sfSimRpgMaker, strip, k);
    ASSERT_EQ(preview.width(), 96);
    ASSERT_EQ(preview.height(), 128);
    // Preview tile (col, row) and the block-set cell (variant) that it shows; -1: white.
    const int cellOf[4][3] = {{45, -1, 14}, {33, 19, 35}, {15, 46, 23}, {39, 27, 37}};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Cell 33, for example, is column 1, row 4 of the block set, so with k = 2 it is read
            // from (544, 128).
            const int n = cellOf[row][col];
            if (n < 0) {
                EXPECT_TRUE(allOf(preview, 32 * col, 32 * row, 32, 32, White));
            } else {
                EXPECT_TRUE(sameArea(preview, 32 * col, 32 * row, strip, 256 * k + 32 * (n % 8), 32 * (n / 8), 32, 32))
                    << "tile (" << col << ", " << row << ") from cell " << n;
            }
        }
    }
}

TEST(Preview, UnusedCellsDoNotMatter)
{
    const Raster strip = uniquePicture(512, 192);
    Raster changed = strip;
    const Rgb red{255, 0, 0};
    paint(changed, 256, 0, 32, 32, red);        // cell 0 of set 1
    paint(changed, 256 + 224, 160, 32, 32, red); // cell 47
    paint(changed, 0, 0, 256, 192, red);         // set 0
    EXPECT_EQ(composePreview(sfOtherImage, changed, 1), composePreview(sfOtherImage, strip, 1));
    // The counterpart to the check above: a single changed pixel in a cell that is used must reach
    // the preview, which proves that changes are visible at all.
    paint(changed, 256 + 192, 160, 1, 1, red);   // cell 46 reaches tile (1, 2)
    EXPECT_EQ(composePreview(sfOtherImage, changed, 1).pixel(32, 64), red);
}

} // namespace
