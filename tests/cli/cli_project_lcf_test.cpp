// The port of a whole RPG Maker 2000/2003 game by the converter: small games written by the tests' LCF
// writer, their chipset pictures ones whose every pixel differs, run through tessaroll-cli project;
// the boards read back through the tests' own board reader, every tile a board names found in the
// tiles written beside it, and the tiles compared with what convert --animate and tiles write of the
// same pictures.

#include "cli_support.h"

#include "platform/pictures/qimage_bridge.h"
#include "project/lcf_port_fixture.h"
#include "project/lcf_writer.h"
#include "support/board_reader.h"
#include "support/pictures.h"
#include "tileset/animated_tile.h"
#include "tileset/tileset_file.h"
#include "tileset/windows_1252.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <map>
#include <set>

namespace tessaroll::clitest {
namespace {

using test::ReadBoard;
using test::ReadBoardPoint;
using test::ReadBoardVector;
using test::TestChipset;
using test::TestGame;
using test::TestMap;

ReadBoard boardAt(const fs::path &file)
{
    const std::string bytes = readText(file);
    return test::readBoard(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
}

// The file a reference names in the Tiles folder: the engine reads its bytes as Windows-1252, which
// the files' UTF-8 names spell so.
std::string tileFileName(const std::string &reference)
{
    const std::string utf8 = utf8FromWindows1252(reference);
    return utf8.empty() ? reference : utf8;
}

// Why a look-up entry does not resolve in the Tiles folder, as the engine resolves it: a tileset
// record "<file>.tst<n>" whose tileset holds n records, or an animated tile "<file>.tan" whose every
// frame does; empty when it resolves.
std::string unresolved(const fs::path &tiles, const std::string &entry)
{
    const std::string name = tileFileName(entry);
    if (name.ends_with(".tan")) {
        if (!fs::is_regular_file(tiles / name))
            return entry + " is not in the Tiles folder";
        const std::string bytes = readText(tiles / name);
        const AnimatedTileContents animated =
            decodeAnimatedTile(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
        if (!animated.valid || animated.references.empty())
            return entry + " is no animated tile";
        for (const std::string &frame : animated.references)
            if (const std::string why = unresolved(tiles, frame); !why.empty())
                return entry + ": " + why;
        return {};
    }
    const std::size_t at = name.rfind(".tst");
    if (at == std::string::npos)
        return entry + " names neither a tileset record nor an animated tile";
    const int record = std::stoi(name.substr(at + 4));
    const TilesetContents tileset = readTileset((tiles / name.substr(0, at + 4)).string());
    if (!tileset.valid)
        return entry + ": " + tileset.problem;
    return record >= 1 && record <= tileset.tileCount ? std::string() : entry + " is past the tileset's records";
}

void expectEveryEntryResolves(const fs::path &destination, const ReadBoard &board)
{
    for (std::size_t entry = 1; entry < board.lookUp.size(); ++entry)
        EXPECT_EQ(unresolved(destination / "Tiles", board.lookUp[entry]), "");
}

// The passage of the tests' chipsets: lower tile 1 a star, lower tile 3 closed every way, upper tile 1
// a star, the eraser a star as the editors make it, so that the lower tile decides.
std::vector<std::uint8_t> lowerPassage()
{
    std::vector<std::uint8_t> passage(162, 0x0F);
    passage[18 + 1] = 0x1F;
    passage[18 + 3] = 0x00;
    return passage;
}

std::vector<std::uint8_t> upperPassage()
{
    std::vector<std::uint8_t> passage(144, 0x0F);
    passage[0] = 0x1F;
    passage[1] = 0x1F;
    return passage;
}

// Chipset 1 plays its waters 1, 2, 3, 2 for 400 ms each (type 0, slow), chipset 2 draws the same
// picture and plays them 1, 2, 3 for 200 ms each (type 1, fast); chipset 3 draws another picture.
std::vector<TestChipset> testChipsets()
{
    return {
        TestChipset{"Town", "Chips", lowerPassage(), upperPassage(), 0, 0},
        TestChipset{"Fast", "Chips", lowerPassage(), upperPassage(), 1, 1},
        TestChipset{"Fields", "Field", lowerPassage(), upperPassage(), 0, 1},
    };
}

// The village, 4 x 3: the first water, the deep water, C1 and D1 in their shape 0; lower tile 0, the
// closed lower tile 3, the starred lower tile 1 and a shore; lower tile 0 under the starred upper tile
// 1 and under upper tile 2, D1's shape 49 and lower tile 0.
TestMap village(int chipsetId = 1)
{
    TestMap map = test::filledMap(4, 3, 5000, 10000);
    map.chipsetId = chipsetId;
    map.lower = {0, 2000, 3000, 4000, 5000, 5003, 5001, 157, 5000, 5000, 4049, 5000};
    map.upper[8] = 10001;
    map.upper[9] = 10002;
    map.events = {{1, "EV0001", 0, 0}, {2, "EV0002", 3, 2}};
    return map;
}

// A game of a village (chipset 1), a cave (chipset 3, its lower layer one id too long) and a harbour
// (chipset 1) in the tree beside an area (whose map file is there too), the party starting in the
// village at (2, 1).
TestGame testGame()
{
    TestGame game;
    game.chipsets = testChipsets();
    game.entries = {{0, "Game", 0, 0}, {1, "Village", 0, 1}, {2, "Cave", 1, 1}, {3, "Woods", 0, 2},
                    {4, "Caf\xE9", 0, 1}};
    TestMap cave = test::filledMap(2, 2, 5000, 10000);
    cave.chipsetId = 3;
    cave.parallaxName = "Sky";
    cave.lower.push_back(5003);   // one id more than its cells, which the game does not read
    game.maps = {{1, village()}, {2, cave}, {3, test::filledMap(2, 2)}, {4, test::filledMap(1, 1)}};
    game.start = {1, 2, 1};
    return game;
}

class CliProjectLcf : public CliFixture {
protected:
    fs::path game() const { return path("game"); }
    fs::path destination() const { return path("rpgtk"); }

    // The chipset's picture as a PNG, its BlankColour pixels transparent, as the editors' chipsets hold
    // their background.
    void writeChipset(const std::string &file, const Raster &chipset)
    {
        QImage image = imageFromRaster(chipset).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < chipset.height(); ++y)
            for (int x = 0; x < chipset.width(); ++x)
                if (chipset.pixel(x, y) == BlankColour)
                    image.setPixel(x, y, qRgba(0, 0, 0, 0));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
        writeText(game() / "ChipSet" / file, bytes.toStdString());
    }

    // The game, its pictures the fixture's chipset, each of its own colours.
    void writeGame(const TestGame &written)
    {
        test::writeGame(game(), written);
        std::set<std::string> pictures;
        for (const TestChipset &chipset : written.chipsets) {
            if (pictures.insert(chipset.picture).second)
                writeChipset(chipset.picture + ".png", test::fixtureChipsetPicture(int(pictures.size())));
        }
    }

    Outcome port(const std::vector<std::string> &more = {})
    {
        std::vector<std::string> args{"project", game().string(), "--output-dir", destination().string()};
        args.insert(args.end(), more.begin(), more.end());
        return run(args);
    }

    // What convert --animate and tiles write of a picture into a folder of their own, its waters
    // played as `cycle` and `frameMs` say.
    fs::path converted(const std::string &picture, const std::string &cycle, int frameMs)
    {
        const fs::path folder = path("converted-" + picture + "-" + cycle + std::to_string(frameMs));
        const std::string input = (game() / "ChipSet" / (picture + ".png")).string();
        const std::string ms = std::to_string(frameMs);
        EXPECT_EQ(run({"convert", "--animate", "--format", "2k", "--cycle", cycle, "--frame-ms", ms, "--quiet",
                       "--output-dir", folder.string(), input})
                      .status,
                  0);
        EXPECT_EQ(run({"tiles", "--cycle", cycle, "--frame-ms", ms, "--quiet", "--output-dir", folder.string(), input})
                      .status,
                  0);
        return folder;
    }
};

std::string cellName(const ReadBoard &board, int x, int y, int layer)
{
    const int index = board.cell(x, y, layer);
    return index == 0 ? std::string() : board.lookUp.at(std::size_t(index));
}

TEST_F(CliProjectLcf, EveryMapOfTheTreeBecomesABoardWhoseTilesAreAllWritten)
{
    writeGame(testGame());
    const Outcome ran = port();
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "Map0001.brd: Village, 4 x 3, 2 + 2 layers, 4 blocked edges, 2 composed tiles\n"
                       "Map0002.brd: Cave, 2 x 2, 2 layers, 0 blocked edges, 0 composed tiles\n"
                       "Map0004.brd: Caf\xC3\xA9, 1 x 1, 2 layers, 0 blocked edges, 0 composed tiles\n");
    EXPECT_EQ(lines(ran.err), (std::vector<std::string>{
                                  game().string() + "/Map0002.lmu: the lower layer (chunk 0x47 at byte 53) holds 10 "
                                                    "bytes, more than the 8 of its 2 x 2 cells; its first 4 ids are "
                                                    "read, as the game reads them",
                                  "Map0001.brd: 2 events are not carried over",
                                  "Map0002.brd: the parallax \"Sky\" is not carried over",
                              }));
    // The area's map file is no map of the tree.
    EXPECT_EQ(entries(destination() / "Boards"),
              (std::vector<std::string>{"Map0001.brd", "Map0002.brd", "Map0004.brd"}));

    // Each picture is converted once, as convert --animate and tiles convert it, byte for byte, its
    // waters played as its chipsets play them; chipset 2 draws from Chips too, but no map uses it.
    std::set<std::string> expected{"tiles_game-composed.tst", "tiles_game-composed-1.tan"};
    for (const auto &[picture, cycle, frameMs] :
         {std::tuple{"Chips", "pingpong", 400}, std::tuple{"Field", "pingpong", 200}}) {
        const fs::path reference = converted(picture, cycle, frameMs);
        for (const std::string &name : entries(reference)) {
            expected.insert(name);
            EXPECT_EQ(readText(destination() / "Tiles" / name), readText(reference / name)) << name;
        }
    }
    const std::vector<std::string> written = entries(destination() / "Tiles");
    EXPECT_EQ(std::set<std::string>(written.begin(), written.end()), expected);
    EXPECT_TRUE(expected.contains("autotiles_Chips-f19-52.tan"));

    const ReadBoard board = boardAt(destination() / "Boards" / "Map0001.brd");
    EXPECT_EQ(board.magic, "RPGTLKIT BOARD");
    EXPECT_EQ(board.width, 4);
    EXPECT_EQ(board.height, 3);
    EXPECT_EQ(board.layerCount, 4);
    expectEveryEntryResolves(destination(), board);
    // The waters play their variant 46 (record 52) of their sets, the deep water's numbered after the
    // chipset's 18; D1 is set 11; the lower tiles on layer 1, the starred one on layer 3; the upper ones
    // on layer 2, the starred one on layer 4; the shore and D1's shape 49 are composed.
    const struct {
        int x, y, layer;
        const char *name;
    } cells[] = {
        {0, 0, 1, "autotiles_Chips-f1-52.tan"},
        {1, 0, 1, "autotiles_Chips-f19-52.tan"},
        {2, 0, 1, "tiles_Chips-animated-1.tan"},
        {3, 0, 1, "autotiles_Chips-f11.tst52"},
        {0, 1, 1, "tiles_Chips-lower.tst1"},
        {1, 1, 1, "tiles_Chips-lower.tst4"},
        {2, 1, 1, ""},
        {2, 1, 3, "tiles_Chips-lower.tst2"},
        {3, 1, 1, "tiles_game-composed-1.tan"},
        {0, 2, 2, ""},
        {0, 2, 4, "tiles_Chips-upper.tst2"},
        {1, 2, 2, "tiles_Chips-upper.tst3"},
        {1, 2, 4, ""},
    };
    for (const auto &c : cells)
        EXPECT_EQ(cellName(board, c.x, c.y, c.layer), c.name) << c.x << ", " << c.y << " on layer " << c.layer;
    EXPECT_TRUE(cellName(board, 2, 2, 1).starts_with("tiles_game-composed.tst")) << cellName(board, 2, 2, 1);
    // The player starts on layer 2 at (2, 1), at its base point.
    EXPECT_EQ(board.startX, 2 * 32 + 16);
    EXPECT_EQ(board.startY, 1 * 32 + 31);
    EXPECT_EQ(board.startLayer, 2);
    // A solid vector on layer 2 along each side of the closed cell (1, 1): the lines above and below
    // it, then those to its left and right.
    const std::vector<std::vector<ReadBoardPoint>> sides{
        {{32, 32}, {64, 32}}, {{32, 64}, {64, 64}}, {{32, 32}, {32, 64}}, {{64, 32}, {64, 64}}};
    ASSERT_EQ(board.vectors.size(), sides.size());
    for (std::size_t i = 0; i < sides.size(); ++i) {
        EXPECT_EQ(board.vectors[i].points, sides[i]) << i;
        EXPECT_EQ(board.vectors[i].layer, 2);
        EXPECT_EQ(board.vectors[i].type, 1);
    }

    const ReadBoard cave = boardAt(destination() / "Boards" / "Map0002.brd");
    EXPECT_EQ(cave.layerCount, 2);
    EXPECT_EQ(cave.lookUp.size(), 2u);
    EXPECT_EQ(cave.lookUp[1], "tiles_Field-lower.tst1");
    EXPECT_TRUE(cave.vectors.empty());
    EXPECT_EQ(cave.startLayer, 0);
    expectEveryEntryResolves(destination(), boardAt(destination() / "Boards" / "Map0004.brd"));

    // With --format 2k the same; again without --force nothing is replaced, with it the same is written.
    const std::string before = readText(destination() / "Boards" / "Map0001.brd");
    const Outcome again = port({"--format", "2k"});
    EXPECT_EQ(again.status, 3);
    EXPECT_NE(again.err.find("use --force"), std::string::npos) << again.err;
    const Outcome forced = port({"--format", "2k", "--force", "--quiet"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.out, "");
    EXPECT_EQ(readText(destination() / "Boards" / "Map0001.brd"), before);
}

TEST_F(CliProjectLcf, ChipsetsThatPlayAPictureAtOtherTimingsNameTheirWatersApart)
{
    TestGame written = testGame();
    // The harbour is the village drawn with chipset 2: the same picture, its waters 1, 2, 3 for 200 ms.
    written.maps[3].second = village(2);
    written.maps[3].second.events.clear();
    written.start = {};
    writeGame(written);
    const Outcome ran = port();
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_NE(ran.out.find("Map0004.brd: Caf\xC3\xA9, 4 x 3, 2 + 2 layers, 4 blocked edges, 2 composed tiles\n"),
              std::string::npos)
        << ran.out;

    // The picture's sets and rest once, its waters' animated tiles once for each timing with the timing
    // in their names; those of a picture played one way keep their names.
    const fs::path slow = converted("Chips", "pingpong", 400);
    const fs::path fast = converted("Chips", "loop", 200);
    const fs::path field = converted("Field", "pingpong", 200);
    std::set<std::string> expected{"tiles_game-composed.tst"};
    int waters = 0;
    for (const std::string &name : entries(slow)) {
        const bool water = name.starts_with("autotiles_") && name.ends_with(".tan");
        if (!water) {
            expected.insert(name);
            EXPECT_EQ(readText(destination() / "Tiles" / name), readText(slow / name)) << name;
            EXPECT_EQ(readText(fast / name), readText(slow / name)) << name;
            continue;
        }
        ++waters;
        const std::string stem = name.substr(0, name.size() - 4);
        for (const auto &[timed, reference] : {std::pair{stem + "-pingpong-400ms.tan", slow / name},
                                               std::pair{stem + "-loop-200ms.tan", fast / name}}) {
            expected.insert(timed);
            EXPECT_EQ(readText(destination() / "Tiles" / timed), readText(reference)) << timed;
        }
    }
    EXPECT_EQ(waters, 3 * 47);
    for (const std::string &name : entries(field)) {
        expected.insert(name);
        EXPECT_EQ(readText(destination() / "Tiles" / name), readText(field / name)) << name;
    }
    // The shores of each timing are composed tiles of their own.
    const std::vector<std::string> tiles = entries(destination() / "Tiles");
    std::set<std::string> found(tiles.begin(), tiles.end());
    EXPECT_TRUE(found.contains("tiles_game-composed-1.tan"));
    EXPECT_TRUE(found.contains("tiles_game-composed-2.tan"));
    found.erase("tiles_game-composed-1.tan");
    found.erase("tiles_game-composed-2.tan");
    EXPECT_EQ(found, expected);

    const ReadBoard village = boardAt(destination() / "Boards" / "Map0001.brd");
    const ReadBoard harbour = boardAt(destination() / "Boards" / "Map0004.brd");
    expectEveryEntryResolves(destination(), village);
    expectEveryEntryResolves(destination(), harbour);
    EXPECT_EQ(cellName(village, 0, 0, 1), "autotiles_Chips-f1-52-pingpong-400ms.tan");
    EXPECT_EQ(cellName(harbour, 0, 0, 1), "autotiles_Chips-f1-52-loop-200ms.tan");
    EXPECT_EQ(cellName(village, 1, 0, 1), "autotiles_Chips-f19-52-pingpong-400ms.tan");
    EXPECT_EQ(cellName(harbour, 1, 0, 1), "autotiles_Chips-f19-52-loop-200ms.tan");
    EXPECT_EQ(cellName(village, 3, 1, 1), "tiles_game-composed-1.tan");
    EXPECT_EQ(cellName(harbour, 3, 1, 1), "tiles_game-composed-2.tan");
    for (const auto &[x, y, layer] :
         {std::tuple{0, 1, 1}, std::tuple{2, 1, 3}, std::tuple{0, 2, 4}, std::tuple{2, 2, 1}})
        EXPECT_EQ(cellName(village, x, y, layer), cellName(harbour, x, y, layer));
}

// What is wrong with the game, and what the port still does: a message naming the file (and the map
// and cell), exit status 3, the other maps' boards still written, none of the broken one's.
struct BadGame {
    const char *what;
    std::function<void(const fs::path &game)> spoil;
    std::vector<std::string> messages;   // whole lines of standard error, each after the game's folder
    std::vector<std::string> boards;     // the boards written
};

void writeMap(const fs::path &game, int id, const std::vector<std::uint8_t> &bytes)
{
    char name[32];
    std::snprintf(name, sizeof name, "Map%04d.lmu", id);
    writeText(game / name, std::string(bytes.begin(), bytes.end()));
}

TestMap sized(int width, int height)
{
    TestMap map = test::filledMap(std::max(width, 1), height);
    map.width = width;
    map.chipsetId = 3;
    return map;
}

TEST_F(CliProjectLcf, BadInputIsToldOfAndTheOtherMapsArePorted)
{
    const std::vector<std::uint8_t> cave = test::mapFile(sized(4, 4));
    TestMap badCell = sized(2, 2);
    badCell.lower[1] = 3500;
    TestMap otherChipset = sized(2, 2);
    otherChipset.chipsetId = 9;
    const BadGame cases[] = {
        {"a chunk cut short",
         [&](const fs::path &game) { writeMap(game, 2, std::vector<std::uint8_t>(cave.begin(), cave.end() - 20)); },
         {"/Map0002.lmu: map 2: chunk 0x48 at byte 57 is 32 bytes long, but the file ends 19 bytes after its length"},
         {"Map0001.brd", "Map0004.brd"}},
        {"a length past the file",
         [](const fs::path &game) {
             writeMap(game, 2, test::lcfFile("LcfMapUnit", test::LcfBytes().number(0x47).number(200).raw({1, 2})));
         },
         {"/Map0002.lmu: map 2: chunk 0x47 at byte 11 is 200 bytes long, but the file ends 2 bytes after its length"},
         {"Map0001.brd", "Map0004.brd"}},
        {"a map of no columns", [](const fs::path &game) { writeMap(game, 2, test::mapFile(sized(0, 2))); },
         {"/Map0002.lmu: map 2: the width (chunk 0x02 at byte 14) is 0 columns; a map has 1 to 500"},
         {"Map0001.brd", "Map0004.brd"}},
        {"a map of 501 columns", [](const fs::path &game) { writeMap(game, 2, test::mapFile(sized(501, 1))); },
         {"/Map0002.lmu: map 2: the width (chunk 0x02 at byte 14) is 501 columns; a map has 1 to 500"},
         {"Map0001.brd", "Map0004.brd"}},
        {"a cell that names no tile", [&](const fs::path &game) { writeMap(game, 2, test::mapFile(badCell)); },
         {"/Map0002.lmu: map 2: cell (1, 0) of the lower layer holds tile id 3500, which names no lower tile"},
         {"Map0001.brd", "Map0004.brd"}},
        {"a chipset the database lacks", [&](const fs::path &game) { writeMap(game, 2, test::mapFile(otherChipset)); },
         {"/Map0002.lmu: map 2: the map uses chipset 9, which RPG_RT.ldb lacks (it holds 3 chipsets)"},
         {"Map0001.brd", "Map0004.brd"}},
        {"a map file missing", [](const fs::path &game) { fs::remove(game / "Map0002.lmu"); },
         {"/Map0002.lmu: map 2: not in the game's folder"}, {"Map0001.brd", "Map0004.brd"}},
        {"a missing picture", [](const fs::path &game) { fs::remove(game / "ChipSet" / "Field.png"); },
         {"/ChipSet/Field: map 2: no .png or .bmp picture of this name in the game's folder for chipset 3 (Fields) (a "
          "chipset of the runtime package must be copied into it)"},
         {"Map0001.brd", "Map0004.brd"}},
        {"a missing picture that two chipsets share, each map naming its own",
         [](const fs::path &game) {
             TestMap harbour = test::filledMap(1, 1);
             harbour.chipsetId = 2;
             writeMap(game, 4, test::mapFile(harbour));
             fs::remove(game / "ChipSet" / "Chips.png");
         },
         {"/ChipSet/Chips: map 1: no .png or .bmp picture of this name in the game's folder for chipset 1 (Town) (a "
          "chipset of the runtime package must be copied into it)",
          "/ChipSet/Chips: map 4: no .png or .bmp picture of this name in the game's folder for chipset 2 (Fast) (a "
          "chipset of the runtime package must be copied into it)"},
         {"Map0002.brd"}},
        {"a picture of the wrong size",
         [](const fs::path &game) {
             const QString file = QString::fromStdString((game / "ChipSet" / "Field.png").string());
             ASSERT_TRUE(test::uniqueImage(240, 128).save(file));
         },
         {"/ChipSet/Field.png: map 2: the picture of chipset 3 (Fields) is 240 x 128 pixels; a chipset is 480 x 256"},
         {"Map0001.brd", "Map0004.brd"}},
        {"a picture that is no picture, which two chipsets share",
         [](const fs::path &game) {
             TestMap harbour = test::filledMap(1, 1);
             harbour.chipsetId = 2;
             writeMap(game, 4, test::mapFile(harbour));
             writeText(game / "ChipSet" / "Chips.png", "not a picture");
         },
         {"/ChipSet/Chips.png: map 1: the picture of chipset 1 (Town) cannot be taken in: PNG image is not valid: Not "
          "a PNG file",
          "/ChipSet/Chips.png: map 4: the picture of chipset 2 (Fast) cannot be taken in: PNG image is not valid: Not "
          "a PNG file"},
         {"Map0002.brd"}},
        {"a database cut short",
         [](const fs::path &game) {
             const std::string bytes = readText(game / "RPG_RT.ldb");
             writeText(game / "RPG_RT.ldb", bytes.substr(0, bytes.size() - 3));
         },
         {"/RPG_RT.ldb: chunk 0x16 at byte 2033 is 10 bytes long, but the file ends 7 bytes after its length"},
         {}},
        {"no map tree", [](const fs::path &game) { fs::remove(game / "RPG_RT.lmt"); },
         {"/RPG_RT.lmt: not in the game's folder"}, {}},
    };
    for (const BadGame &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(game());
        fs::remove_all(destination());
        writeGame(testGame());
        c.spoil(game());
        const Outcome ran = port({"--format", "2k"});
        EXPECT_EQ(ran.status, 3);
        for (const std::string &message : c.messages)
            EXPECT_NE(ran.err.find(game().string() + message + "\n"), std::string::npos)
                << message << "\nin\n" << ran.err;
        EXPECT_EQ(entries(destination() / "Boards"), c.boards);
        for (const std::string &board : c.boards)
            EXPECT_NE(ran.out.find(board + ": "), std::string::npos) << ran.out;
    }
}

// A picture's name is bytes in the game's encoding: it finds its file under its UTF-8 name or under
// the same bytes, and its files are named in UTF-8, as the boards name them in Windows-1252 where it
// has their characters; a name of neither is refused, and so are the boards drawn from it.
TEST_F(CliProjectLcf, PicturesNamedInTheGamesEncodingFindTheirFilesAndNameTheirTilesInUtf8)
{
    TestGame written;
    const std::string names[] = {"Caf\xE9", "\x8A\xEE\x96\x7B", "Ni\xF1o", "A\x81"};
    written.chipsets.clear();
    for (const std::string &name : names)
        written.chipsets.push_back({"Chipset", name, lowerPassage(), upperPassage(), 0, 0});
    written.entries = {{0, "Game", 0, 0}};
    for (int id = 1; id <= 4; ++id) {
        TestMap map = test::filledMap(2, 1);
        map.lower = {0, 5000};
        map.chipsetId = id;
        written.entries.push_back({id, "Map", 0, 1});
        written.maps.push_back({id, map});
    }
    writeGame(written);
    // The Windows-1252 name and the Shift-JIS one ("\u57FA\u672C") are in UTF-8 in the folder, the others
    // as the game's bytes.
    const fs::path chipSet = game() / "ChipSet";
    fs::rename(chipSet / "Caf\xE9.png", chipSet / "Caf\xC3\xA9.png");
    fs::rename(chipSet / "\x8A\xEE\x96\x7B.png", chipSet / "\xE5\x9F\xBA\xE6\x9C\xAC.png");

    const Outcome ran = port();
    EXPECT_EQ(ran.status, 3);
    const std::string folder = game().string();
    for (const std::string &line : {
             folder + "/ChipSet/\xE5\x9F\xBA\xE6\x9C\xAC.png: its name holds \xE5\x9F\xBA\xE6\x9C\xAC, which "
                      "Windows-1252 lacks: the RPG Toolkit cannot find the tiles its animated tiles name",
             folder + "/ChipSet/A?.png: its name is neither UTF-8 nor Windows-1252 text, so no file can be named "
                      "after it; give the picture a UTF-8 name",
             folder + "/Map0004.lmu: Map0004.brd is not written: the tiles of " + folder
                 + "/ChipSet/A?.png were not written",
         })
        EXPECT_NE(ran.err.find(line + "\n"), std::string::npos) << line << "\nin\n" << ran.err;
    EXPECT_EQ(entries(destination() / "Boards"),
              (std::vector<std::string>{"Map0001.brd", "Map0002.brd", "Map0003.brd"}));
    for (const std::string &name : entries(destination() / "Tiles"))
        EXPECT_TRUE(isUtf8(name)) << name;
    for (const char *name : {"autotiles_Caf\xC3\xA9-f1.tst", "autotiles_\xE5\x9F\xBA\xE6\x9C\xAC-f21.tst",
                                    "tiles_Ni\xC3\xB1o-lower.tst", "autotiles_Ni\xC3\xB1o-f19-52.tan"})
        EXPECT_TRUE(fs::is_regular_file(destination() / "Tiles" / name)) << name;

    // The engine reads the boards' entries as Windows-1252, and finds the files of UTF-8 names.
    const std::pair<const char *, std::string> waters[] = {
        {"Map0001.brd", "autotiles_Caf\xE9-f1-52.tan"},
        {"Map0002.brd", "autotiles_\xE5\x9F\xBA\xE6\x9C\xAC-f1-52.tan"},
        {"Map0003.brd", "autotiles_Ni\xF1o-f1-52.tan"},
    };
    for (const auto &[file, water] : waters) {
        const ReadBoard board = boardAt(destination() / "Boards" / file);
        EXPECT_EQ(cellName(board, 0, 0, 1), water) << file;
        expectEveryEntryResolves(destination(), board);
    }
}

} // namespace
} // namespace tessaroll::clitest
