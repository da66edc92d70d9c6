/*
 * Checks how one autotile set, 96 x 128 pixels of a strip, is expanded into 47 tiles of 32 x 32,
 * and how tiles are placed on a sheet eight to a row. Most picture tests go through expand(),
 * which draws on a sheet filled with one marker colour, so that cells left untouched can be told
 * from drawn ones; sheet areas are then compared with strip areas. The table tests read
 * AutotileVariants without a picture. The last test uses the overload that hands tiles to a
 * callback and expects the same sheet.
 */
#include "tileset/autotile_expansion.h"
#include "tileset/tile_sheet.h"

#include "support/pictures.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

constexpr Rgb Marker{9, 99, 199};

// Cells run row by row: cell 7 starts at (224, 0) and cell 9 at (32, 32).
std::pair<int, int> cellOrigin(int n) { return {32 * (n % 8), 32 * (n / 8)}; }

struct Expanded {
    Raster strip;
    Raster sheet;
};

Expanded expand(int sets, int selectedSet)
{
    // A set is 96 pixels wide, so set s starts at x = 96 * s in the strip.
    Expanded e{uniquePicture(96 * sets, 128), Raster(SheetWidth, SheetHeight)};
    e.sheet.fill(0, 0, SheetWidth, SheetHeight, Marker);
    expandAutotile(e.strip, selectedSet, e.sheet);
    return e;
}

TEST(AutotileVariants, EntriesKeepTheirCornerAndUseOnlyTheListedQuarters)
{
    // Quarters are 16 x 16 and numbered six to a row, so quarter 11 lies at (80, 16). The plain
    // tile's own quarters, 26, 27, 32 and 33, are absent because KeepPlain stands for them.
    const std::set<int> used{4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 23, 24, 25,
                             29, 30, 31, 35, 36, 37, 40, 41, 42, 43, 44, 45, 46, 47};
    for (int n = 0; n < 47; ++n) {
        for (int corner = 0; corner < 4; ++corner) {
            const int q = AutotileVariants[n][corner];
            if (q == KeepPlain)
                continue;
            EXPECT_TRUE(used.count(q)) << "variant " << n << " uses quarter " << q;
            // A quarter may not change its corner: 11 is in column 5 and row 1, both odd, which is
            // corner 3, bottom right.
            EXPECT_EQ((q % 6) % 2, corner % 2) << "variant " << n << " corner " << corner;
            EXPECT_EQ((q / 6) % 2, corner / 2) << "variant " << n << " corner " << corner;
        }
    }
}

TEST(AutotileVariants, FirstFifteenRowsCountInBinary)
{
    // Bit 0: quarter 4 top-left; bit 1: 5 top-right; bit 2: 11 bottom-right; bit 3: 10 bottom-left.
    for (int r = 0; r < 15; ++r) {
        const int bits = r + 1;
        // The array goes by corner, with bottom left before bottom right, so bit 3 is tested
        // before bit 2. Row 4 has bits 5, which gives quarters 4 and 11.
        const std::array<std::uint8_t, 4> expected{
            std::uint8_t(bits & 1 ? 4 : KeepPlain), std::uint8_t(bits & 2 ? 5 : KeepPlain),
            std::uint8_t(bits & 8 ? 10 : KeepPlain), std::uint8_t(bits & 4 ? 11 : KeepPlain)};
        EXPECT_EQ(AutotileVariants[r], expected) << "row " << r;
    }
}

TEST(Expansion, WholeTileVariantsEqualTilesOfTheSet)
{
    const Expanded e = expand(3, 1);
    struct Case {
        int variant, tileX, tileY;
    };
    for (const Case c : {Case{14, 64, 0}, Case{15, 0, 64}, Case{33, 0, 32}, Case{37, 64, 96},
                         Case{39, 0, 96}, Case{46, 32, 64}}) {
        auto [x, y] = cellOrigin(c.variant);
        EXPECT_TRUE(sameArea(e.sheet, x, y, e.strip, 96 + c.tileX, c.tileY, 32, 32)) << "variant " << c.variant;
    }
}

TEST(Expansion, VariantsZeroAndThreeReplaceOneCorner)
{
    const Expanded e = expand(1, 0);
    // Variant 0: quarter 4 (64, 0) top-left, plain tile elsewhere.
    EXPECT_TRUE(sameArea(e.sheet, 0, 0, e.strip, 64, 0, 16, 16));
    EXPECT_TRUE(sameArea(e.sheet, 16, 0, e.strip, 48, 64, 16, 16));
    EXPECT_TRUE(sameArea(e.sheet, 0, 16, e.strip, 32, 80, 32, 16));
    // Variant 3: quarter 11 (80, 16) bottom-right.
    EXPECT_TRUE(sameArea(e.sheet, 96, 0, e.strip, 32, 64, 32, 16));
    EXPECT_TRUE(sameArea(e.sheet, 96, 16, e.strip, 32, 80, 16, 16));
    EXPECT_TRUE(sameArea(e.sheet, 112, 16, e.strip, 80, 16, 16, 16));
}

TEST(Expansion, LeavesCellSevenFiveAndColumnEight)
{
    const Expanded e = expand(2, 1);
    // Variants 0 to 46 leave cell 47 free, which is column 7, row 5, at (224, 160).
    EXPECT_TRUE(allOf(e.sheet, 224, 160, 32, 32, Marker));
    EXPECT_TRUE(allOf(e.sheet, 256, 0, 32, 192, Marker));
    for (int n = 0; n < 47; ++n) {
        auto [x, y] = cellOrigin(n);
        EXPECT_FALSE(e.sheet.pixel(x, y) == Marker) << "cell " << n;
    }
}

TEST(Expansion, ReadsOnlyTheSelectedSetAndNotItsTopTiles)
{
    const Expanded e = expand(3, 1);
    // Any red pixel that reached the sheet would make it differ from the one cut from the
    // unpainted strip.
    Raster poisoned = e.strip;
    const Rgb red{255, 0, 0};
    paint(poisoned, 0, 0, 96, 128, red);
    paint(poisoned, 192, 0, 96, 128, red);
    paint(poisoned, 96, 0, 64, 32, red);   // the set's tiles at (0, 0) and (32, 0)
    Raster sheet(SheetWidth, SheetHeight);
    sheet.fill(0, 0, SheetWidth, SheetHeight, Marker);
    expandAutotile(poisoned, 1, sheet);
    EXPECT_EQ(sheet, e.sheet);
}

TEST(Expansion, TwiceGivesTheSameSheet)
{
    Expanded e = expand(2, 0);
    const Raster first = e.sheet;
    // The sheet is not refilled first, so the result must not depend on what was drawn there
    // before.
    expandAutotile(e.strip, 0, e.sheet);
    EXPECT_EQ(e.sheet, first);
}

TEST(PlaceInCell, PlacesEightToARow)
{
    const Raster tile = uniquePicture(40, 40);
    Raster sheet(SheetWidth, SheetHeight);
    for (int cell : {0, 7, 9, 47}) {
        placeInCell(sheet, cell, tile);
        auto [x, y] = cellOrigin(cell);
        EXPECT_TRUE(sameArea(sheet, x, y, tile, 0, 0, 32, 32)) << "cell " << cell;
    }
    EXPECT_TRUE(allOf(sheet, 256, 0, 32, 192, White));
}

} // namespace

// The expansion hands out its 47 variants in order, each with its number; a sink that places tile
// after tile into the next cell builds the same sheet as the library's own placement.
TEST(Expansion, HandsEachVariantToTheSinkInOrder)
{
    const Expanded reference = expand(2, 1);
    Raster sheet(SheetWidth, SheetHeight);
    sheet.fill(0, 0, SheetWidth, SheetHeight, Marker);
    int nextCell = 0;
    std::vector<int> variantsSeen;
    expandAutotile(reference.strip, 1, [&](int variant, const Raster &tile) {
        variantsSeen.push_back(variant);
        EXPECT_EQ(tile.width(), 32);
        EXPECT_EQ(tile.height(), 32);
        placeInCell(sheet, nextCell++, tile);
    });
    // Stops here on a wrong count, because the loop below indexes 47 elements.
    ASSERT_EQ(variantsSeen.size(), 47u);
    for (int n = 0; n < 47; ++n)
        EXPECT_EQ(variantsSeen[std::size_t(n)], n);
    EXPECT_EQ(sheet, reference.sheet);
}
