// The library's drawing of a chipset's tiles against EasyRPG Player's, as easyrpg_reference.h reads
// it: every id of both layers at every frame, on a chipset whose every pixel has its own colour.
#include "project/lcf_tile_drawing.h"

#include "support/pictures.h"

#include "easyrpg_reference.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

TEST(LcfTileDrawing, EveryTileAtEveryFrameAsTheRuntimeDrawsIt)
{
    const Raster chipset = uniquePicture(480, 256, 3);
    // Waters loop 1, 2, 3 every 12 frames of 60 a second; C1-C3 step every 6.
    LcfChipset cyclic;
    cyclic.animationType = 1;
    cyclic.animationSpeed = 1;
    const EasyRpgTilemap runtime(chipset, cyclic);
    int drawn = 0;
    for (int id = 0; id < 5144; ++id) {
        const std::optional<LcfTile> tile = decodeLowerTile(id);
        if (!tile)
            continue;
        for (int frame = 0; frame < lcfTileFrameCount(*tile); ++frame) {
            const bool water = tile->kind == LcfTileKind::Water;
            const Raster library = drawLcfTile(chipset, *tile, water ? frame : 0, water ? 0 : frame);
            const std::uint32_t frames = std::uint32_t(water ? 12 * frame : 6 * frame);
            EXPECT_TRUE(library == runtime.lowerTile(id, frames)) << "tile " << id << " frame " << frame;
            ++drawn;
        }
    }
    for (int id = 10000; id < 10144; ++id) {
        EXPECT_TRUE(drawLcfTile(chipset, *decodeUpperTile(id)) == runtime.upperTile(id)) << "tile " << id;
        ++drawn;
    }
    // 2256 waters of 3 frames, 150 animated tile ids of 4, 600 ground autotiles, 144 lower and upper tiles.
    EXPECT_EQ(drawn, 2256 * 3 + 150 * 4 + 600 + 144 + 144);
}

TEST(LcfTileDrawing, ATileDrawsSomethingWhenAnyOfItsFramesDoes)
{
    Raster chipset(480, 256);
    chipset.fill(0, 0, 480, 256, BlankColour);
    // One pixel of C2's last frame, of the second water's third frame of pieces (shape 46 takes every
    // quarter from its pieces), of the deep water's fill at the third frame, of lower tile 7 and of D4.
    chipset.setPixel(16 * 4 + 3, 16 * 7 + 3, {200, 0, 0});
    chipset.setPixel(16 * 5 + 2, 2, {0, 200, 0});
    chipset.setPixel(16 * 2 + 12, 16 * 7 + 12, {0, 0, 200});
    chipset.setPixel(16 * 13 + 15, 16 * 1 + 15, {9, 9, 9});
    chipset.setPixel(16 * 4 + 4, 16 * 14 + 4, {7, 7, 7});   // D4's centre tile (1, 2)
    const struct {
        LcfTile tile;
        bool drawn;
    } cases[] = {
        {{LcfTileKind::AnimatedTile, 1}, true},
        {{LcfTileKind::AnimatedTile, 0}, false},
        {{LcfTileKind::Water, 1, 0, 46}, true},
        {{LcfTileKind::Water, 1, 0, 0}, false},
        {{LcfTileKind::Water, 0, 0, 46}, false},
        {{LcfTileKind::Water, 2, 0, 0}, true},
        {{LcfTileKind::Water, 2, 15, 0}, false},
        {{LcfTileKind::LowerTile, 7}, true},
        {{LcfTileKind::LowerTile, 8}, false},
        {{LcfTileKind::UpperTile, 0}, false},
        {{LcfTileKind::GroundAutotile, 3, 0, 0}, true},
        {{LcfTileKind::GroundAutotile, 3, 0, 49}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lcfTileDrawsSomething(chipset, c.tile), c.drawn)
            << int(c.tile.kind) << " " << c.tile.index << " " << c.tile.quarters << " " << c.tile.shape;
}

TEST(LcfTileDrawing, RefusesAnotherSizeOrFrame)
{
    const LcfTile water{LcfTileKind::Water, 0, 0, 5};
    EXPECT_THROW(drawLcfTile(Raster(240, 128), water), std::invalid_argument);
    const Raster chipset(480, 256);
    EXPECT_THROW(drawLcfTile(chipset, water, 3), std::invalid_argument);
    EXPECT_THROW(drawLcfTile(chipset, water, 0, 4), std::invalid_argument);
    EXPECT_THROW(drawLcfTile(chipset, water, -1), std::invalid_argument);
    EXPECT_NO_THROW(drawLcfTile(chipset, water, 2, 3));
}

} // namespace
