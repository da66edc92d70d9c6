// The files of the rest of a chipset: their names and order, and what each holds.
#include "tileset/chipset_rest_output.h"

#include "convert/chipset_conversion.h"
#include "convert/chipset_rest.h"
#include "support/library_results.h"
#include "support/pictures.h"
#include "tileset/animated_tile.h"
#include "tileset/animated_tile_output.h"
#include "tileset/guide_picture.h"
#include "tileset/tileset_output.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

// Encodes the tiles directly, without the output files under test, to give the bytes a plain
// tileset must have.
std::vector<std::uint8_t> tilesetOf(const std::vector<Raster> &tiles)
{
    TilesetBytes bytes;
    encodeTiles(tiles, bytes);
    return bytes;
}

std::vector<std::string> namesOf(const std::vector<OutputFile> &files)
{
    std::vector<std::string> names;
    for (const OutputFile &file : files)
        names.push_back(file.name);
    return names;
}

// Makes the whole list of files once for each test. The tests address files by index: 0 to 2 are
// the plain tilesets, 3 to 5 the animated tiles of the third, 6 to 8 the deep water's tilesets,
// and 9 to 55 its animated tiles.
class ChipsetRestFiles : public ::testing::Test {
protected:
    // Must stay declared before `files`, whose initializer reads it.
    Raster chipset = uniquePicture(480, 256, 5);
    // The files keep what they need: the picture and the guide they were made of may go.
    std::vector<OutputFile> files = [this] {
        const Raster guide = guidePictureRaster();
        return chipsetRestFiles(Raster(chipset), "chips", guide, {AnimationCycle::pingpong, 4});
    }();
};

TEST_F(ChipsetRestFiles, NamesInOrder)
{
    std::vector<std::string> expected{"tiles_chips-lower.tst",      "tiles_chips-upper.tst",
                                      "tiles_chips-animated.tst",   "tiles_chips-animated-1.tan",
                                      "tiles_chips-animated-2.tan", "tiles_chips-animated-3.tan",
                                      "autotiles_chips-f19.tst",    "autotiles_chips-f20.tst",
                                      "autotiles_chips-f21.tst"};
    for (int variant = 0; variant < AnimatedVariantCount; ++variant)
        expected.push_back(animatedTileFileName("chips", 21, DeepWaterGroup, variant));
    EXPECT_EQ(namesOf(files), expected);
    // The loop above takes its names from the library, so the first and last are also pinned as
    // literals. The 47 files end at 52 because they are numbered by the tile's place in the
    // tileset, where every ninth place holds no variant: variant 46 is in row 5, column 6, and 5 *
    // 9 + 6 + 1 = 52.
    EXPECT_EQ(expected[9], "autotiles_chips-f19-01.tan");
    EXPECT_EQ(expected.back(), "autotiles_chips-f19-52.tan");
    // The cast gives both branches one pointer type, as the two formats are objects of different
    // classes.
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(files[i].format, i < 3 || (i >= 6 && i < 9) ? static_cast<const OutputFormat *>(&Tilesets) : &AnimatedTiles)
            << files[i].name;
}

TEST_F(ChipsetRestFiles, PlainTilesetsHoldTheTilesWithoutABadge)
{
    ASSERT_GE(files.size(), 3u);
    EXPECT_EQ(outputBytes(files[0]), tilesetOf(chipsetLowerTiles(chipset)));
    EXPECT_EQ(outputBytes(files[1]), tilesetOf(chipsetUpperTiles(chipset)));
    EXPECT_EQ(outputBytes(files[2]), tilesetOf(chipsetAnimatedTiles(chipset)));
    // 144 lower tiles, and 12 animated ones: three tiles of four frames each.
    EXPECT_EQ(outputBytes(files[0]).size(), std::size_t(tilesetFileSize(144)));
    EXPECT_EQ(outputBytes(files[2]).size(), std::size_t(tilesetFileSize(12)));
}

TEST_F(ChipsetRestFiles, AnimatedTilesLoopTheirFourFramesAtSpeedTen)
{
    ASSERT_GE(files.size(), 6u);
    struct Case {
        std::size_t file;
        std::vector<std::string> references;
    };
    // References count tiles from 1, so file 3 + k names tiles 4k + 1 to 4k + 4: file 4 has k = 1
    // and names 5 to 8.
    const Case cases[] = {
        {3, {"tiles_chips-animated.tst1", "tiles_chips-animated.tst2", "tiles_chips-animated.tst3", "tiles_chips-animated.tst4"}},
        {4, {"tiles_chips-animated.tst5", "tiles_chips-animated.tst6", "tiles_chips-animated.tst7", "tiles_chips-animated.tst8"}},
        {5, {"tiles_chips-animated.tst9", "tiles_chips-animated.tst10", "tiles_chips-animated.tst11", "tiles_chips-animated.tst12"}},
    };
    for (const Case &c : cases) {
        const AnimatedTileContents tile = decodeAnimatedTile(outputBytes(files[c.file]));
        ASSERT_TRUE(tile.valid) << tile.problemText;
        // The speed stays 10 although the fixture asks for 4; that request reaches only the deep
        // water's tiles.
        EXPECT_EQ(tile.speed, 10u) << files[c.file].name;
        EXPECT_EQ(tile.references, c.references) << files[c.file].name;
    }
}

TEST_F(ChipsetRestFiles, DeepWaterIsTheWaterTilesetOfTheDeepFillWithItsPlayback)
{
    ASSERT_EQ(files.size(), 9u + 47u);
    // The water's sets 1 to 3 of a chipset whose water fill is the deep sea's, byte for byte.
    Raster deepAsWater = chipset;
    // Copies from the untouched chipset over the water's fill in the copy, so the ordinary
    // conversion yields the deep water to compare with.
    blockCopy(chipset, 0, DeepWaterFillRow, 48, 16, deepAsWater, 0, WaterFillRow);
    const Raster water = convertRpgMaker2k(deepAsWater);
    for (int set = 0; set < 3; ++set)
        EXPECT_EQ(outputBytes(files[std::size_t(6 + set)]), libraryTileset(sfRpgMaker2k, water, set)) << "set " << set + 19;

    struct Case {
        std::size_t file;
        std::vector<std::string> references;
    };
    // Pingpong over three sets plays first, second, third, second, hence f20 twice. Each file
    // keeps to one tile number throughout, 1 in the first file and 52 in the last.
    const Case cases[] = {
        {9, {"autotiles_chips-f19.tst1", "autotiles_chips-f20.tst1", "autotiles_chips-f21.tst1", "autotiles_chips-f20.tst1"}},
        {55, {"autotiles_chips-f19.tst52", "autotiles_chips-f20.tst52", "autotiles_chips-f21.tst52", "autotiles_chips-f20.tst52"}},
    };
    for (const Case &c : cases) {
        const AnimatedTileContents tile = decodeAnimatedTile(outputBytes(files[c.file]));
        ASSERT_TRUE(tile.valid) << tile.problemText;
        EXPECT_EQ(tile.speed, 4u);
        EXPECT_EQ(tile.references, c.references);
    }
}

TEST(ChipsetRestFilesRefusal, APictureOfAnotherSizeGivesNoFiles)
{
    // One row short of the 256 that a chipset has.
    EXPECT_THROW(chipsetRestFiles(Raster(480, 255), "x", guidePictureRaster(), {}), std::invalid_argument);
}

} // namespace
