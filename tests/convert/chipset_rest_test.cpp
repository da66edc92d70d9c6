#include "convert/chipset_conversion.h"
#include "convert/chipset_rest.h"

#include "support/pictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

// A chipset whose every 16-pixel tile names its position: red is the tile's column, green its row,
// blue the pixel's place inside the tile, so a tile from the wrong place, a shifted copy or a wrong
// doubling all show.
Raster positionColouredChipset()
{
    Raster chipset(480, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 480; ++x)
            chipset.setPixel(x, y, {std::uint8_t(x / 16), std::uint8_t(y / 16), std::uint8_t(16 * (x % 16) + y % 16)});
    return chipset;
}

// True when the 32 x 32 tile is chipset tile (column, row) of positionColouredChipset doubled.
bool isTileAt(const Raster &tile, int column, int row)
{
    if (tile.width() != 32 || tile.height() != 32)
        return false;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (!(tile.pixel(x, y) == Rgb{std::uint8_t(column), std::uint8_t(row), std::uint8_t(16 * (x / 2) + y / 2)}))
                return false;
    return true;
}

using Position = std::pair<int, int>;   // tile column, row of the chipset

// The editors' positions, as the tile orders state them.
Position lowerTilePosition(int n) { return n < 96 ? Position{12 + n % 6, n / 6} : Position{18 + (n - 96) % 6, (n - 96) / 6}; }
Position upperTilePosition(int n) { return n < 48 ? Position{18 + n % 6, 8 + n / 6} : Position{24 + (n - 48) % 6, (n - 48) / 6}; }
Position animatedTilePosition(int n) { return {3 + n / 4, 4 + n % 4}; }   // C1 frames 1-4, C2, C3

TEST(ChipsetRest, EveryTileComesFromItsPositionDoubled)
{
    const Raster chipset = positionColouredChipset();
    struct Case {
        const char *part;
        std::vector<Raster> tiles;
        int count;
        std::function<Position(int)> position;
        // A few rows written out, so a formula miscopied into both the code and the table still shows.
        std::vector<std::pair<int, Position>> corners;
    };
    const Case cases[] = {
        {"lower", chipsetLowerTiles(chipset), 144, lowerTilePosition,
         {{0, {12, 0}}, {5, {17, 0}}, {6, {12, 1}}, {95, {17, 15}}, {96, {18, 0}}, {143, {23, 7}}}},
        {"upper", chipsetUpperTiles(chipset), 144, upperTilePosition,
         {{0, {18, 8}}, {47, {23, 15}}, {48, {24, 0}}, {53, {29, 0}}, {143, {29, 15}}}},
        {"animated", chipsetAnimatedTiles(chipset), 12, animatedTilePosition,
         {{0, {3, 4}}, {3, {3, 7}}, {4, {4, 4}}, {11, {5, 7}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        ASSERT_EQ(int(c.tiles.size()), c.count);
        for (int n = 0; n < c.count; ++n) {
            const auto [column, row] = c.position(n);
            EXPECT_TRUE(isTileAt(c.tiles[std::size_t(n)], column, row)) << "tile " << n << " from (" << column << ", " << row << ")";
        }
        for (const auto &[n, position] : c.corners)
            EXPECT_EQ(c.position(n), position) << "tile " << n;
    }
}

TEST(ChipsetRest, LowerAndUpperTilesTogetherAreTheRightTwoThirdsOnce)
{
    std::vector<int> uses(30 * 16, 0);
    for (int n = 0; n < 144; ++n) {
        const auto [lc, lr] = lowerTilePosition(n);
        const auto [uc, ur] = upperTilePosition(n);
        ++uses[std::size_t(30 * lr + lc)];
        ++uses[std::size_t(30 * ur + uc)];
    }
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 30; ++column)
            EXPECT_EQ(uses[std::size_t(30 * row + column)], column >= 12 ? 1 : 0) << column << ", " << row;
}

TEST(ChipsetRest, RefusesAPictureOfAnotherSize)
{
    const Raster wrong(480, 240);
    EXPECT_THROW(chipsetLowerTiles(wrong), std::invalid_argument);
    EXPECT_THROW(chipsetUpperTiles(wrong), std::invalid_argument);
    EXPECT_THROW(chipsetAnimatedTiles(wrong), std::invalid_argument);
    EXPECT_THROW(deepWaterStrip(wrong), std::invalid_argument);
}

// The chipset with the deep sea's three fill pieces copied over the water's.
Raster withDeepFillAsWater(Raster chipset)
{
    blockCopy(chipset, 0, DeepWaterFillRow, 48, 16, chipset, 0, WaterFillRow);
    return chipset;
}

TEST(DeepWater, IsTheWaterCompositionWithTheDeepFill)
{
    for (int salt : {0, 1}) {
        const Raster chipset = uniquePicture(480, 256, salt);
        const Raster deep = deepWaterStrip(chipset);
        ASSERT_EQ(deep.width(), 288);
        ASSERT_EQ(deep.height(), 128);
        const Raster water = convertRpgMaker2k(chipset);
        const Raster deepAsWater = convertRpgMaker2k(withDeepFillAsWater(chipset));
        for (int set = 0; set < 3; ++set) {
            EXPECT_TRUE(sameArea(deep, 96 * set, 0, deepAsWater, 96 * set, 0, 96, 128)) << "set " << set;
            // The fills differ on this chipset, so the same sets of the water do too.
            EXPECT_FALSE(sameArea(deep, 96 * set, 0, water, 96 * set, 0, 96, 128)) << "set " << set;
        }
    }
}

TEST(DeepWater, EachDeepFillPieceReachesItsOwnSetOnlyAndTheWaterFillNone)
{
    const Raster chipset = uniquePicture(480, 256);
    const Raster before = deepWaterStrip(chipset);
    struct Case {
        int x, y;
        int reachedSet;   // -1: none
    };
    for (const Case c : {Case{0, 112, 0}, Case{16, 112, 1}, Case{32, 112, 2}, Case{0, 64, -1}, Case{16, 64, -1},
                         Case{48, 112, -1}}) {
        Raster changed = chipset;
        paint(changed, c.x, c.y, 16, 16, Rgb{7, 7, 7});
        const Raster after = deepWaterStrip(changed);
        for (int set = 0; set < 3; ++set)
            EXPECT_EQ(sameArea(before, 96 * set, 0, after, 96 * set, 0, 96, 128), set != c.reachedSet)
                << "piece at (" << c.x << ", " << c.y << "), set " << set;
    }
}

} // namespace
