/*
 * Tests how a project folder is recognised, how its files are found and how its data reads back.
 * Detection and picture search work on dummy files in temporary folders, where just names and
 * places count. The two round trips write a whole project with the test writers, detect its
 * generation, read the files and compute passages from the result, so a mismatch between writer
 * and reader shows up there. The last test checks an in-memory map for tiles that name nothing.
 */
#include "project/rgss_layers.h"
#include "project/rgss_passage.h"
#include "project/rgss_project.h"
#include "project/xp_tile_id.h"
#include "project/rgss_files.h"
#include "support/files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace tessaroll {
namespace {

constexpr BlockedEdge::Neighbour Right = BlockedEdge::Neighbour::Right;

namespace fs = std::filesystem;

// GoogleTest makes a new fixture for each test, so each starts with an empty folder, which
// QTemporaryDir removes again when the fixture is destroyed.
class RgssProjectTest : public ::testing::Test {
protected:
    std::string path(const std::string &relative) const { return (m_folder.path() + "/").toStdString() + relative; }
    // Creates the parent folders first, so a test can name a nested file directly. The content is
    // a placeholder.
    void touch(const std::string &relative) const
    {
        fs::create_directories(fs::path(path(relative)).parent_path());
        test::writeText(path(relative), "x");
    }
    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }

    QTemporaryDir m_folder;
};

TEST_F(RgssProjectTest, TellsTheGenerationFromTheProjectFileOrTheData)
{
    const struct {
        const char *name;
        std::vector<std::string> files;
        std::optional<RgssGeneration> generation;
        // Compared in full, so a change to a message's wording has to be made here too.
        std::string problem;
    } cases[] = {
        {"XP", {"Game.rxproj"}, RgssGeneration::Xp, ""},
        {"VX", {"Game.rvproj"}, RgssGeneration::Vx, ""},
        {"VX Ace", {"Game.rvproj2", "Data/MapInfos.rvdata2"}, RgssGeneration::VxAce, ""},
        {"a project file in another case", {"game.RXPROJ"}, RgssGeneration::Xp, ""},
        {"only the data, in another case", {"data/mapinfos.RVDATA2"}, RgssGeneration::VxAce, ""},
        {"the project file decides over the data", {"Game.rxproj", "Data/MapInfos.rvdata2"}, RgssGeneration::Xp, ""},
        {"two project files", {"Game.rxproj", "Game.rvproj2"}, std::nullopt,
         "the folder holds Game.rxproj and Game.rvproj2; say which generation it is"},
        {"two kinds of data", {"Data/MapInfos.rxdata", "Data/MapInfos.rvdata"}, std::nullopt,
         "the folder holds Data/MapInfos.rxdata and Data/MapInfos.rvdata; say which generation it is"},
        {"a packed game", {"Game.rgss3a", "Game.exe"}, std::nullopt,
         "the game's data is packed into Game.rgss3a, which is not read; port the editor's project folder, which holds Data/"},
        {"nothing", {"readme.txt", "data/Map001.json"}, std::nullopt,
         "no RPG Maker XP, VX or VX Ace project: no Game.rxproj, Game.rvproj or Game.rvproj2, nor a Data/MapInfos.rxdata, .rvdata or .rvdata2"},
    };
    for (const auto &row : cases) {
        // Each row gets a folder of its own; in the shared m_folder, files of earlier rows would
        // add to what is detected.
        QTemporaryDir project;
        for (const std::string &file : row.files) {
            const fs::path at = fs::path(project.path().toStdString()) / file;
            fs::create_directories(at.parent_path());
            test::writeText(at.string(), "x");
        }
        const RgssGenerationGuess guess = detectRgssGeneration(project.path().toStdString());
        EXPECT_EQ(guess.generation, row.generation) << row.name;
        EXPECT_EQ(guess.problem, row.problem) << row.name;
        // Ambiguity is derived from the message's ending: true for the rows with two project files
        // or two kinds of data, false for the packed game and the empty result, which no choice of
        // generation would help.
        EXPECT_EQ(guess.ambiguous, row.problem.ends_with("say which generation it is")) << row.name;
    }
}

TEST_F(RgssProjectTest, NamesTheDataFilesAndTheGenerations)
{
    EXPECT_EQ(rgssDataFile(RgssGeneration::Xp, "MapInfos"), "Data/MapInfos.rxdata");
    EXPECT_EQ(rgssDataFile(RgssGeneration::Vx, "System"), "Data/System.rvdata");
    // Map numbers are padded to three digits, and longer ones are kept whole, as the next line
    // shows.
    EXPECT_EQ(rgssMapFile(RgssGeneration::VxAce, 7), "Data/Map007.rvdata2");
    EXPECT_EQ(rgssMapFile(RgssGeneration::Xp, 1234), "Data/Map1234.rxdata");
    EXPECT_EQ(rgssGenerationName(RgssGeneration::VxAce), "RPG Maker VX Ace");
    EXPECT_TRUE(isRgssGenerationRead(RgssGeneration::Xp));
    EXPECT_TRUE(isRgssGenerationRead(RgssGeneration::VxAce));
    // VX is recognised by the detection above but not read, so a detected generation still has to
    // be checked with this.
    EXPECT_FALSE(isRgssGenerationRead(RgssGeneration::Vx));
    EXPECT_TRUE(VxNotRead.starts_with("RPG Maker VX projects are not read"));
}

TEST_F(RgssProjectTest, FindsPicturesAsTheGamesDo)
{
    touch("Graphics/Tilesets/Outside.PNG");
    // On a case-sensitive file system this makes a second folder beside Graphics/Autotiles, with a
    // Water of its own.
    touch("graphics/autotiles/Water.bmp");
    touch("Graphics/Autotiles/Water.png");
    touch("Graphics/Autotiles/Sand.jpg");
    // Makes Folder.png a directory, to be passed over although its name fits.
    touch("Graphics/Autotiles/Folder.png/inside");
    EXPECT_EQ(findRgssPicture(folder(), RgssTilesetFolder, "Outside"), folder() / "Graphics/Tilesets/Outside.PNG");
    EXPECT_EQ(findRgssPicture(folder(), RgssAutotileFolder, "Water"), folder() / "Graphics/Autotiles/Water.png")
        << "the exact folder first, and a .png before a .bmp";
    EXPECT_EQ(findRgssPicture(folder(), RgssAutotileFolder, "sand"), folder() / "Graphics/Autotiles/Sand.jpg");
    EXPECT_EQ(findRgssPicture(folder(), RgssAutotileFolder, "Folder"), std::nullopt) << "a folder is no picture";
    EXPECT_EQ(findRgssPicture(folder(), RgssTilesetFolder, "Inside"), std::nullopt);
    // The result carries the spelling found on disk, not the one asked for.
    EXPECT_EQ(findInAnyCase(folder(), "GRAPHICS/tilesets/outside.png"), folder() / "Graphics/Tilesets/Outside.PNG");
}

// A whole project written to a folder and read back file by file, as the port will read it.
TEST_F(RgssProjectTest, XpProjectReadsBackToItsPassage)
{
    // A 2 x 1 map, two values to a layer: 384 and 385 at the bottom, then 0 and 386, then nothing.
    // The right cell is thus a wall under an overhang. Tileset id 1 is the one the project writer
    // creates.
    test::MapSpec map{1, 2, 1, {384, 385, 0, 386, 0, 0}, 0, 0, ""};
    test::XpTilesetSpec tileset;
    tileset.passages[385] = 0x0f;
    tileset.priorities[386] = 1;
    test::writeXpProject(folder().string(), map, tileset);

    const RgssGenerationGuess guess = detectRgssGeneration(folder());
    ASSERT_EQ(guess.generation, RgssGeneration::Xp) << guess.problem;
    // A file that isn't found gives empty bytes, so the empty optional is not dereferenced and the
    // reader's result is left to tell.
    const auto read = [&](const std::string &relative) {
        const std::optional<fs::path> file = findInAnyCase(folder(), relative);
        return file ? test::fileBytes(file->string()) : std::vector<std::uint8_t>();
    };
    const auto infos = readMapInfos(read(rgssDataFile(RgssGeneration::Xp, "MapInfos")));
    // ASSERT rather than EXPECT, here and below, because the model is dereferenced afterwards.
    ASSERT_TRUE(infos.ok()) << infos.problem;
    ASSERT_EQ(infos.model->size(), 1u);
    // The map's file name comes from the id just read, which ties MapInfos to Map001.
    const auto mapRead = readMap(read(rgssMapFile(RgssGeneration::Xp, infos.model->front().id)), RgssGeneration::Xp);
    ASSERT_TRUE(mapRead.ok()) << mapRead.problem;
    const auto tilesets = readXpTilesets(read(rgssDataFile(RgssGeneration::Xp, "Tilesets")));
    ASSERT_TRUE(tilesets.ok()) << tilesets.problem;
    const auto system = readSystem(read(rgssDataFile(RgssGeneration::Xp, "System")));
    ASSERT_TRUE(system.ok()) << system.problem;
    EXPECT_EQ(system.model->startMapId, 1);

    // The first entry is already tileset 1, so the nil that opens the file has no entry in the
    // model.
    const XpTileset &used = tilesets.model->front();
    // At (1, 0) the overhang 386 has priority 1 and passes the question down to the wall 385,
    // which closes the edge between the two cells.
    EXPECT_EQ(xpPassage(*mapRead.model, used).edges, (std::vector<BlockedEdge>{{0, 0, Right}}));
    EXPECT_TRUE(xpPlacement(*mapRead.model, used).isAbove(1, 0, 1));
    EXPECT_TRUE(xpMissingTiles(*mapRead.model, used).empty());
}

TEST_F(RgssProjectTest, VxAceProjectReadsBackToItsPassage)
{
    test::MapSpec map{1, 2, 1, {1536, 1537, 0, 0, 0, 0, 0, 0}, 0, 0, ""};
    test::VxAceTilesetSpec tileset;
    // Forbids the step left out of (1, 0). The edge is stored with the left cell, hence (0, 0,
    // Right) below. The upper layers hold tile 0, a star, and are skipped.
    tileset.flags[1537] = PassageLeft;
    test::writeVxAceProject(folder().string(), map, tileset);

    const RgssGenerationGuess guess = detectRgssGeneration(folder());
    ASSERT_EQ(guess.generation, RgssGeneration::VxAce) << guess.problem;
    const auto mapRead = readMap(test::fileBytes(path(rgssMapFile(RgssGeneration::VxAce, 1))), RgssGeneration::VxAce);
    ASSERT_TRUE(mapRead.ok()) << mapRead.problem;
    const auto tilesets = readVxAceTilesets(test::fileBytes(path(rgssDataFile(RgssGeneration::VxAce, "Tilesets"))));
    ASSERT_TRUE(tilesets.ok()) << tilesets.problem;
    EXPECT_EQ(vxAcePassage(*mapRead.model, tilesets.model->front()).edges, (std::vector<BlockedEdge>{{0, 0, Right}}));
}

TEST_F(RgssProjectTest, XpTilesNamingNothingAreListed)
{
    RgssMap map;
    map.width = 2;
    map.height = 1;
    map.data.xSize = 2;
    map.data.ySize = 1;
    map.data.zSize = 3;
    // Two values to a layer. 48 belongs to the first autotile, "Water", and 96 to the second,
    // whose name is empty; each autotile spans 48 ids. 391 is the last id the 392 passages cover
    // and 392 the first past them. 0 and 47 lie below the autotiles and are not listed.
    map.data.cells = {48, 96, 391, 392, 0, 47};
    XpTileset tileset;
    tileset.autotileNames = {"Water", "", "", "", "", "", ""};
    tileset.passages.xSize = 392;
    tileset.passages.ySize = 1;
    tileset.passages.zSize = 1;
    tileset.passages.cells.resize(392);
    // Each entry holds x, y, layer and id, then whether the id is an autotile's: 96 is, 392 is
    // not.
    EXPECT_EQ(xpMissingTiles(map, tileset), (std::vector<MissingXpTile>{{1, 0, 0, 96, true}, {1, 0, 1, 392, false}}));
}

} // namespace
} // namespace tessaroll
