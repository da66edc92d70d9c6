// Tile ids as the runtime reads them, and where the chipset conversion and the autotile expansion put
// what each one draws: checked on a chipset whose every pixel has its own colour, against the
// quarters that EasyRPG Player's tilemap_layer.cpp composes each shape from.
#include "project/lcf_tiles.h"

#include "convert/chipset_conversion.h"
#include "convert/chipset_rest.h"
#include "tileset/autotile_expansion.h"

#include "support/pictures.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

TEST(LcfTileIds, Decoded)
{
    using K = LcfTileKind;
    struct Case {
        int id;
        std::optional<LcfTile> tile;
        int entry;
    };
    const std::vector<Case> lower{
        {0, LcfTile{K::Water, 0, 0, 0}, 0},
        {46, LcfTile{K::Water, 0, 0, 46}, 0},
        {47, std::nullopt, 0},
        {49, std::nullopt, 0},
        {1046, LcfTile{K::Water, 1, 0, 46}, 1},
        {2157, LcfTile{K::Water, 2, 3, 7}, 2},
        {796, LcfTile{K::Water, 0, 15, 46}, 0},
        {800, std::nullopt, 0},
        {2999, std::nullopt, 0},
        {3000, LcfTile{K::AnimatedTile, 0}, 3},
        {3050, LcfTile{K::AnimatedTile, 1}, 4},
        {3100, LcfTile{K::AnimatedTile, 2}, 5},
        {3149, LcfTile{K::AnimatedTile, 2}, 5},
        {3150, std::nullopt, 0},
        {3999, std::nullopt, 0},
        {4000, LcfTile{K::GroundAutotile, 0, 0, 0}, 6},
        {4049, LcfTile{K::GroundAutotile, 0, 0, 49}, 6},
        {4050, LcfTile{K::GroundAutotile, 1, 0, 0}, 7},
        {4567, LcfTile{K::GroundAutotile, 11, 0, 17}, 17},
        {4600, std::nullopt, 0},
        {4999, std::nullopt, 0},
        {5000, LcfTile{K::LowerTile, 0}, 18},
        {5143, LcfTile{K::LowerTile, 143}, 161},
        {5144, std::nullopt, 0},
        {10000, std::nullopt, 0},
        {-1, std::nullopt, 0},
    };
    for (const Case &c : lower) {
        EXPECT_EQ(decodeLowerTile(c.id), c.tile) << c.id;
        if (c.tile) {
            EXPECT_EQ(passageEntry(*c.tile), c.entry) << c.id;
        }
    }
    const std::vector<Case> upper{
        {10000, LcfTile{K::UpperTile, 0}, 0},
        {10077, LcfTile{K::UpperTile, 77}, 77},
        {10143, LcfTile{K::UpperTile, 143}, 143},
        {10144, std::nullopt, 0},
        {9999, std::nullopt, 0},
        {5000, std::nullopt, 0},
        {0, std::nullopt, 0},
    };
    for (const Case &c : upper) {
        EXPECT_EQ(decodeUpperTile(c.id), c.tile) << c.id;
        if (c.tile) {
            EXPECT_EQ(passageEntry(*c.tile), c.entry) << c.id;
        }
    }
}

TEST(LcfTileIds, ShapesToVariants)
{
    const std::vector<std::pair<int, int>> cases{
        {0, 46}, {1, 0}, {2, 1}, {20, 19}, {45, 44}, {46, 45}, {47, 46}, {48, 46}, {49, AutotileTopLeftTile}};
    for (const auto &[shape, variant] : cases)
        EXPECT_EQ(autotileVariant(shape), variant) << shape;
}

// Where TilemapLayer::GenerateAutotileD reads ground autotile D(k+1), in 16-pixel tiles of the chipset.
struct TilePlace {
    int x, y;
};
TilePlace groundBlock(int k)
{
    if (k < 4)
        return {3 * (k % 2), 8 + 4 * (k / 2)};
    return {6 + 3 * (k % 2), 4 * ((k - 4) / 2)};
}

// Whether the 16 x 16 area at (left, top) of a 32-pixel tile holds the 8 x 8 area at (x, y) of the
// chipset, doubled.
bool holdsDoubled(const Raster &tile, int left, int top, const Raster &chipset, int x, int y)
{
    for (int v = 0; v < 16; ++v)
        for (int u = 0; u < 16; ++u)
            if (!(tile.pixel(left + u, top + v) == chipset.pixel(x + u / 2, y + v / 2)))
                return false;
    return true;
}

std::vector<Raster> variantsOf(const Raster &strip, int set)
{
    std::vector<Raster> tiles(47);
    expandAutotile(strip, set, [&](int variant, const Raster &tile) { tiles[std::size_t(variant)] = tile; });
    return tiles;
}

TEST(LcfTileIds, GroundAutotilesLieInTheSetsTheRuntimeReads)
{
    const Raster chipset = uniquePicture(480, 256);
    const Raster strip = convertRpgMaker2k(chipset);
    for (int k = 0; k < 12; ++k) {
        const TilePlace block = groundBlock(k);
        const int set = GroundAutotileSets[std::size_t(k)];
        bool same = true;
        for (int y = 0; y < 128 && same; ++y)
            for (int x = 0; x < 96 && same; ++x)
                same = strip.pixel(96 * set + x, y) == chipset.pixel(16 * block.x + x / 2, 16 * block.y + y / 2);
        EXPECT_TRUE(same) << "D" << k + 1 << " in set " << set;
    }
}

TEST(LcfTileIds, GroundShapesDrawTheRuntimesQuarters)
{
    // Rows of BlockD_Subtiles_IDS: each quarter (top-left, top-right, bottom-left, bottom-right) from
    // the block's 16-pixel tile (x, y). Where the runtime takes the inner half of the top, right or
    // bottom edge tile, the expansion takes that half of the plain centre tile (1, 2), which the
    // editors' art draws alike: `centre` marks those quarters, which may hold either.
    struct Shape {
        int shape;
        std::array<TilePlace, 4> quarters;
        std::array<bool, 4> centre = {};
    };
    const std::vector<Shape> shapes{
        {0, {{{1, 2}, {1, 2}, {1, 2}, {1, 2}}}},
        {1, {{{2, 0}, {1, 2}, {1, 2}, {1, 2}}}},
        {15, {{{2, 0}, {2, 0}, {2, 0}, {2, 0}}}},
        {16, {{{0, 2}, {0, 2}, {0, 2}, {0, 2}}}},
        {20, {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}}, {false, false, true, true}},
        {24, {{{2, 2}, {2, 2}, {2, 2}, {2, 2}}}, {true, false, true, false}},
        {28, {{{1, 3}, {1, 3}, {1, 3}, {1, 3}}}, {true, true, false, false}},
        {32, {{{0, 2}, {2, 2}, {0, 2}, {2, 2}}}},
        {33, {{{1, 1}, {1, 1}, {1, 3}, {1, 3}}}},
        {42, {{{0, 1}, {2, 1}, {0, 1}, {2, 1}}}},
        {46, {{{0, 1}, {2, 1}, {0, 3}, {2, 3}}}},
        {47, {{{1, 2}, {1, 2}, {1, 2}, {1, 2}}}},
        {48, {{{1, 2}, {1, 2}, {1, 2}, {1, 2}}}},
    };
    const Raster chipset = uniquePicture(480, 256);
    const Raster strip = convertRpgMaker2k(chipset);
    for (int k : {0, 5, 11}) {
        const TilePlace block = groundBlock(k);
        const int set = GroundAutotileSets[std::size_t(k)];
        const std::vector<Raster> variants = variantsOf(strip, set);
        for (const Shape &s : shapes) {
            const Raster &tile = variants[std::size_t(autotileVariant(s.shape))];
            for (int q = 0; q < 4; ++q) {
                const auto holds = [&](TilePlace from) {
                    return holdsDoubled(tile, 16 * (q % 2), 16 * (q / 2), chipset, 16 * (block.x + from.x) + 8 * (q % 2),
                                        16 * (block.y + from.y) + 8 * (q / 2));
                };
                EXPECT_TRUE(holds(s.quarters[std::size_t(q)]) || (s.centre[std::size_t(q)] && holds({1, 2})))
                    << "D" << k + 1 << " shape " << s.shape << " quarter " << q;
            }
        }
        // Shape 49: the block's own top-left tile, whole, as the set's top-left tile.
        bool same = true;
        for (int y = 0; y < 32 && same; ++y)
            for (int x = 0; x < 32 && same; ++x)
                same = strip.pixel(96 * set + x, y) == chipset.pixel(16 * block.x + x / 2, 16 * block.y + y / 2);
        EXPECT_TRUE(same) << "D" << k + 1 << " shape 49";
    }
}

TEST(LcfTileIds, WaterShapesDrawTheRuntimesQuarters)
{
    // Rows of BlockA_Subtiles_IDS: each quarter from row 0 to 3 of the water's column of pieces, or
    // (-1) from the fill below them, which for quarters b = 0 is row 4, and row 7 for the deep water.
    struct Shape {
        int shape;
        std::array<int, 4> rows;
    };
    const std::vector<Shape> shapes{
        {0, {-1, -1, -1, -1}}, {1, {3, -1, -1, -1}}, {15, {3, 3, 3, 3}}, {16, {1, -1, 1, -1}},
        {20, {2, 2, -1, -1}},  {32, {1, 1, 1, 1}},   {33, {2, 2, 2, 2}}, {46, {0, 0, 0, 0}},
    };
    const Raster chipset = uniquePicture(480, 256);
    const Raster strip = convertRpgMaker2k(chipset);
    const Raster deep = deepWaterStrip(chipset);
    EXPECT_EQ(WaterGroups[2], DeepWaterGroup);
    for (int block = 0; block < 3; ++block) {
        const AnimationGroup group = WaterGroups[std::size_t(block)];
        for (int frame = 0; frame < 3; ++frame) {
            // GenerateAutotileAB: the pieces from column frame (the second water's three further right),
            // the fill from column frame.
            const int pieceColumn = frame + (block == 1 ? 3 : 0);
            const int fillRow = block == 2 ? 7 : 4;
            const std::vector<Raster> variants = block == 2 ? variantsOf(deep, frame) : variantsOf(strip, group.firstSet + frame);
            for (const Shape &s : shapes) {
                const Raster &tile = variants[std::size_t(autotileVariant(s.shape))];
                for (int q = 0; q < 4; ++q) {
                    const int row = s.rows[std::size_t(q)];
                    const int x = 16 * (row < 0 ? frame : pieceColumn) + 8 * (q % 2);
                    const int y = 16 * (row < 0 ? fillRow : row) + 8 * (q / 2);
                    EXPECT_TRUE(holdsDoubled(tile, 16 * (q % 2), 16 * (q / 2), chipset, x, y))
                        << "water " << block << " frame " << frame << " shape " << s.shape << " quarter " << q;
                }
            }
        }
    }
}

} // namespace
