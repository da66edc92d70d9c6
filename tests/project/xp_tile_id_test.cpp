#include "project/xp_tile_id.h"
#include "tileset/autotile_expansion.h"

#include <gtest/gtest.h>

namespace tessaroll {
namespace {

using Kind = XpTile::Kind;

TEST(XpTileIdTest, IdsNameNothingAnAutotileOrAPictureTile)
{
    const struct {
        int id;
        XpTile tile;
    } rows[] = {
        {0, {Kind::Empty, -1, -1, -1}},
        {47, {Kind::Empty, -1, -1, -1}},
        {48, {Kind::Autotile, 0, 0, -1}},
        {49, {Kind::Autotile, 0, 1, -1}},
        {95, {Kind::Autotile, 0, 47, -1}},
        {96, {Kind::Autotile, 1, 0, -1}},
        {48 * 7 + 46, {Kind::Autotile, 6, 46, -1}},
        {383, {Kind::Autotile, 6, 47, -1}},
        {384, {Kind::Tileset, -1, -1, 0}},
        {391, {Kind::Tileset, -1, -1, 7}},
        {392, {Kind::Tileset, -1, -1, 8}},
        {384 + 8 * 100 + 3, {Kind::Tileset, -1, -1, 803}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(decodeXpTile(row.id), row.tile) << row.id;
}

TEST(XpTileIdTest, ShapesAreVariantsOfOurSet)
{
    const struct {
        int shape;
        int variant;
    } rows[] = {{0, 46}, {1, 0}, {2, 1}, {15, 14}, {16, 15}, {33, 32}, {46, 45}, {47, -1}, {48, -1}, {-1, -1}};
    for (const auto &row : rows)
        EXPECT_EQ(xpShapeVariant(row.shape), row.variant) << row.shape;
}

// What XP's shapes mean: 0 the plain middle; 1 to 15 the middle with inner corners, bit 1 top-left, 2
// top-right, 4 bottom-right, 8 bottom-left, each the quarter of the corner tile at (64, 0); 46 the
// island, its four quarters from the corners of the 3 x 3 block. Our variants must hold the same
// quarters (quarter q is at (q mod 6, q div 6) in 16-pixel steps).
TEST(XpTileIdTest, InnerCornerShapesHoldTheCornerQuarters)
{
    const std::array<std::uint8_t, 4> plain = {KeepPlain, KeepPlain, KeepPlain, KeepPlain};
    EXPECT_EQ(AutotileVariants[std::size_t(xpShapeVariant(0))], plain);
    for (int shape = 1; shape < 16; ++shape) {
        const auto &corners = AutotileVariants[std::size_t(xpShapeVariant(shape))];
        EXPECT_EQ(corners[0], (shape & 1) != 0 ? 4 : KeepPlain) << shape;
        EXPECT_EQ(corners[1], (shape & 2) != 0 ? 5 : KeepPlain) << shape;
        EXPECT_EQ(corners[3], (shape & 4) != 0 ? 11 : KeepPlain) << shape;
        EXPECT_EQ(corners[2], (shape & 8) != 0 ? 10 : KeepPlain) << shape;
    }
    const std::array<std::uint8_t, 4> island = {12, 17, 42, 47};
    EXPECT_EQ(AutotileVariants[std::size_t(xpShapeVariant(46))], island);
}

} // namespace
} // namespace tessaroll
