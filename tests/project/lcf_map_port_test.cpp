// The port of an RPG Maker 2000/2003 map to a board: maps written with the tests' LCF writer and read
// back, drawn from a chipset whose pixels name their positions; the boards read back through the
// tests' board reader and drawn from the pictures their references show, cell by cell, against
// EasyRPG Player's drawing and passage as easyrpg_reference.h reads them.
#include "project/lcf_map_port.h"

#include "project/lcf_files.h"
#include "support/board_reader.h"
#include "support/pictures.h"
#include "tileset/board_file.h"

#include "easyrpg_reference.h"
#include "lcf_port_fixture.h"
#include "lcf_writer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

// The passage of the tests' chipsets: each kind of tile with the star, the square, some directions
// or none, and counters.
std::vector<std::uint8_t> lowerPassage()
{
    std::vector<std::uint8_t> passage(162, 0x0F);
    passage[1] = 0x1F;     // the second water, drawn above the characters
    passage[2] = 0x00;     // the deep water: no way in or out
    passage[4] = 0x2F;     // C2, squared
    passage[7] = 0x2F;     // D2, squared: open along its upper edge
    passage[8] = 0x1F;     // D3, a star
    passage[9] = 0x00;     // D4
    passage[10] = 0x0A;    // D5: up and left only
    passage[18 + 1] = 0x1F;    // lower tile 1, a star
    passage[18 + 2] = 0x2F;    // lower tile 2, squared
    passage[18 + 3] = 0x00;
    passage[18 + 4] = 0x01;    // down only
    passage[18 + 5] = 0x06;    // left and right only
    passage[18 + 120] = 0x1F;  // a star whose top half is see-through
    return passage;
}

std::vector<std::uint8_t> upperPassage()
{
    std::vector<std::uint8_t> passage(144, 0x0F);
    passage[0] = 0x1F;     // the eraser, a star as the editors make it, so that the lower tile decides
    passage[1] = 0x1F;
    passage[2] = 0x00;
    passage[3] = 0x5F;     // a star and a counter
    passage[4] = 0x4F;     // a counter
    passage[5] = 0x1E;     // a star that does not let the player go down
    passage[6] = 0x09;     // up and down only
    passage[143] = 0x1F;
    return passage;
}

// Chipset 1 plays its waters 1, 2, 3, 2 for 400 ms each (type 0, slow); chipset 2 draws the same
// picture and plays them 1, 2, 3 for 200 ms each (type 1, fast).
std::vector<TestChipset> testChipsets()
{
    TestChipset slow{"Slow", "Chips", lowerPassage(), upperPassage(), 0, 0};
    TestChipset fast{"Fast", "Chips", lowerPassage(), upperPassage(), 1, 1};
    return {slow, fast};
}

const LcfDatabase &testDatabase()
{
    static const LcfDatabase database = readLcfDatabase(databaseFile(testChipsets()), "RPG_RT.ldb");
    return database;
}

using Cell = std::pair<int, int>;   // lower id, upper id

// A map `width` cells wide of the cells in order, row by row, the rest lower tile 0 under the eraser;
// written by the tests' writer and read back.
LcfMap mapOfCells(int width, const std::vector<Cell> &cells, int chipsetId = 1, int height = 0)
{
    if (height == 0)
        height = (int(cells.size()) + width - 1) / width;
    TestMap map = filledMap(width, height, 5000, 10000);
    map.chipsetId = chipsetId;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        map.lower[i] = std::uint16_t(cells[i].first);
        map.upper[i] = std::uint16_t(cells[i].second);
    }
    return readLcfMap(mapFile(map), "Map0001.lmu");
}

// Every kind of cell: each water of every shape, shores of every quarter, the animated tiles, the
// ground autotiles of every shape, every lower tile, every upper tile over tiles of each kind, stars
// and squares below and above.
std::vector<Cell> everyKindOfCell()
{
    std::vector<Cell> cells;
    for (int block = 0; block < 3; ++block)
        for (int a = 0; a < 47; ++a)
            cells.push_back({1000 * block + a, 10000});
    for (int block = 0; block < 3; ++block) {
        for (int b = 1; b < 16; ++b) {
            for (const int a : {0, 1, 5, 16, 20, 24, 28, 33, 34, 42, 46})
                cells.push_back({1000 * block + 50 * b + a, 10000});
        }
        for (int a = 0; a < 47; ++a)
            cells.push_back({1000 * block + 50 * 9 + a, 10000});
    }
    for (const int id : {3000, 3001, 3050, 3099, 3100, 3149})
        cells.push_back({id, 10000});
    for (int k = 0; k < 12; ++k)
        for (int s = 0; s < 50; ++s)
            cells.push_back({4000 + 50 * k + s, 10000});
    for (int n = 0; n < 144; ++n)
        cells.push_back({5000 + n, 10000});
    const int under[] = {5000, 5001, 5002, 5120, 5121, 1005, 2000, 157, 3050, 4100, 4050 + 21};
    for (int n = 0; n < 144; ++n)
        cells.push_back({under[std::size_t(n) % std::size(under)], 10000 + n});
    return cells;
}

struct Ported {
    FixtureChipsetSheets sheets;
    FixtureLcfNames names;
    ComposedTiles composed;
    MapPort port;
    ReadBoard board;

    Ported(const LcfMap &map, const LcfStart &start = {}, int mapId = 1)
    {
        sheets.add("Chips", fixtureChipsetPicture());
        port = portLcfMap(mapId, map, testDatabase(), start, "Map0001.lmu", sheets, names, composed);
        if (port.board)
            board = readBoard(encodeBoard(*port.board));
    }
};

// The unit edges of the board's vectors on a layer, each as the cell to its left or above it and
// whether it is the side below that cell; one of a vector that is not on the grid's lines fails.
std::set<std::tuple<int, int, bool>> vectorEdges(const ReadBoard &board, int layer)
{
    std::set<std::tuple<int, int, bool>> edges;
    for (const ReadBoardVector &vector : board.vectors) {
        EXPECT_EQ(vector.layer, layer);
        EXPECT_EQ(vector.type, 1);   // solid
        for (std::size_t i = 0; i + 1 < vector.points.size(); ++i) {
            const ReadBoardPoint from = vector.points[i], to = vector.points[i + 1];
            if (from.y == to.y && from.y % 32 == 0) {
                for (int x = std::min(from.x, to.x); x < std::max(from.x, to.x); x += 32)
                    edges.insert({x / 32, from.y / 32 - 1, true});
            } else if (from.x == to.x && from.x % 32 == 0) {
                for (int y = std::min(from.y, to.y); y < std::max(from.y, to.y); y += 32)
                    edges.insert({from.x / 32 - 1, y / 32, false});
            } else {
                ADD_FAILURE() << "a vector off the grid";
            }
        }
    }
    return edges;
}

// Every cell of the board, drawn from the converted and composed tiles its entries name as the engine
// draws its layers, shows what the runtime draws at every 100 ms of a round of all its animations;
// every edge the player cannot cross, and no other, has a solid vector on layer 2. For both timings
// of the waters.
TEST(LcfMapPort, TheBoardLooksAndBlocksAsTheRuntimeDrawsAndWalksTheMap)
{
    const std::vector<Cell> cells = everyKindOfCell();
    for (const int chipsetId : {1, 2}) {
        const LcfMap map = mapOfCells(40, cells, chipsetId);
        Ported ported(map);
        ASSERT_TRUE(ported.port.board) << testing::PrintToString(ported.port.problems.lines());
        EXPECT_TRUE(ported.port.problems.empty());
        EXPECT_EQ(ported.board.layerCount, 4);
        EXPECT_EQ(ported.board.width, 40);
        LcfBoardPictures pictures(ported.sheets, ported.names, ported.composed);
        const EasyRpgTilemap runtime(ported.sheets.chipset("Chips"), *testDatabase().chipset(chipsetId));
        for (int y = 0; y < map.height; ++y) {
            for (int x = 0; x < map.width; ++x) {
                const int lower = map.lowerTile(x, y), upper = map.upperTile(x, y);
                const int rounds = lower < 4000 ? 24 : 1;   // the waters and C1-C3 animate
                for (int step = 0; step < rounds; ++step) {
                    const int milliseconds = 100 * step;
                    const std::uint32_t frames = std::uint32_t(milliseconds * 60 / 1000);
                    if (!(pictures.cell(ported.board, x, y, milliseconds)
                          == doubledTile(runtime.shownCell(lower, upper, frames)))) {
                        ADD_FAILURE() << "chipset " << chipsetId << ", cell (" << x << ", " << y << "), tiles " << lower
                                      << " and " << upper << " at " << milliseconds
                                      << " ms: " << describedCell(ported.board, ported.names, x, y);
                        break;
                    }
                }
            }
        }

        std::set<std::tuple<int, int, bool>> blocked;
        for (int y = 0; y < map.height; ++y) {
            for (int x = 0; x < map.width; ++x) {
                if (x + 1 < map.width) {
                    EXPECT_EQ(runtime.canStep(map, x, y, 1, 0), runtime.canStep(map, x + 1, y, -1, 0));
                    if (!runtime.canStep(map, x, y, 1, 0))
                        blocked.insert({x, y, false});
                }
                if (y + 1 < map.height && !runtime.canStep(map, x, y, 0, 1))
                    blocked.insert({x, y, true});
            }
        }
        EXPECT_EQ(vectorEdges(ported.board, LcfPlayerLayer), blocked) << "chipset " << chipsetId;
        EXPECT_EQ(ported.port.blockedEdges, blocked.size());
        EXPECT_GT(blocked.size(), 100u);
    }
}

// Each tile on its layer, those drawn above the characters two layers up; a water names its variant's
// animated tile (with its timing), a ground autotile its variant of the set that holds it, the lower,
// upper and animated tiles their records and animated tiles; shores and shape 49 are composed; a tile
// that draws nothing names none.
TEST(LcfMapPort, EachTileIsOnItsLayerAndNamesItsTile)
{
    const struct {
        Cell cell;
        const char *layers;
    } cases[] = {
        {{0, 10000}, "L1 autotiles_Chips-pingpong400-f1-52.tan"},
        {{1046, 10000}, "L3 autotiles_Chips-pingpong400-f4-51.tan"},
        {{2005, 10002}, "L1 autotiles_Chips-pingpong400-f19-05.tan, L2 tiles_Chips-upper.tst3"},
        {{2157, 10000}, "L1 composed animation"},
        {{50 * 15, 10000}, "L1 composed animation"},
        {{3000, 10000}, "L1 tiles_Chips-animated-1.tan"},
        {{3050, 10000}, "L3 tiles_Chips-animated-2.tan"},
        {{3149, 10000}, "L1 tiles_Chips-animated-3.tan"},
        {{4000, 10000}, "L1 autotiles_Chips-f11.tst52"},
        {{4050 + 20, 10000}, "L3 autotiles_Chips-f12.tst22"},
        {{4101, 10000}, "L3 autotiles_Chips-f15.tst1"},
        {{4200 + 47, 10000}, "L1 autotiles_Chips-f7.tst52"},
        {{4200 + 48, 10000}, "L1 autotiles_Chips-f7.tst52"},
        {{4049, 10000}, "L1 composed"},
        {{4500 + 46, 10000}, "L1 autotiles_Chips-f17.tst51"},
        {{4550 + 3, 10000}, ""},
        {{4550 + 49, 10000}, ""},
        {{5000, 10001}, "L1 tiles_Chips-lower.tst1, L4 tiles_Chips-upper.tst2"},
        {{5001, 10001}, "L3 tiles_Chips-lower.tst2, L4 tiles_Chips-upper.tst2"},
        {{5002, 10000}, "L3 tiles_Chips-lower.tst3"},
        {{5120, 10004}, "L2 tiles_Chips-upper.tst5, L3 tiles_Chips-lower.tst121"},
        {{5143, 10143}, ""},
        {{5095, 10100}, "L1 tiles_Chips-lower.tst96, L2 tiles_Chips-upper.tst101"},
    };
    std::vector<Cell> cells;
    for (const auto &c : cases)
        cells.push_back(c.cell);
    Ported ported(mapOfCells(int(cells.size()), cells));
    ASSERT_TRUE(ported.port.board) << testing::PrintToString(ported.port.problems.lines());
    EXPECT_EQ(ported.board.layerCount, 4);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(describedCell(ported.board, ported.names, int(i), 0), cases[i].layers)
            << "tiles " << cases[i].cell.first << " and " << cases[i].cell.second;
    EXPECT_EQ(ported.port.composedTiles, 3);
    // The board names no tile that draws nothing: not the eraser.
    for (const std::string &entry : ported.port.board->lookUp())
        EXPECT_NE(entry, "tiles_Chips-upper.tst1");
}

// A shore's frames are the runtime's quarters of each water step, composed once, in the order and for
// the time that the waters of its chipset play theirs: 1, 2, 3, 2 for 400 ms (speed 5, each frame
// twice), or 1, 2, 3 for 200 ms; the two timings share the records and make two animations.
TEST(LcfMapPort, ShoresAreComposedFromTheRuntimesQuartersInStepWithTheWaters)
{
    FixtureChipsetSheets sheets;
    sheets.add("Chips", fixtureChipsetPicture());
    FixtureLcfNames names;
    ComposedTiles composed;
    const struct {
        int chipsetId;
        int tileId;
        std::vector<int> steps;
    } cases[] = {
        {1, 157, {0, 0, 1, 1, 2, 2, 1, 1}},
        {2, 157, {0, 1, 2}},
        {1, 2000 + 50 * 6 + 33, {0, 0, 1, 1, 2, 2, 1, 1}},
        {2, 1000 + 50 * 15, {0, 1, 2}},
    };
    for (const auto &c : cases) {
        const MapPort port = portLcfMap(1, mapOfCells(1, {{c.tileId, 10000}}, c.chipsetId), testDatabase(), {},
                                        "Map0001.lmu", sheets, names, composed);
        ASSERT_TRUE(port.board) << c.tileId;
        const std::string &entry = port.board->lookUp().at(0);
        const std::optional<NamedLcfTile> named = names.named(entry);
        ASSERT_TRUE(named && named->kind == NamedLcfTile::Kind::ComposedAnimation) << entry;
        const ComposedAnimation &animation = composed.animations().at(std::size_t(named->index));
        EXPECT_EQ(animation.speed, 5) << c.tileId;
        ASSERT_EQ(animation.records.size(), c.steps.size()) << c.tileId;
        const EasyRpgTilemap runtime(sheets.chipset("Chips"), *testDatabase().chipset(c.chipsetId));
        const std::uint32_t framesPerStep = c.chipsetId == 1 ? 24 : 12;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Raster drawn = doubledTile(runtime.lowerTile(c.tileId, framesPerStep * std::uint32_t(c.steps[i])));
            EXPECT_TRUE(composed.records().at(std::size_t(animation.records[i])) == drawn)
                << c.tileId << " frame " << i;
        }
    }
    EXPECT_EQ(composed.animations().size(), 4u);
    EXPECT_EQ(composed.records().size(), 9u);
}

TEST(LcfMapPort, TheSummaryLineCountsTheBoard)
{
    const struct {
        std::vector<Cell> cells;
        const char *line;
    } cases[] = {
        {{{5000, 10000}, {5003, 10000}, {5000, 10000}},
         "Map0003.brd: Hall, 3 x 1, 2 layers, 2 blocked edges, 0 composed tiles"},
        {{{5001, 10000}, {2157, 10000}}, "Map0003.brd: Hall, 2 x 1, 2 + 1 layers, 1 blocked edge, 1 composed tile"},
        {{{5000, 10001}}, "Map0003.brd: Hall, 1 x 1, 2 + 2 layers, 0 blocked edges, 0 composed tiles"},
        {{{157, 10000}, {4049, 10000}, {157, 10000}, {207, 10000}},
         "Map0003.brd: Hall, 4 x 1, 2 layers, 0 blocked edges, 3 composed tiles"},
    };
    for (const auto &c : cases) {
        Ported ported(mapOfCells(int(c.cells.size()), c.cells), {}, 3);
        ASSERT_TRUE(ported.port.board) << c.line;
        EXPECT_EQ(portSummaryLine(lcfBoardFileName(3), "Hall", ported.port), c.line);
    }
    EXPECT_EQ(lcfBoardFileName(12), "Map0012.brd");
    EXPECT_EQ(lcfBoardFileName(1234), "Map1234.brd");
}

TEST(LcfMapPort, WhatTheBoardCannotHoldIsToldLineByLine)
{
    TestMap written = filledMap(3, 2);
    written.upper = {10003, 10000, 10004, 10000, 10001, 10000};
    written.events = {TestEvent{1, "EV0001", 0, 0}, TestEvent{2, "EV0002", 2, 1}};
    written.parallaxName = "Sky";
    written.scrollType = 3;
    Ported ported(readLcfMap(mapFile(written), "Map0002.lmu"), {}, 2);
    ASSERT_TRUE(ported.port.board);
    EXPECT_EQ(portLeftOutLines(lcfBoardFileName(2), ported.port), (std::vector<std::string>{
        "Map0002.brd: 2 events are not carried over",
        "Map0002.brd: the parallax \"Sky\" is not carried over",
        "Map0002.brd: counters on 2 cells are not carried over",
        "Map0002.brd: the map's horizontal and vertical looping is not carried over",
    }));

    TestMap plain = filledMap(2, 1);
    plain.scrollType = 2;
    Ported few(readLcfMap(mapFile(plain), "Map0003.lmu"), {}, 3);
    EXPECT_EQ(portLeftOutLines(lcfBoardFileName(3), few.port), (std::vector<std::string>{
        "Map0003.brd: the map's horizontal looping is not carried over",
    }));
    Ported none(mapOfCells(2, {}, 1, 1));
    EXPECT_TRUE(portLeftOutLines(lcfBoardFileName(1), none.port).empty());
}

// The player starts on layer 2 of the start map's board, its base point in the start cell, and on no
// other board.
TEST(LcfMapPort, ThePlayerStartsOnLayer2OfTheStartMap)
{
    const LcfMap map = mapOfCells(4, {}, 1, 3);
    Ported start(map, LcfStart{7, 2, 1}, 7);
    ASSERT_TRUE(start.port.board);
    EXPECT_EQ(start.board.startX, 2 * 32 + 16);
    EXPECT_EQ(start.board.startY, 1 * 32 + 31);
    EXPECT_EQ(start.board.startLayer, 2);

    Ported elsewhere(map, LcfStart{7, 2, 1}, 6);
    ASSERT_TRUE(elsewhere.port.board);
    EXPECT_FALSE(elsewhere.port.board->start());
    EXPECT_EQ(elsewhere.board.startLayer, 0);
}

// A map read otherwise than from a file, with what the reader refuses.
LcfMap mapInCode(int width, int height, std::vector<std::uint16_t> lower, std::vector<std::uint16_t> upper,
                 int chipsetId = 1)
{
    LcfMap map;
    map.chipsetId = chipsetId;
    map.width = width;
    map.height = height;
    map.lowerLayer = std::move(lower);
    map.upperLayer = std::move(upper);
    return map;
}

// Each error leaves the map without a board and the composed tiles as they were; the other maps
// still port, and share the composed tiles.
TEST(LcfMapPort, AMapWithAnErrorGivesNoBoard)
{
    FixtureChipsetSheets sheets;
    sheets.add("Chips", fixtureChipsetPicture());
    sheets.refuse("Gone", "ChipSet/Gone",
                  "no .png or .bmp picture of this name in the game's folder for chipset 3 (Lost)");
    LcfDatabase database = testDatabase();
    LcfChipset lost;
    lost.id = 3;
    lost.name = "Lost";
    lost.pictureName = "Gone";
    database.chipsets.push_back(lost);
    const std::vector<std::uint16_t> shores{157, 2157, 5000, 5000, 5000, 5000};
    const std::vector<std::uint16_t> erasers(6, 10000);
    const struct {
        const char *what;
        LcfMap map;
        LcfStart start;
        std::vector<std::string> problems;
    } cases[] = {
        {"a chipset the database lacks", mapInCode(3, 2, shores, erasers, 5), {},
         {"Map0002.lmu: map 2: the map uses chipset 5, which RPG_RT.ldb lacks (it holds 3 chipsets)"}},
        {"ids that name no tile",
         mapInCode(3, 2, {157, 3500, 5000, 5000, 4999, 5144}, {9999, 10000, 10000, 10000, 10000, 5000}), {},
         {"Map0002.lmu: map 2, cell (1, 0) on layer 1: tile id 3500 names no lower tile",
          "Map0002.lmu: map 2, cell (1, 1) on layer 1: tile id 4999 names no lower tile",
          "Map0002.lmu: map 2, cell (2, 1) on layer 1: tile id 5144 names no lower tile",
          "Map0002.lmu: map 2, cell (0, 0) on layer 2: tile id 9999 names no upper tile",
          "Map0002.lmu: map 2, cell (2, 1) on layer 2: tile id 5000 names no upper tile"}},
        {"both", mapInCode(3, 2, {157, 47, 5000, 5000, 5000, 5000}, erasers, 4), {},
         {"Map0002.lmu: map 2: the map uses chipset 4, which RPG_RT.ldb lacks (it holds 3 chipsets)",
          "Map0002.lmu: map 2, cell (1, 0) on layer 1: tile id 47 names no lower tile"}},
        {"a picture that could not be taken in", mapInCode(3, 2, shores, erasers, 3), {},
         {"ChipSet/Gone: map 2: no .png or .bmp picture of this name in the game's folder for chipset 3 (Lost)"}},
        {"no cells", mapInCode(0, 15, {}, {}), {},
         {"Map0002.lmu: map 2: its 0 x 15 tiles make no board, which needs a cell each way"}},
        {"layers of another size", mapInCode(3, 2, {157, 157, 157, 157, 157}, erasers), {},
         {"Map0002.lmu: map 2: its lower layer holds 5 ids and its upper layer 6, not the 6 of its 3 x 2 cells"}},
        {"a start outside the map", mapInCode(3, 2, shores, erasers), {2, 3, 0},
         {"Map0002.lmu: map 2: the start, cell (3, 0) on layer 2, is outside the board"}},
    };
    FixtureLcfNames names;
    ComposedTiles composed;
    const MapPort first = portLcfMap(1, mapInCode(2, 1, {157, 5000}, {10000, 10000}), database, {}, "Map0001.lmu",
                                     sheets, names, composed);
    ASSERT_TRUE(first.board);
    const std::size_t records = composed.records().size();
    const std::size_t animations = composed.animations().size();
    for (const auto &c : cases) {
        const MapPort port = portLcfMap(2, c.map, database, c.start, "Map0002.lmu", sheets, names, composed);
        EXPECT_FALSE(port.board) << c.what;
        EXPECT_EQ(port.problems.lines(), c.problems) << c.what;
        EXPECT_EQ(composed.records().size(), records) << c.what;
        EXPECT_EQ(composed.animations().size(), animations) << c.what;
    }
    const MapPort third = portLcfMap(3, mapInCode(3, 1, {5000, 2157, 157}, {10000, 10000, 10000}), database, {},
                                     "Map0003.lmu", sheets, names, composed);
    ASSERT_TRUE(third.board);
    EXPECT_TRUE(third.problems.empty());
    EXPECT_EQ(third.board->lookUp()[std::size_t(third.board->tile(2, 0, 1) - 1)],
              first.board->lookUp()[std::size_t(first.board->tile(0, 0, 1) - 1)]);
    EXPECT_EQ(composed.animations().size(), animations + 1);
}

} // namespace
