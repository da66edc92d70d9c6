/*
 * Converts generated pictures of two layouts into a strip of 256 x 192 sets, each 8 cells by 6,
 * and compares the strip with the source cell by cell. Both layouts fill cells 0 to 46 from the
 * picture and leave cell 47 white. One test also repaints the areas the conversion should ignore
 * and expects an identical strip.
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

TEST(SimRpgMaker, CellsComeFromTheSectionGridAndTheTopRow)
{
    const Raster picture = uniquePicture(384, 1024);
    const Raster strip = buildSetStrip(sfSimRpgMaker, picture);
    ASSERT_EQ(strip.width(), 1024);
    ASSERT_EQ(strip.height(), 192);
    auto cell = [](int set, int n) { return std::pair{256 * set + 32 * (n % 8), 32 * (n / 8)}; };

    // Positions worked out by hand, apart from the loop's formula: cell 45 of set 3 is grid row 7,
    // column 3, so x = 192 + 96 = 288 and y = 768 + 224 = 992.
    auto [c46x, c46y] = cell(2, 46);
    EXPECT_TRUE(sameArea(strip, c46x, c46y, picture, 64, 0, 32, 32));
    auto [c0x, c0y] = cell(2, 0);
    EXPECT_TRUE(sameArea(strip, c0x, c0y, picture, 192, 512, 32, 32));
    auto [c45x, c45y] = cell(3, 45);
    EXPECT_TRUE(sameArea(strip, c45x, c45y, picture, 288, 992, 32, 32));

    for (int m = 0; m < 4; ++m) {
        // Walk the grid row by row and stop after the fourth tile of the last row.
        int n = 0;
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 6 && !(row == 7 && col >= 4); ++col, ++n) {
                auto [x, y] = cell(m, n);
                EXPECT_TRUE(sameArea(strip, x, y, picture, 192 + 32 * col, 256 * m + 32 * row, 32, 32))
                    << "set " << m << " cell " << n;
            }
        }
        EXPECT_EQ(n, 46);
        auto [bx, by] = cell(m, 46);
        EXPECT_TRUE(sameArea(strip, bx, by, picture, 32 * m, 0, 32, 32)) << "base tile of set " << m;
        auto [wx, wy] = cell(m, 47);
        EXPECT_TRUE(allOf(strip, wx, wy, 32, 32, White)) << "cell 47 of set " << m;
    }
}

TEST(SimRpgMaker, UnreadTilesDoNotMatter)
{
    const Raster picture = uniquePicture(384, 1024);
    Raster changed = picture;
    const Rgb red{255, 0, 0};
    // Each 256-pixel section loses the last two tiles of its grid and its left half. Section 0
    // keeps its top 32 rows there, because they hold the base tiles of all four sets; only the two
    // tiles after those are painted, below.
    for (int m = 0; m < 4; ++m) {
        paint(changed, 320, 256 * m + 224, 64, 32, red);
        paint(changed, 0, 256 * m + (m == 0 ? 32 : 0), 192, m == 0 ? 224 : 256, red);
    }
    paint(changed, 128, 0, 64, 32, red);
    EXPECT_EQ(convertSimRpgMaker(changed), convertSimRpgMaker(picture));
}

TEST(Vertical8x6, BlocksSideBySideWithWhiteLastCell)
{
    struct Case {
        int height;
        int sets;
    };
    // Only whole blocks of 192 rows become sets: 383 rows still give one, 384 give two.
    for (const Case c : {Case{192, 1}, Case{383, 1}, Case{384, 2}, Case{960, 5}}) {
        SCOPED_TRACE("height " + std::to_string(c.height));
        Raster picture = uniquePicture(256, c.height);
        // Cell 47 of the first block holds BlankColour: it still comes out white.
        paint(picture, 224, 160, 32, 32, BlankColour);
        const Raster strip = buildSetStrip(sfOtherImage, picture);
        ASSERT_EQ(strip.width(), 256 * c.sets);
        ASSERT_EQ(strip.height(), 192);
        for (int k = 0; k < c.sets; ++k) {
            for (int n = 0; n < 47; ++n) {
                const int x = 32 * (n % 8), y = 32 * (n / 8);
                EXPECT_TRUE(sameArea(strip, 256 * k + x, y, picture, x, 192 * k + y, 32, 32))
                    << "set " << k << " cell " << n;
            }
            // In later blocks the source cell holds ordinary picture pixels, so white here shows
            // that cell 47 is not copied.
            EXPECT_TRUE(allOf(strip, 256 * k + 224, 160, 32, 32, White)) << "cell 47 of set " << k;
        }
    }
}

} // namespace
