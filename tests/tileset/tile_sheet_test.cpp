/*
 * Composes sheets of 9 by 6 cells, each 32 pixels square, and compares areas of them with the
 * source picture, the blank colour and the guide's badge. One sheet is composed several times over
 * in the block test, so anything an earlier set leaves behind fails it.
 */
#include "tileset/tile_sheet.h"

#include "support/pictures.h"

#include <gtest/gtest.h>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

Raster guidePicture()
{
    Raster guide(128, 128);
    // Only the badge's area is painted. The largest values, 127 * 2 = 254 and 31 * 7 = 217, fit a
    // byte, so no two of its pixels match and a shifted badge is noticed.
    for (int y = 0; y < 32; ++y)
        for (int x = 96; x < 128; ++x)
            guide.setPixel(x, y, Rgb{std::uint8_t(x * 2), std::uint8_t(y * 7), 33});
    return guide;
}

TEST(ComposeSheet, AutotileSetLeavesBlankCellsAndAddsTheBadge)
{
    const Raster strip = uniquePicture(192, 128);
    const Raster guide = guidePicture();
    Raster sheet = newTileSheet();
    composeSheet(sheet, sfRpgMakerXP, strip, 1, guide);
    EXPECT_TRUE(allOf(sheet, 224, 160, 32, 32, BlankColour));
    EXPECT_TRUE(allOf(sheet, 256, 0, 32, 160, BlankColour));
    EXPECT_TRUE(sameArea(sheet, 256, 160, guide, 96, 0, 32, 32));
    // Variant 46, cell (6, 5): the plain tile of set 1.
    EXPECT_TRUE(sameArea(sheet, 192, 160, strip, 96 + 32, 64, 32, 32));
}

TEST(ComposeSheet, BlockSetIsCopiedWholeAndClearsAnEarlierAutotile)
{
    const Raster guide = guidePicture();
    Raster sheet = newTileSheet();
    composeSheet(sheet, sfRpgMakerXP, uniquePicture(96, 128, 1), 0, guide);

    const Raster blocks = uniquePicture(768, 192);
    composeSheet(sheet, sfOtherImage, blocks, 2, guide);
    // Block sets are 256 pixels wide, so set 2 starts at x = 512.
    EXPECT_TRUE(sameArea(sheet, 0, 0, blocks, 512, 0, 256, 192));
    EXPECT_TRUE(allOf(sheet, 256, 0, 32, 160, BlankColour));
    EXPECT_TRUE(sameArea(sheet, 256, 160, guide, 96, 0, 32, 32));

    // And back: nothing of the block set's cell 47 survives in cell (7, 5).
    composeSheet(sheet, sfSimRpgMaker, blocks, 0, guide);
    composeSheet(sheet, sfRpgMaker2k, uniquePicture(96, 128), 0, guide);
    EXPECT_TRUE(allOf(sheet, 224, 160, 32, 32, BlankColour));
}

} // namespace
