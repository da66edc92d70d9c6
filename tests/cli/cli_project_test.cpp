// The port of a whole RPG Maker MV/MZ project by the converter: a tiny project written by the tests,
// its sheets pictures whose every pixel differs, its boards read back through the tests' own board
// reader, every tile a board names found in the tiles written beside it.

#include "cli_support.h"

#include "project/tiny_project.h"
#include "support/board_reader.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <map>
#include <set>

namespace tessaroll::clitest {
namespace {

using test::ReadBoard;
using test::ReadBoardPoint;
using test::ReadBoardVector;
using test::TinyProject;

// The tiny project's sheets: its A1 sheet, an A1-named sheet in the A2 slot, and a B sheet in a
// folder with spaces in its name.
struct SheetPicture {
    const char *name;
    int width;
    int height;
};
constexpr SheetPicture Sheets[] = {
    {"World_A1", 768, 576},
    {"Ship2_A1", 768, 576},
    {"LPC/Terrain and Outside", 768, 768},
};

void writeSheet(const TinyProject &project, const SheetPicture &sheet, int salt)
{
    const QString path = QString::fromStdString(project.folder() + "/img/tilesets/" + sheet.name + ".png");
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(test::uniqueImage(sheet.width, sheet.height, salt).save(path, "PNG"));
}

void writeSheets(const TinyProject &project)
{
    int salt = 1;
    for (const SheetPicture &sheet : Sheets)
        writeSheet(project, sheet, salt++);
}

std::vector<std::string> boardsOf(const fs::path &destination)
{
    return entries(destination / "Boards");
}

class CliProject : public CliFixture {};

TEST_F(CliProject, EveryMapBecomesABoardWhoseTilesAreAllWritten)
{
    const TinyProject project;
    ASSERT_TRUE(project.isValid());
    writeSheets(project);
    const fs::path destination = path("rpgtk");

    const Outcome ran = run({"project", project.folder(), "--output-dir", destination.string()});
    ASSERT_EQ(ran.status, 0) << ran.err;
    const std::string projectName = fs::path(project.folder()).filename().string();
    EXPECT_EQ(ran.out, "Map001.brd: Village, 4 x 3, 4 + 3 layers, 9 blocked edges, 5 composed tiles\n"
                       "Map003.brd: Cave, 1 x 1, 4 layers, 0 blocked edges, 0 composed tiles\n");
    for (const char *line : {"Map001.brd: 3 events (1 of them drawn as tiles) are not carried over\n",
                             "Map001.brd: the parallax \"Sky\" is not carried over\n",
                             "Map001.brd: the map's horizontal looping is not carried over\n"})
        EXPECT_NE(ran.err.find(line), std::string::npos) << line << "\nin\n" << ran.err;
    EXPECT_EQ(boardsOf(destination), (std::vector<std::string>{"Map001.brd", "Map003.brd"}));

    // Every sheet converted once, under today's names, and the composed tiles of the project.
    const std::vector<std::string> tiles = entries(destination / "Tiles");
    const std::set<std::string> written(tiles.begin(), tiles.end());
    for (const std::string &name : {std::string("autotiles_World_A1-f1.tst"), std::string("autotiles_World_A1-f44.tst"),
                                    std::string("autotiles_Ship2_A1-f32.tst"), std::string("tiles_Terrain and Outside.tst"),
                                    "tiles_" + projectName + "-composed.tst"})
        EXPECT_TRUE(written.contains(name)) << name;
    // The A1 slot's sheet animates, the A2 slot's (named as an A1 sheet) does not.
    EXPECT_TRUE(written.contains("autotiles_World_A1-f1-01.tan"));
    EXPECT_EQ(std::count_if(tiles.begin(), tiles.end(), [](const std::string &name) {
                  return name.starts_with("autotiles_Ship2_A1") && name.ends_with(".tan");
              }),
              0);

    const ReadBoard village = boardAt(destination / "Boards" / "Map001.brd");
    EXPECT_EQ(village.magic, "RPGTLKIT BOARD");
    EXPECT_EQ(village.width, 4);
    EXPECT_EQ(village.height, 3);
    EXPECT_EQ(village.layerCount, 7);
    for (std::size_t entry = 1; entry < village.lookUp.size(); ++entry)
        EXPECT_EQ(unresolved(destination / "Tiles", village.lookUp[entry]), "");
    const auto named = [&](int x, int y, int layer) { return village.lookUp[std::size_t(village.cell(x, y, layer))]; };
    // Ground is B tile 1, the wall B tile 2; the sea, A1's first autotile in its shape 0 (variant 46,
    // record 52), plays its animated tile; the table on layer 2, whose legs the editor draws otherwise
    // than its variant, is composed; the star on layer 3 is drawn on layer 7.
    EXPECT_EQ(named(0, 0, 1), "tiles_Terrain and Outside.tst2");
    EXPECT_EQ(named(1, 0, 1), "tiles_Terrain and Outside.tst3");
    EXPECT_EQ(named(3, 0, 1), "autotiles_World_A1-f1-52.tan");
    EXPECT_TRUE(named(2, 0, 2).starts_with("tiles_" + projectName + "-composed.tst"));
    EXPECT_EQ(named(0, 0, 7), "tiles_Terrain and Outside.tst5");
    EXPECT_EQ(village.cell(0, 0, 3), 0);
    // The sea's shape 47 is composed, and so is every cell under a shadow or below the table: its
    // layers 1 and 2 as one tile on layer 1, layer 2 left empty.
    for (const auto &[x, y] : {std::pair{3, 1}, std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 2}})
        EXPECT_TRUE(named(x, y, 1).starts_with("tiles_" + projectName + "-composed")) << x << ", " << y;
    EXPECT_EQ(village.cell(1, 1, 2), 0);
    // The player starts on layer 4 at the start cell (2, 1), at its base point.
    EXPECT_EQ(village.startX, 2 * 32 + 16);
    EXPECT_EQ(village.startY, 1 * 32 + 31);
    EXPECT_EQ(village.startLayer, 4);
    // Every blocked edge is a solid line on layer 4, none on the map's border.
    ASSERT_FALSE(village.vectors.empty());
    for (const ReadBoardVector &vector : village.vectors) {
        EXPECT_EQ(vector.layer, 4);
        EXPECT_EQ(vector.type, 1);
        for (const ReadBoardPoint &point : vector.points) {
            EXPECT_TRUE(point.x >= 0 && point.x <= 4 * 32 && point.y >= 0 && point.y <= 3 * 32);
        }
    }

    const ReadBoard cave = boardAt(destination / "Boards" / "Map003.brd");
    EXPECT_EQ(cave.lookUp.size(), 2u);
    EXPECT_EQ(cave.lookUp[1], "tiles_Terrain and Outside.tst2");
    EXPECT_TRUE(cave.vectors.empty());
    // Not the start map: no start.
    EXPECT_EQ(cave.startLayer, 0);
}

// The tiny project's boards, byte for byte: their look-up tables, runs of cells, vectors and start
// as checked field by field above, kept so that any change of a board's bytes shows. The project is
// ported from a folder named Tiny, which names its composed tiles.
TEST_F(CliProject, TheTinyProjectsBoardsAreTheGoldenOnes)
{
    const TinyProject project;
    writeSheets(project);
    const fs::path tiny = path("Tiny");
    fs::copy(project.folder(), tiny, fs::copy_options::recursive);
    const fs::path destination = path("rpgtk");
    const Outcome ran = run({"project", tiny.string(), "--output-dir", destination.string()});
    ASSERT_EQ(ran.status, 0) << ran.err;
    const fs::path golden = fs::path(TESSAROLL_TEST_DATA) / "project" / "tiny";
    for (const char *board : {"Map001.brd", "Map003.brd"})
        EXPECT_EQ(readText(destination / "Boards" / board), readText(golden / board)) << board;
}

TEST_F(CliProject, AgainWithoutForceChangesNothingAndWithForceWritesTheSame)
{
    const TinyProject project;
    writeSheets(project);
    const fs::path destination = path("rpgtk");
    ASSERT_EQ(run({"project", project.folder(), "--output-dir", destination.string(), "--quiet"}).status, 0);
    const std::string board = readText(destination / "Boards" / "Map001.brd");

    const Outcome again = run({"project", project.folder(), "--output-dir", destination.string()});
    EXPECT_EQ(again.status, 3);
    EXPECT_EQ(again.out, "");
    EXPECT_NE(again.err.find("use --force"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("Map001.brd is not written: the tiles of"), std::string::npos) << again.err;

    const Outcome forced = run({"project", project.folder(), "--output-dir", destination.string(), "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(readText(destination / "Boards" / "Map001.brd"), board);
}

// What is wrong with the project, and what the port still does: a message naming the file (and the
// map and cell), exit status 3, the other maps' boards still written, none of the broken one's.
struct BadProject {
    const char *what;
    std::function<void(const TinyProject &)> spoil;
    std::string message;                 // a part of one line of standard error
    std::vector<std::string> boards;     // the boards written
};

TEST_F(CliProject, BadInputIsToldOfAndTheOtherMapsArePorted)
{
    const BadProject cases[] = {
        {"no map tree", [](const TinyProject &p) { fs::remove(p.dataFile("MapInfos.json")); },
         "data/MapInfos.json: ", {}},
        {"tilesets that do not parse", [](const TinyProject &p) { p.writeData("Tilesets.json", "[null, {"); },
         "data/Tilesets.json: ", {}},
        {"a map whose data is no list",
         [](const TinyProject &p) { p.writeData("Map003.json", R"({"width":1,"height":1,"tilesetId":1,"data":7})"); },
         "data/Map003.json: ", {"Map001.brd"}},
        {"a tile id past 8191",
         [](const TinyProject &p) { p.writeData("Map003.json", R"({"width":1,"height":1,"tilesetId":1,"data":[9000,0,0,0,0,0]})"); },
         "data/Map003.json: ", {"Map001.brd"}},
        {"a tile of an empty slot",
         [](const TinyProject &p) { p.writeData("Map003.json", R"({"width":1,"height":1,"tilesetId":1,"data":[600,0,0,0,0,0]})"); },
         "data/Map003.json: ", {"Map001.brd"}},
        {"a missing sheet both maps draw from",
         [](const TinyProject &p) { fs::remove(p.folder() + "/img/tilesets/LPC/Terrain and Outside.png"); },
         "Terrain and Outside.png: ", {}},
        {"a sheet of the wrong size for its slot, drawn by map 1 alone",
         [](const TinyProject &p) {
             ASSERT_TRUE(test::uniqueImage(768, 768, 9).save(QString::fromStdString(p.folder() + "/img/tilesets/World_A1.png")));
         },
         "World_A1.png: ", {"Map003.brd"}},
        {"a map of another tileset",
         [](const TinyProject &p) { p.writeData("Map003.json", R"({"width":1,"height":1,"tilesetId":7,"data":[1,0,0,0,0,0]})"); },
         "data/Map003.json: ", {"Map001.brd"}},
    };
    for (const BadProject &c : cases) {
        SCOPED_TRACE(c.what);
        const TinyProject project;
        writeSheets(project);
        c.spoil(project);
        const fs::path destination = path(std::string("rpgtk-") + std::to_string(&c - cases));
        const Outcome ran = run({"project", project.folder(), "--output-dir", destination.string()});
        EXPECT_EQ(ran.status, 3);
        EXPECT_NE(ran.err.find(c.message), std::string::npos) << ran.err;
        EXPECT_EQ(boardsOf(destination), c.boards);
        for (const std::string &board : c.boards)
            EXPECT_NE(ran.out.find(board + ": "), std::string::npos) << ran.out;
    }
}

TEST_F(CliProject, ABoardWhoseTilesCannotBeWrittenIsNotWritten)
{
    const TinyProject project;
    writeSheets(project);
    const fs::path destination = path("rpgtk");
    // A folder where the A1 sheet's first tileset goes refuses that sheet, whose tiles only map 1
    // draws; map 3's board is written.
    fs::create_directories(destination / "Tiles" / "autotiles_World_A1-f1.tst");
    const Outcome ran = run({"project", project.folder(), "--output-dir", destination.string()});
    EXPECT_EQ(ran.status, 3);
    EXPECT_NE(ran.err.find("Map001.brd is not written: the tiles of " + project.folder() + "/img/tilesets/World_A1.png"
                           " were not written"),
              std::string::npos)
        << ran.err;
    EXPECT_EQ(boardsOf(destination), (std::vector<std::string>{"Map003.brd"}));
    EXPECT_FALSE(fs::exists(destination / "Tiles" / "autotiles_World_A1-f2.tst"));
}

TEST_F(CliProject, AFolderOfNoProjectIsToldOf)
{
    const fs::path empty = folder("nothing");
    const Outcome ran = run({"project", empty.string(), "--output-dir", path("out").string()});
    EXPECT_EQ(ran.status, 3);
    EXPECT_EQ(ran.err, empty.string() + ": holds no RPG Maker project that can be told (data/MapInfos.json of MV/MZ, "
                                        "Data/MapInfos.rxdata of XP, Data/MapInfos.rvdata2 of VX Ace, RPG_RT.ldb of "
                                        "2000/2003)\n");
    EXPECT_FALSE(fs::exists(path("out")));
}

TEST_F(CliProject, UsageErrors)
{
    const TinyProject project;
    EXPECT_EQ(run({"project", project.folder()}).status, 64);
    EXPECT_EQ(run({"project", "--output-dir", "x"}).status, 64);
    EXPECT_EQ(run({"project", project.folder(), "--output-dir", "x", "--scale", "blurry"}).status, 64);
    EXPECT_EQ(run({"project", project.folder(), "--output-dir", "x", "--format", "vx"}).status, 64);
}

} // namespace
} // namespace tessaroll::clitest
