// The output formats: which files a set and a group give, in which order, and what they hold.
#include "tileset/animated_tile.h"
#include "tileset/animated_tile_output.h"
#include "tileset/board_file.h"
#include "tileset/board_output.h"
#include "tileset/picture_outputs.h"
#include "tileset/tileset_output.h"

#include "platform/pictures/picture_loader.h"
#include "support/library_results.h"
#include "support/picture_files.h"
#include "support/pictures.h"
#include "tileset/guide_picture.h"
#include "tileset/set_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

TEST(OutputFormats, FilesComeFormatByFormatSetsBeforeGroups)
{
    const Raster strip = uniquePicture(96 * 3, 128);
    const Raster guide = guidePictureRaster();
    const ConvertedPicture picture{sfRpgMakerXP, "water", 3, strip, guide};
    const std::array<const OutputFormat *, 2> formats{&Tilesets, &AnimatedTiles};
    const int sets[] = {2, 0};
    const AnimationGroup groups[] = {{0, 3}};
    const std::vector<OutputFile> files = outputFiles(formats, picture, sets, groups, {AnimationCycle::pingpong, 7});

    ASSERT_EQ(files.size(), 2u + 47u);
    EXPECT_EQ(files[0].name, "autotiles_water-f3.tst");
    EXPECT_EQ(files[1].name, "autotiles_water-f1.tst");
    EXPECT_EQ(files[2].name, "autotiles_water-f1-01.tan");
    EXPECT_EQ(files.back().name, "autotiles_water-f1-52.tan");
    EXPECT_EQ(files[0].format, &Tilesets);
    EXPECT_EQ(files[2].format, &AnimatedTiles);

    EXPECT_EQ(outputBytes(files[0]), libraryTileset(sfRpgMakerXP, strip, 2));
    const AnimatedTileContents tile = decodeAnimatedTile(outputBytes(files[2]));
    ASSERT_TRUE(tile.valid) << tile.problemText;
    EXPECT_EQ(tile.speed, 7u);
    EXPECT_EQ(tile.references, (std::vector<std::string>{"autotiles_water-f1.tst1", "autotiles_water-f2.tst1",
                                                          "autotiles_water-f3.tst1", "autotiles_water-f2.tst1"}));
}

// An animated tile the engine could not play stops the export while its files are gathered, before
// anything is written.
TEST(OutputFormats, AnUnplayableAnimatedTileIsRefusedWhenItsFilesAreGathered)
{
    const Raster strip = uniquePicture(96 * 2, 128);
    const Raster guide = guidePictureRaster();
    const ConvertedPicture picture{sfRpgMakerXP, "a:b", 2, strip, guide};
    EXPECT_THROW(AnimatedTiles.filesOfGroup(picture, {0, 2}, {}), std::invalid_argument);
    EXPECT_EQ(Tilesets.filesOfSet(picture, 0).size(), 1u);
}

// What the exports and the converter write of a set and of a group is what the registry's formats of
// tiles give, tilesets before the animated tiles that name them; a registered format joins after
// them for as long as its registration lives.
TEST(OutputFormats, TheRegistryListsEachFormatOnceByItsUse)
{
    const Raster strip = uniquePicture(96 * 3, 128);
    const Raster guide = guidePictureRaster();
    const ConvertedPicture picture{sfRpgMakerXP, "water", 3, strip, guide};
    const std::vector<const OutputFormat *> tiles = outputFormats(OutputUse::Tiles);
    const int sets[] = {0, 1, 2};
    const AnimationGroup groups[] = {{0, 3}};
    const std::vector<OutputFile> files = outputFiles(tiles, picture, sets, groups);
    ASSERT_EQ(files.size(), 3u + 47u);
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(files[i].format->extension(), i < 3 ? "tst" : "tan") << files[i].name;

    std::vector<std::string_view> names;
    for (const OutputUse use : {OutputUse::Tiles, OutputUse::Pictures}) {
        for (const OutputFormat *format : outputFormats(use)) {
            EXPECT_EQ(format->use(), use);
            EXPECT_EQ(outputFormatNamed(format->shortName()), format);
            EXPECT_EQ(std::count(names.begin(), names.end(), format->shortName()), 0) << format->shortName();
            names.push_back(format->shortName());
        }
    }
    EXPECT_EQ(outputFormatNamed("gif"), nullptr);

    const TilesetOutput another;
    {
        const OutputFormatRegistration registered(another);
        const std::vector<const OutputFormat *> more = outputFormats(OutputUse::Tiles);
        ASSERT_EQ(more.size(), tiles.size() + 1);
        EXPECT_EQ(more.back(), &another);
        EXPECT_EQ(outputFiles(more, picture, sets).size(), 2u * 3u);
    }
    EXPECT_EQ(outputFormats(OutputUse::Tiles), tiles);
}

TEST(OutputFormats, PicturesArePngsOfThePreviewAndOfTheSheet)
{
    const Raster strip = uniquePicture(256 * 2, 192);
    const Raster guide = guidePictureRaster();
    const ConvertedPicture picture{sfOtherImage, "stack", 2, strip, guide};
    const std::vector<OutputFile> previews = PreviewPictures.filesOfSet(picture, 1);
    const std::vector<OutputFile> sheets = SheetPictures.filesOfSet(picture, 1);
    ASSERT_EQ(previews.size(), 1u);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(previews[0].name, "autotiles_stack-f2-preview.png");
    EXPECT_EQ(sheets[0].name, "autotiles_stack-f2.png");
    EXPECT_EQ(Tilesets.pattern(), "*.tst");
    EXPECT_EQ(SheetPictures.pattern(), "*.png");

    const std::vector<std::uint8_t> preview = outputBytes(previews[0]);
    EXPECT_EQ(test::readPictureBytes(preview, "png").colour, composePreview(sfOtherImage, strip, 1));
    const std::vector<std::uint8_t> sheet = outputBytes(sheets[0]);
    EXPECT_EQ(test::readPictureBytes(sheet, "png").colour, librarySheet(sfOtherImage, strip, 1));
}

// A board is a file of the board format, whose bytes are the board's file made once; it is no file of
// the tiles an export writes.
TEST(OutputFormats, ABoardIsAFileOfItsOwnFormat)
{
    Board board(2, 1, 4);
    board.setTile(1, 0, 1, "tiles_a.tst3");
    board.setStart(BoardStart{0, 0, 4});
    const OutputFile file = Boards.fileOf(board, "Map007.brd");
    EXPECT_EQ(file.format, &Boards);
    EXPECT_EQ(file.name, "Map007.brd");
    OutputBuffer buffer;
    const std::span<const std::uint8_t> bytes = file.write(buffer);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), encodeBoard(board));
    EXPECT_EQ(outputFormatNamed("board"), &Boards);
    const std::vector<const OutputFormat *> boards = outputFormats(OutputUse::Boards);
    EXPECT_EQ(std::count(boards.begin(), boards.end(), &Boards), 1);
    for (const OutputFormat *format : outputFormats(OutputUse::Tiles))
        EXPECT_NE(format, &Boards);

    // A board the engine could not read is refused before any file is made.
    Board outside(1, 1, 4);
    outside.setStart(BoardStart{5, 5, 4});
    EXPECT_THROW(Boards.fileOf(outside, "Map008.brd"), std::invalid_argument);
}

} // namespace
