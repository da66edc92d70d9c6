// The port of whole RPG Maker XP and VX Ace projects by the converter: small games written by the
// tests' Marshal writer, their pictures ones whose every pixel differs, run through the real
// `tessaroll-cli project`; the boards read back through the tests' own board reader, every tile they
// name found in the tiles written beside them, and those tiles the converter's own of the same
// pictures, byte for byte.

#include "cli_support.h"

#include "project/rgss_files.h"
#include "support/board_reader.h"
#include "support/files.h"
#include "support/pictures.h"
#include "tileset/animated_tile.h"
#include "tileset/tileset_file.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <functional>
#include <set>

namespace tessaroll::clitest {
namespace {

using test::Maker;
using test::MapSpec;
using test::ReadBoard;
using test::ReadBoardPoint;
using test::ReadBoardVector;

void writeBytes(const fs::path &file, const std::vector<std::uint8_t> &bytes)
{
    fs::create_directories(file.parent_path());
    test::writeFile(file.string(), bytes);
}

// A picture whose every pixel differs from every other's, of salt `salt`, in the format its name's
// extension says in any case.
void writePicture(const fs::path &file, int width, int height, int salt)
{
    fs::create_directories(file.parent_path());
    const bool bitmap = QString::fromStdString(file.extension().string()).toLower() == ".bmp";
    ASSERT_TRUE(test::uniqueImage(width, height, salt).save(QString::fromStdString(file.string()), bitmap ? "BMP" : "PNG"))
        << file;
}

// A map of that size and number of layers, each layer given row by row (those not given 0).
MapSpec mapOf(int width, int height, int layers, const std::vector<std::vector<int>> &given, int events = 0)
{
    MapSpec map;
    map.width = width;
    map.height = height;
    map.events = events;
    map.data.assign(std::size_t(width * height * layers), 0);
    for (std::size_t z = 0; z < given.size(); ++z)
        for (std::size_t i = 0; i < given[z].size(); ++i)
            map.data.at(z * std::size_t(width * height) + i) = std::uint16_t(given[z][i]);
    return map;
}

// Record `record` (from 1) of a tileset as read, 8 records to a row.
bool recordShows(const TilesetContents &tileset, int record, const Raster &picture, int x, int y)
{
    return tileset.valid && record >= 1 && record <= tileset.tileCount
           && test::sameArea(tileset.sheet, (record - 1) % 8 * 32, (record - 1) / 8 * 32, picture, x, y, 32, 32);
}

AnimatedTileContents animatedTileAt(const fs::path &file)
{
    const std::string bytes = readText(file);
    return decodeAnimatedTile(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
}

// The tileset record a reference names: "tiles_x.tst5" is record 5 of tiles_x.tst.
std::pair<std::string, int> recordOf(const std::string &reference)
{
    const std::size_t at = reference.rfind(".tst");
    return {reference.substr(0, at + 4), std::stoi(reference.substr(at + 4))};
}

// ----- RPG Maker XP: a tileset picture of 16 tiles, a still autotile, one of 3 frames and a single
// tile of 2 frames.

constexpr int T(int n) { return 384 + n; }
constexpr int Water(int shape) { return 48 + shape; }
constexpr int Flow(int shape) { return 96 + shape; }
constexpr int Torch(int shape) { return 144 + shape; }
constexpr int XpTilesetTiles = 16;

struct XpPicture {
    const char *file;
    int width;
    int height;
    int salt;
};
constexpr XpPicture Outside{"Graphics/Tilesets/Outside.png", 256, 64, 1};
constexpr XpPicture WaterPicture{"Graphics/Autotiles/Water.png", 96, 128, 2};
constexpr XpPicture FlowPicture{"Graphics/Autotiles/Flow.png", 288, 128, 3};
constexpr XpPicture TorchPicture{"Graphics/Autotiles/Torch.png", 64, 32, 4};
constexpr XpPicture XpPictures[] = {Outside, WaterPicture, FlowPicture, TorchPicture};

Raster pictureOf(const XpPicture &picture)
{
    return test::uniquePicture(picture.width, picture.height, picture.salt);
}

// T(2) blocks every direction; T(6) is drawn above characters.
test::XpTilesetSpec xpTileset()
{
    test::XpTilesetSpec tileset;
    tileset.autotileNames = {"Water", "Flow", "Torch", "", "", "", ""};
    tileset.passages.assign(384 + XpTilesetTiles, 0);
    tileset.priorities.assign(384 + XpTilesetTiles, 0);
    tileset.priorities[0] = 5;
    tileset.passages[T(2)] = 0x0f;
    tileset.priorities[T(6)] = 1;
    return tileset;
}

// Tileset tiles on two layers, one above characters; the still autotile in shape 0 and in shape 47,
// which no variant shows; the animated one; the single tile; a cell that blocks.
MapSpec xpVillage()
{
    return mapOf(4, 3, 3,
                 {{T(0), T(1), Water(0), Flow(5),     //
                   Water(47), Torch(0), T(2), T(3),   //
                   T(4), T(4), T(4), T(6)},
                  {0, T(5)}},
                 2);
}

MapSpec xpCave()
{
    return mapOf(1, 1, 3, {{T(0)}});
}

// An XP game in `folder`: the editor's project file, maps 1 (Village, the start map, starting at
// (0, 2)) and 2 (Cave), one tileset and the pictures.
void writeXpGame(const fs::path &folder)
{
    writeText(folder / "Game.rxproj", "RPGXP 1.05");
    writeBytes(folder / "Data/MapInfos.rxdata", test::mapInfosFile(Maker::Xp, {{1, "Village", 0, 1}, {2, "Cave", 1, 2}}));
    writeBytes(folder / "Data/Map001.rxdata", test::mapFile(Maker::Xp, xpVillage()));
    writeBytes(folder / "Data/Map002.rxdata", test::mapFile(Maker::Xp, xpCave()));
    writeBytes(folder / "Data/Tilesets.rxdata", test::xpTilesetsFile({xpTileset()}));
    writeBytes(folder / "Data/System.rxdata", test::systemFile(Maker::Xp, 1, 0, 2));
    for (const XpPicture &picture : XpPictures)
        writePicture(folder / picture.file, picture.width, picture.height, picture.salt);
}

// ----- RPG Maker VX Ace: A1, A2, A5 and B sheets, the A5 sheet a bitmap and the B sheet's file named
// in another case than the tileset names it.

struct VxAceSheet {
    const char *file;
    int width;
    int height;
    int salt;
};
constexpr VxAceSheet VxAceSheets[] = {
    {"Graphics/Tilesets/World_A1.png", 512, 384, 11},
    {"Graphics/Tilesets/World_A2.png", 512, 384, 12},
    {"Graphics/Tilesets/World_A5.bmp", 256, 512, 13},
    {"Graphics/Tilesets/world_b.PNG", 512, 512, 14},
};

// B tile 2 blocks every direction; B tile 4 is drawn above characters.
test::VxAceTilesetSpec vxAceTileset()
{
    test::VxAceTilesetSpec tileset;
    tileset.tilesetNames = {"World_A1", "World_A2", "", "", "World_A5", "World_B", "", "", ""};
    tileset.flags[2] = 0x0f;
    tileset.flags[4] = 0x10;
    return tileset;
}

// B tiles on two layers, one above characters; A1's animated sea, A2 and A5 tiles; a cell that blocks;
// a shadow over (1, 1) and a region at (3, 2).
MapSpec vxAceVillage()
{
    return mapOf(4, 3, 4,
                 {{1, 1, 2048, 1536,   //
                   2816, 1, 2, 1,      //
                   1, 1, 1, 1},
                  {0, 3, 0, 0, 0, 0, 0, 4},
                  {},
                  {0, 0, 0, 0, 0, 0x0f, 0, 0, 0, 0, 0, 0x0500}},
                 1);
}

MapSpec vxAceCave()
{
    return mapOf(1, 1, 4, {{1}});
}

void writeVxAceGame(const fs::path &folder)
{
    writeText(folder / "Game.rvproj2", "RPGVXAce 1.02");
    writeBytes(folder / "Data/MapInfos.rvdata2",
               test::mapInfosFile(Maker::VxAce, {{1, "Village", 0, 1}, {2, "Cave", 1, 2}}));
    writeBytes(folder / "Data/Map001.rvdata2", test::mapFile(Maker::VxAce, vxAceVillage()));
    writeBytes(folder / "Data/Map002.rvdata2", test::mapFile(Maker::VxAce, vxAceCave()));
    writeBytes(folder / "Data/Tilesets.rvdata2", test::vxAceTilesetsFile({vxAceTileset()}));
    writeBytes(folder / "Data/System.rvdata2", test::systemFile(Maker::VxAce, 1, 0, 2));
    for (const VxAceSheet &sheet : VxAceSheets)
        writePicture(folder / sheet.file, sheet.width, sheet.height, sheet.salt);
}

// What is wrong with a game, and what the port still does: a message naming the file (and the map
// and cell), exit status 3, the other maps' boards written, none of the broken one's.
struct BadGame {
    const char *what;
    std::function<void(const fs::path &)> spoil;
    std::vector<std::string> messages;   // each a part of standard error; "<game>" stands for its folder
    std::vector<std::string> boards;     // the boards written
};

class CliProjectRgss : public CliFixture {
protected:
    // Every file the converter's own commands write of the project's pictures is in DEST/Tiles with
    // the same bytes, and DEST/Tiles holds nothing else but the composed tiles.
    void expectTilesAsConverted(const fs::path &destination, const std::vector<std::vector<std::string>> &commands,
                                const std::set<std::string> &composed)
    {
        const fs::path reference = path("reference");
        std::set<std::string> expected = composed;
        for (std::vector<std::string> command : commands) {
            command.insert(command.end(), {"--output-dir", reference.string()});
            const Outcome converted = run(command);
            ASSERT_EQ(converted.status, 0) << converted.err;
        }
        for (const std::string &name : entries(reference)) {
            expected.insert(name);
            EXPECT_EQ(test::fileBytes((destination / "Tiles" / name).string()), test::fileBytes((reference / name).string()))
                << name;
        }
        const std::vector<std::string> written = entries(destination / "Tiles");
        EXPECT_EQ(std::set<std::string>(written.begin(), written.end()), expected);
    }

    // Runs the port of `game` once `bad` has spoilt it, and checks what it tells and writes.
    void expectBadGame(const BadGame &bad, const fs::path &game, const fs::path &destination)
    {
        SCOPED_TRACE(bad.what);
        bad.spoil(game);
        const Outcome ran = run({"project", game.string(), "--output-dir", destination.string()});
        EXPECT_EQ(ran.status, 3);
        for (std::string message : bad.messages) {
            for (std::size_t at = message.find("<game>"); at != std::string::npos; at = message.find("<game>"))
                message.replace(at, 6, game.string());
            EXPECT_NE(ran.err.find(message), std::string::npos) << message << "\nin\n" << ran.err;
        }
        EXPECT_EQ(fs::exists(destination / "Boards") ? entries(destination / "Boards") : std::vector<std::string>{},
                  bad.boards);
        for (const std::string &board : bad.boards)
            EXPECT_NE(ran.out.find(board + ": "), std::string::npos) << ran.out;
    }
};

// Every look-up entry of a board resolves in the Tiles folder beside it.
void expectResolved(const fs::path &destination, const ReadBoard &board)
{
    for (std::size_t entry = 1; entry < board.lookUp.size(); ++entry)
        EXPECT_EQ(unresolved(destination / "Tiles", board.lookUp[entry]), "");
}

// Every vector is a solid line on `layer` along the edges of the cell (x, y), the one cell that blocks.
void expectVectorsAround(const ReadBoard &board, int layer, int x, int y)
{
    ASSERT_FALSE(board.vectors.empty());
    for (const ReadBoardVector &vector : board.vectors) {
        EXPECT_EQ(vector.layer, layer);
        EXPECT_EQ(vector.type, 1);
        for (const ReadBoardPoint &point : vector.points) {
            const bool onColumn = point.x == 32 * x || point.x == 32 * (x + 1);
            const bool onRow = point.y == 32 * y || point.y == 32 * (y + 1);
            const bool inside = point.x >= 32 * x && point.x <= 32 * (x + 1) && point.y >= 32 * y && point.y <= 32 * (y + 1);
            EXPECT_TRUE(inside && (onColumn || onRow)) << point.x << ", " << point.y;
        }
    }
}

TEST_F(CliProjectRgss, AnXpGameBecomesBoardsWhoseTilesAreTheConvertersOwn)
{
    const fs::path game = folder("Game");
    writeXpGame(game);
    const fs::path destination = path("rpgtk");

    const Outcome ran = run({"project", game.string(), "--output-dir", destination.string()});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "Map001.brd: Village, 4 x 3, 3 + 1 layers, 4 blocked edges, 2 composed tiles\n"
                       "Map002.brd: Cave, 1 x 1, 3 layers, 0 blocked edges, 0 composed tiles\n");
    EXPECT_EQ(ran.err, "Map001.brd: 2 events are not carried over\n");
    EXPECT_EQ(entries(destination / "Boards"), (std::vector<std::string>{"Map001.brd", "Map002.brd"}));

    // The tileset picture as `tiles` converts it, each autotile of sets as `convert --animate
    // --frame-ms 400` does; the single tile is composed, not converted.
    expectTilesAsConverted(destination,
                           {{"tiles", (game / Outside.file).string()},
                            {"convert", "--format", "xp", "--animate", "--frame-ms", "400",
                             (game / WaterPicture.file).string(), (game / FlowPicture.file).string()}},
                           {"tiles_Game-composed.tst", "tiles_Game-composed-1.tan"});

    const ReadBoard village = boardAt(destination / "Boards" / "Map001.brd");
    EXPECT_EQ(village.magic, "RPGTLKIT BOARD");
    EXPECT_EQ(village.width, 4);
    EXPECT_EQ(village.height, 3);
    EXPECT_EQ(village.layerCount, 4);
    expectResolved(destination, village);
    const auto named = [&](int x, int y, int layer) { return village.lookUp[std::size_t(village.cell(x, y, layer))]; };
    EXPECT_EQ(named(0, 0, 1), "tiles_Outside.tst1");
    EXPECT_EQ(named(1, 0, 1), "tiles_Outside.tst2");
    EXPECT_EQ(named(1, 0, 2), "tiles_Outside.tst6");
    // Shape 0 is variant 46, record 52; shape 5 of the animated autotile its variant 4 played.
    EXPECT_EQ(named(2, 0, 1), "autotiles_Water.tst52");
    EXPECT_EQ(named(3, 0, 1), "autotiles_Flow-f1-05.tan");
    // The tile above characters on layer 1 is drawn on layer 4, over the player's layer 3.
    EXPECT_EQ(named(3, 2, 4), "tiles_Outside.tst7");
    EXPECT_EQ(village.cell(3, 2, 1), 0);

    // The animated autotile's frames step every 400 ms: at speed 5, each frame twice.
    const AnimatedTileContents flow = animatedTileAt(destination / "Tiles" / "autotiles_Flow-f1-05.tan");
    ASSERT_TRUE(flow.valid) << flow.problemText;
    EXPECT_EQ(flow.speed, 5u);
    EXPECT_EQ(flow.references, (std::vector<std::string>{"autotiles_Flow-f1.tst5", "autotiles_Flow-f1.tst5",
                                                          "autotiles_Flow-f2.tst5", "autotiles_Flow-f2.tst5",
                                                          "autotiles_Flow-f3.tst5", "autotiles_Flow-f3.tst5"}));

    // Shape 47 is the autotile's own top-left tile, composed; the single tile plays its two tiles as
    // composed records, at the same 400 ms.
    const TilesetContents composed = readTileset((destination / "Tiles" / "tiles_Game-composed.tst").string());
    ASSERT_TRUE(composed.valid) << composed.problem;
    const auto [shape47Tileset, shape47] = recordOf(named(0, 1, 1));
    EXPECT_EQ(shape47Tileset, "tiles_Game-composed.tst");
    EXPECT_TRUE(recordShows(composed, shape47, pictureOf(WaterPicture), 0, 0));
    ASSERT_EQ(named(1, 1, 1), "tiles_Game-composed-1.tan");
    const AnimatedTileContents torch = animatedTileAt(destination / "Tiles" / "tiles_Game-composed-1.tan");
    ASSERT_TRUE(torch.valid) << torch.problemText;
    EXPECT_EQ(torch.speed, 5u);
    ASSERT_EQ(torch.references.size(), 4u);
    EXPECT_EQ(torch.references[0], torch.references[1]);
    EXPECT_EQ(torch.references[2], torch.references[3]);
    EXPECT_TRUE(recordShows(composed, recordOf(torch.references[0]).second, pictureOf(TorchPicture), 0, 0));
    EXPECT_TRUE(recordShows(composed, recordOf(torch.references[2]).second, pictureOf(TorchPicture), 32, 0));

    // The player starts on layer 3 at the start cell (0, 2); the cell that blocks is walled on layer 3.
    EXPECT_EQ(village.startX, 16);
    EXPECT_EQ(village.startY, 2 * 32 + 31);
    EXPECT_EQ(village.startLayer, 3);
    expectVectorsAround(village, 3, 2, 1);

    const ReadBoard cave = boardAt(destination / "Boards" / "Map002.brd");
    EXPECT_EQ(cave.layerCount, 3);
    EXPECT_EQ(cave.lookUp, (std::vector<std::string>{"", "tiles_Outside.tst1"}));
    EXPECT_TRUE(cave.vectors.empty());
    EXPECT_EQ(cave.startLayer, 0);
}

TEST_F(CliProjectRgss, AVxAceGameBecomesBoardsAsAnMvGameDoes)
{
    const fs::path game = folder("Game");
    writeVxAceGame(game);
    const fs::path destination = path("rpgtk");

    const Outcome ran = run({"project", game.string(), "--output-dir", destination.string()});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "Map001.brd: Village, 4 x 3, 4 + 2 layers, 4 blocked edges, 1 composed tile\n"
                       "Map002.brd: Cave, 1 x 1, 4 layers, 0 blocked edges, 0 composed tiles\n");
    // Flags of 0 let the vehicles go everywhere, which a board cannot hold either.
    EXPECT_EQ(ran.err, "Map001.brd: 1 event is not carried over\n"
                       "Map001.brd: 1 region on 1 cell is not carried over\n"
                       "Map001.brd: the boat's passage on 12 cells is not carried over\n"
                       "Map001.brd: the ship's passage on 12 cells is not carried over\n"
                       "Map001.brd: the airship's landing on 11 cells is not carried over\n"
                       "Map002.brd: the boat's passage on 1 cell is not carried over\n"
                       "Map002.brd: the ship's passage on 1 cell is not carried over\n"
                       "Map002.brd: the airship's landing on 1 cell is not carried over\n");
    EXPECT_EQ(entries(destination / "Boards"), (std::vector<std::string>{"Map001.brd", "Map002.brd"}));

    // The sheets as `convert --animate` and `tiles` convert VX Ace's, found in any case and of any
    // picture format the program reads.
    const auto sheet = [&](int i) { return (game / VxAceSheets[i].file).string(); };
    expectTilesAsConverted(destination,
                           {{"convert", "--format", "vx", "--animate", sheet(0), sheet(1)},
                            {"tiles", "--format", "vx", sheet(2), sheet(3)}},
                           {"tiles_Game-composed.tst"});

    const ReadBoard village = boardAt(destination / "Boards" / "Map001.brd");
    EXPECT_EQ(village.width, 4);
    EXPECT_EQ(village.height, 3);
    EXPECT_EQ(village.layerCount, 6);
    expectResolved(destination, village);
    const auto named = [&](int x, int y, int layer) { return village.lookUp[std::size_t(village.cell(x, y, layer))]; };
    EXPECT_EQ(named(0, 0, 1), "tiles_world_b.tst2");
    EXPECT_EQ(named(1, 0, 2), "tiles_world_b.tst4");
    EXPECT_EQ(named(2, 0, 1), "autotiles_World_A1-f1-52.tan");
    EXPECT_EQ(named(3, 0, 1), "tiles_World_A5.tst1");
    EXPECT_EQ(named(0, 1, 1), "autotiles_World_A2-f1.tst52");
    // The shadowed cell is one composed tile; the star on layer 2 is drawn on layer 6.
    EXPECT_TRUE(named(1, 1, 1).starts_with("tiles_Game-composed.tst")) << named(1, 1, 1);
    EXPECT_EQ(village.cell(1, 1, 2), 0);
    EXPECT_EQ(named(3, 1, 6), "tiles_world_b.tst5");
    EXPECT_EQ(village.cell(3, 1, 2), 0);
    EXPECT_EQ(village.startX, 16);
    EXPECT_EQ(village.startY, 2 * 32 + 31);
    EXPECT_EQ(village.startLayer, 4);
    expectVectorsAround(village, 4, 2, 1);

    const ReadBoard cave = boardAt(destination / "Boards" / "Map002.brd");
    EXPECT_EQ(cave.layerCount, 4);
    EXPECT_EQ(cave.lookUp, (std::vector<std::string>{"", "tiles_world_b.tst2"}));
    EXPECT_EQ(cave.startLayer, 0);
}

std::vector<std::uint8_t> cutShort(std::vector<std::uint8_t> bytes)
{
    bytes.resize(bytes.size() / 2);
    return bytes;
}

std::vector<std::uint8_t> ofVersion(std::vector<std::uint8_t> bytes, std::uint8_t minor)
{
    bytes.at(1) = minor;
    return bytes;
}

// A map whose Table holds fewer cells than it says.
MapSpec shortTable(MapSpec map)
{
    map.data.pop_back();
    return map;
}

MapSpec ofTileset(MapSpec map, int tilesetId)
{
    map.tilesetId = tilesetId;
    return map;
}

TEST_F(CliProjectRgss, AnXpGamesBadInputIsToldOfAndTheOtherMapsArePorted)
{
    const auto file = [](const char *relative, std::vector<std::uint8_t> bytes) {
        return [relative, bytes](const fs::path &game) { writeBytes(game / relative, bytes); };
    };
    const std::vector<std::uint8_t> cave = test::mapFile(Maker::Xp, xpCave());
    const BadGame cases[] = {
        {"a map file cut short", file("Data/Map002.rxdata", cutShort(cave)),
         {"<game>/Data/Map002.rxdata: byte "}, {"Map001.brd"}},
        {"a map file of another Marshal version", file("Data/Map002.rxdata", ofVersion(cave, 9)),
         {"<game>/Data/Map002.rxdata: byte 1: Marshal version 4.9, where 4.8 is read\n"}, {"Map001.brd"}},
        {"a map file of another class", file("Data/Map002.rxdata", test::systemFile(Maker::Xp, 1, 0, 0)),
         {"<game>/Data/Map002.rxdata: byte 2: the map is an RPG::System, not an RPG::Map\n"}, {"Map001.brd"}},
        {"a map whose Table is of the wrong length", file("Data/Map002.rxdata", test::mapFile(Maker::Xp, shortTable(xpCave()))),
         {"<game>/Data/Map002.rxdata: byte ", ": RPG::Map's @data: a Table of 1 x 1 x 3 cells says it holds 2\n"}, {"Map001.brd"}},
        {"a missing map file", [](const fs::path &game) { fs::remove(game / "Data/Map002.rxdata"); },
         {"<game>/Data/Map002.rxdata: cannot be read (No such file or directory)\n"}, {"Map001.brd"}},
        {"a tile id past the tileset", file("Data/Map002.rxdata", test::mapFile(Maker::Xp, mapOf(1, 1, 3, {{T(20)}}))),
         {"<game>/Data/Map002.rxdata: map 2, cell (0, 0) on layer 1: tile id 404 is past the ids of tileset 1 (Grass), "
          "which end at 399\n"},
         {"Map001.brd"}},
        {"a map of a tileset that is not there", file("Data/Map002.rxdata", test::mapFile(Maker::Xp, ofTileset(xpCave(), 7))),
         {"<game>/Data/Map002.rxdata: map 2: its tileset 7 is not in Data/Tilesets.rxdata\n"}, {"Map001.brd"}},
        {"a missing autotile picture that map 1 draws from",
         [](const fs::path &game) { fs::remove(game / FlowPicture.file); },
         {"<game>/Graphics/Autotiles/Flow: no picture of this name (.png, .jpg, .jpeg or .bmp) is in the project's "
          "folder (a picture of the RPG Maker runtime package must be copied into it)\n",
          "<game>/Data/Map001.rxdata: map 1: 1 tile draws from Graphics/Autotiles/Flow, which could not be taken in "
          "(the first at (3, 0) on layer 1)\n"},
         {"Map002.brd"}},
        {"an autotile picture of no autotile's size",
         [](const fs::path &game) { writePicture(game / WaterPicture.file, 64, 48, 9); },
         {"<game>/Graphics/Autotiles/Water.png: a 64x48 picture is no RPG Maker XP autotile, which is 128 high and a "
          "multiple of 96 wide, or a single tile 32 high and a multiple of 32 wide\n"},
         {"Map002.brd"}},
        {"a tileset picture both maps draw from, of no tileset picture's size",
         [](const fs::path &game) { writePicture(game / Outside.file, 300, 64, 9); },
         {"<game>/Graphics/Tilesets/Outside.png: a 300x64 picture is no RPG Maker XP tile sheet"}, {}},
        {"tilesets of another class", file("Data/Tilesets.rxdata", test::systemFile(Maker::Xp, 1, 0, 0)),
         {"<game>/Data/Tilesets.rxdata: byte "}, {}},
        {"no map tree", [](const fs::path &game) { fs::remove(game / "Data/MapInfos.rxdata"); },
         {"<game>/Data/MapInfos.rxdata: cannot be read (No such file or directory)\n"}, {}},
        {"a system of another class, so no start", file("Data/System.rxdata", cave),
         {"<game>/Data/System.rxdata: byte 2: System is an RPG::Map, not an RPG::System\n"}, {"Map001.brd", "Map002.brd"}},
        {"a second tileset picture whose files are named as the first's",
         [](const fs::path &game) {
             test::XpTilesetSpec town = xpTileset();
             town.tilesetName = "Town/Outside";
             writeBytes(game / "Data/Tilesets.rxdata", test::xpTilesetsFile({xpTileset(), town}));
             writePicture(game / "Graphics/Tilesets/Town/Outside.png", 256, 64, 9);
             writeBytes(game / "Data/Map002.rxdata", test::mapFile(Maker::Xp, ofTileset(xpCave(), 2)));
         },
         {"<game>/Graphics/Tilesets/Town/Outside.png: its files are named as those of "
          "<game>/Graphics/Tilesets/Outside.png, which are written once; give one of the pictures another name\n",
          "<game>/Data/Map002.rxdata: Map002.brd is not written: the tiles of <game>/Graphics/Tilesets/Town/Outside.png "
          "were not written\n"},
         {"Map001.brd"}},
        {"an autotile's name that leads out of its folder",
         file("Data/Tilesets.rxdata",
              test::xpTilesetsFile({[] {
                  test::XpTilesetSpec tileset = xpTileset();
                  tileset.autotileNames[1] = "../Tilesets/Outside";
                  return tileset;
              }()})),
         {"<game>/Data/Tilesets.rxdata: tileset 1 (Grass): autotile 2 \"../Tilesets/Outside\" leads out of "
          "Graphics/Autotiles; it is left out\n",
          "<game>/Data/Map001.rxdata: map 1, cell (3, 0) on layer 1: tile id 101 is on autotile 2, which tileset 1 "
          "(Grass) leaves without a picture\n"},
         {"Map002.brd"}},
    };
    for (const BadGame &bad : cases) {
        const fs::path game = folder("Game" + std::to_string(&bad - cases));
        writeXpGame(game);
        expectBadGame(bad, game, path("rpgtk" + std::to_string(&bad - cases)));
    }
}

TEST_F(CliProjectRgss, AVxAceGamesBadInputIsToldOfAndTheOtherMapsArePorted)
{
    const auto file = [](const char *relative, std::vector<std::uint8_t> bytes) {
        return [relative, bytes](const fs::path &game) { writeBytes(game / relative, bytes); };
    };
    const std::vector<std::uint8_t> cave = test::mapFile(Maker::VxAce, vxAceCave());
    const BadGame cases[] = {
        {"a map file cut short", file("Data/Map002.rvdata2", cutShort(cave)),
         {"<game>/Data/Map002.rvdata2: byte "}, {"Map001.brd"}},
        {"a map file of another Marshal version", file("Data/Map002.rvdata2", ofVersion(cave, 7)),
         {"<game>/Data/Map002.rvdata2: byte 1: Marshal version 4.7, where 4.8 is read\n"}, {"Map001.brd"}},
        {"a map file of another class",
         file("Data/Map002.rvdata2", test::mapInfosFile(Maker::VxAce, {{1, "Village", 0, 1}})),
         {"<game>/Data/Map002.rvdata2: byte 2: the map is a Hash, not an RPG::Map\n"}, {"Map001.brd"}},
        {"a map whose Table is of the wrong length",
         file("Data/Map002.rvdata2", test::mapFile(Maker::VxAce, shortTable(vxAceCave()))),
         {"<game>/Data/Map002.rvdata2: byte ", ": RPG::Map's @data: a Table of 1 x 1 x 4 cells says it holds 3\n"}, {"Map001.brd"}},
        {"a tile id past the tileset", file("Data/Map002.rvdata2", test::mapFile(Maker::VxAce, mapOf(1, 1, 4, {{9000}}))),
         {"<game>/Data/Map002.rvdata2: map 2, cell (0, 0) on layer 1: tile id 9000 names no sheet's tile\n"}, {"Map001.brd"}},
        {"a map of a tileset that is not there",
         file("Data/Map002.rvdata2", test::mapFile(Maker::VxAce, ofTileset(vxAceCave(), 3))),
         {"<game>/Data/Map002.rvdata2: map 2: its tileset 3 is not in Data/Tilesets.rvdata2\n"}, {"Map001.brd"}},
        {"a missing sheet picture that map 1 draws from",
         [](const fs::path &game) { fs::remove(game / VxAceSheets[0].file); },
         {"<game>/Graphics/Tilesets/World_A1: no picture of this name (.png, .jpg, .jpeg or .bmp) is in the "
          "project's folder (a picture of the RPG Maker runtime package must be copied into it)\n",
          "<game>/Data/Map001.rvdata2: "},
         {"Map002.brd"}},
        {"a sheet of the wrong size for its slot",
         [](const fs::path &game) { writePicture(game / VxAceSheets[1].file, 512, 256, 9); },
         {"<game>/Graphics/Tilesets/World_A2.png: "}, {"Map002.brd"}},
        {"tilesets of another class", file("Data/Tilesets.rvdata2", cave),
         {"<game>/Data/Tilesets.rvdata2: byte 2: Tilesets is an RPG::Map, not an Array of tilesets\n"}, {}},
        {"a missing system, so no start", [](const fs::path &game) { fs::remove(game / "Data/System.rvdata2"); },
         {"<game>/Data/System.rvdata2: cannot be read (No such file or directory)\n"}, {"Map001.brd", "Map002.brd"}},
        {"a sheet's name that leads out of its folder",
         file("Data/Tilesets.rvdata2",
              test::vxAceTilesetsFile({[] {
                  test::VxAceTilesetSpec tileset = vxAceTileset();
                  tileset.tilesetNames[0] = "/elsewhere/World_A1";
                  return tileset;
              }()})),
         {"<game>/Data/Tilesets.rvdata2: tileset 1 (Field): the A1 sheet \"/elsewhere/World_A1\" leads out of "
          "Graphics/Tilesets; it is left out\n",
          "<game>/Data/Map001.rvdata2: map 1, cell (2, 0) on layer 1: tile id 2048 is on the A1 sheet, which tileset 1 "
          "(Field) leaves empty\n"},
         {"Map002.brd"}},
    };
    for (const BadGame &bad : cases) {
        const fs::path game = folder("Game" + std::to_string(&bad - cases));
        writeVxAceGame(game);
        expectBadGame(bad, game, path("rpgtk" + std::to_string(&bad - cases)));
    }
}

// A board is written only when the files of every picture whose tiles it names are: not when an
// autotile's cannot be, but when it draws that autotile only in shape 47, which is composed.
TEST_F(CliProjectRgss, ABoardWhoseTilesCannotBeWrittenIsNotWritten)
{
    const fs::path game = folder("Game");
    writeXpGame(game);
    writeBytes(game / "Data/Map002.rxdata", test::mapFile(Maker::Xp, mapOf(1, 1, 3, {{Water(47)}})));
    const fs::path destination = path("rpgtk");
    fs::create_directories(destination / "Tiles" / "autotiles_Water.tst");
    const Outcome ran = run({"project", game.string(), "--output-dir", destination.string()});
    EXPECT_EQ(ran.status, 3);
    EXPECT_NE(ran.err.find(game.string() + "/Data/Map001.rxdata: Map001.brd is not written: the tiles of " + game.string()
                           + "/Graphics/Autotiles/Water.png were not written\n"),
              std::string::npos)
        << ran.err;
    EXPECT_EQ(ran.out, "Map002.brd: Cave, 1 x 1, 3 layers, 0 blocked edges, 1 composed tile\n");
    EXPECT_EQ(entries(destination / "Boards"), (std::vector<std::string>{"Map002.brd"}));
    expectResolved(destination, boardAt(destination / "Boards" / "Map002.brd"));
}

// Tilesets that name one picture in two cases of its letters name the same file, taken in and
// converted once.
TEST_F(CliProjectRgss, APictureNamedInAnotherCaseIsTakenInOnce)
{
    const fs::path game = folder("Game");
    writeXpGame(game);
    test::XpTilesetSpec shouting = xpTileset();
    shouting.tilesetName = "OUTSIDE";
    shouting.autotileNames[0] = "water";
    writeBytes(game / "Data/Tilesets.rxdata", test::xpTilesetsFile({xpTileset(), shouting}));
    writeBytes(game / "Data/Map002.rxdata", test::mapFile(Maker::Xp, ofTileset(mapOf(2, 1, 3, {{T(0), Water(0)}}), 2)));
    const fs::path destination = path("rpgtk");
    const Outcome ran = run({"project", game.string(), "--output-dir", destination.string()});
    EXPECT_EQ(ran.status, 0) << ran.err;
    const ReadBoard cave = boardAt(destination / "Boards" / "Map002.brd");
    EXPECT_EQ(cave.lookUp, (std::vector<std::string>{"", "tiles_Outside.tst1", "autotiles_Water.tst52"}));
    const std::vector<std::string> tiles = entries(destination / "Tiles");
    EXPECT_EQ(std::count_if(tiles.begin(), tiles.end(), [](const std::string &name) { return name.starts_with("tiles_Outside"); }),
              1);
}

// The board of the start map holds the start; without the system no board does, and the others are
// the same.
TEST_F(CliProjectRgss, WithoutTheSystemTheBoardsHaveNoStart)
{
    const fs::path game = folder("Game");
    writeXpGame(game);
    fs::remove(game / "Data/System.rxdata");
    const Outcome ran = run({"project", game.string(), "--output-dir", path("rpgtk").string()});
    EXPECT_EQ(ran.status, 3);
    EXPECT_EQ(boardAt(path("rpgtk") / "Boards" / "Map001.brd").startLayer, 0);
}

TEST_F(CliProjectRgss, TheGenerationIsToldFromTheFolderOrGiven)
{
    // The data alone, its folder and files in other cases, as a game made on Windows may hold them.
    const fs::path xp = folder("Xp");
    writeXpGame(xp);
    fs::remove(xp / "Game.rxproj");
    fs::rename(xp / "Data/Map001.rxdata", xp / "Data/MAP001.RXDATA");
    fs::rename(xp / "Data", xp / "data");
    fs::rename(xp / "Graphics/Autotiles", xp / "Graphics/autotiles");
    const Outcome told = run({"project", xp.string(), "--output-dir", path("xp-out").string()});
    EXPECT_EQ(told.status, 0) << told.err;
    EXPECT_EQ(entries(path("xp-out") / "Boards"), (std::vector<std::string>{"Map001.brd", "Map002.brd"}));

    // Both generations in one folder: told of, and ported as --format says.
    const fs::path both = folder("Both");
    writeXpGame(both);
    writeVxAceGame(both);
    const Outcome untold = run({"project", both.string(), "--output-dir", path("both").string()});
    EXPECT_EQ(untold.status, 3);
    EXPECT_EQ(untold.err, both.string() + ": the folder holds Game.rxproj and Game.rvproj2; say which generation it "
                                          "is with --format\n");
    EXPECT_FALSE(fs::exists(path("both")));
    for (const auto &[format, layers] : {std::pair{"xp", 3}, std::pair{"vxace", 4}}) {
        SCOPED_TRACE(format);
        const fs::path destination = path(std::string("both-") + format);
        const Outcome given = run({"project", "--format", format, both.string(), "--output-dir", destination.string()});
        EXPECT_EQ(given.status, 0) << given.err;
        EXPECT_EQ(boardAt(destination / "Boards" / "Map002.brd").layerCount, layers);
    }

    // A generation the folder does not hold is read as that one, and its files are missing.
    const fs::path vxAce = folder("VxAce");
    writeVxAceGame(vxAce);
    const Outcome missing = run({"project", "--format", "xp", vxAce.string(), "--output-dir", path("missing").string()});
    EXPECT_EQ(missing.status, 3);
    EXPECT_NE(missing.err.find(vxAce.string() + "/Data/MapInfos.rxdata: cannot be read (No such file or directory)\n"),
              std::string::npos)
        << missing.err;
}

} // namespace
} // namespace tessaroll::clitest
