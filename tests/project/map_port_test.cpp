#include "project/cell_plan.h"
#include "project/map_port.h"

#include "support/board_reader.h"
#include "support/pictures.h"
#include "tileset/board_file.h"

#include "editor_reference.h"
#include "port_fixture.h"
#include "tiny_project.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

// The tiles of the map of every kind of cell.
constexpr int B5 = 5, B130 = 130, Wall = 2, C77 = 256 + 77, D200 = 512 + 200, E255 = 768 + 255, A5Tile = 1536 + 100;
constexpr int Sea = 2048 + 3;                   // A1 kind 0, shape 3: water, forth and back
constexpr int DeepSea = 2048 + 48 + 20;         // kind 1
constexpr int Reef = 2048 + 2 * 48 + 10;        // kind 2: one frame
constexpr int Water4 = 2048 + 4 * 48 + 46;      // kind 4
constexpr int Fall5 = 2048 + 5 * 48 + 2;        // kind 5: its waterfall, in a loop
constexpr int Fall15 = 2048 + 15 * 48 + 1;
constexpr int A2Floor = 2816 + 9 * 48 + 12;
constexpr int TableDiff = 2816 + 3 * 48 + 28;   // a table whose lower quarters are its side
constexpr int TableSame = 2816 + 4 * 48;        // a table of shape 0, drawn as its variant
constexpr int TableMirror = 2816 + 5 * 48 + 5;  // a table with an inner corner of row 1
constexpr int A3Wall = 4352 + 7 * 48 + 9, A3None = 4352 + 2 * 48 + 20;   // shape 20: no wall shape
constexpr int A4Top = 5888 + 2 * 48 + 33, A4Wall = 5888 + 8 * 48 + 15;
constexpr int LoneA2 = 2816 + 6 * 48 + 47, LoneSea = 2048 + 47, LoneA4 = 5888 + 47;   // shape 47
constexpr int StarB = 9, StarA3 = 4352 + 10 * 48 + 3, StarFall = 2048 + 7 * 48;

// Tile 0 is a star, as the editors make it, so that passage looks through it.
const std::map<int, int> EveryKindFlags{{0, 0x10},         {Wall, 0x0f},      {StarB, 0x10},     {StarA3, 0x10},
                                        {StarFall, 0x10},  {TableDiff, 0x80}, {TableSame, 0x80},
                                        {TableMirror, 0x80}};

struct Cell {
    int x, y;
    std::array<int, 4> layers;
    int shadow = 0;
};

MapData mapOfCells(int width, int height, const std::vector<Cell> &cells)
{
    MapData map = mapOf(width, height, {});
    for (const Cell &cell : cells) {
        for (int z = 0; z < 4; ++z)
            map.data[std::size_t((z * height + cell.y) * width + cell.x)] = std::uint16_t(cell.layers[std::size_t(z)]);
        map.data[std::size_t((4 * height + cell.y) * width + cell.x)] = std::uint16_t(cell.shadow);
    }
    return map;
}

// Every kind of cell: plain tiles of every sheet, the autotiles of A1 to A4, still and animated,
// stars on layers 1 to 4, shadows of every quarter, tables and the cells below them, shapes 47.
MapData everyKindOfCell()
{
    return mapOfCells(8, 6, {
        {0, 0, {B5}},        {1, 0, {B130, C77}},    {2, 0, {D200, E255, A5Tile}}, {3, 0, {Sea}},
        {4, 0, {DeepSea}},   {5, 0, {Reef}},         {6, 0, {Water4, Fall5}},      {7, 0, {Fall15}},
        {0, 1, {A2Floor}},   {1, 1, {A3Wall}},       {2, 1, {A4Top}},              {3, 1, {A4Wall}},
        {4, 1, {LoneA2}},    {5, 1, {LoneSea}},      {6, 1, {LoneA4}},             {7, 1, {A3None}},
        {0, 2, {StarB}},     {1, 2, {B5, StarB}},    {2, 2, {B5, 0, StarA3}},      {3, 2, {Sea, 0, 0, StarFall}},
        {4, 2, {B5, StarB, StarB, StarB}}, {5, 2, {Wall}}, {6, 2, {Wall}},
        {0, 3, {B5}, 1},     {1, 3, {B5}, 2},        {2, 3, {B5}, 4},              {3, 3, {B5}, 8},
        {4, 3, {Sea}, 15},   {5, 3, {Sea, Fall5}, 6}, {6, 3, {}, 9},               {7, 3, {StarB, B130, D200}, 15},
        {0, 4, {B5, TableDiff}}, {1, 4, {B5, TableSame}}, {2, 4, {B5, TableMirror}}, {3, 4, {A2Floor, TableDiff}},
        {4, 4, {B5, TableDiff}}, {5, 4, {TableDiff}},     {6, 4, {B5, TableSame}},   {7, 4, {B5, TableDiff}},
        {0, 5, {B5}},        {1, 5, {B5}},           {2, 5, {Sea}},                {3, 5, {A3Wall}},
        {4, 5, {B5, TableDiff}}, {5, 5, {B5}},       {6, 5, {B5}, 3},              {7, 5, {StarB}},
    });
}

SystemData startingOn(int mapId)
{
    SystemData system;
    system.startMapId = mapId;
    system.startX = 2;
    system.startY = 3;
    return system;
}

const SystemData StartsOnMap1 = startingOn(1);

struct Ported {
    FixtureSheets sheets;
    FixtureNames names;
    ComposedTiles composed;
    MapPort port;
    ReadBoard board;

    Ported(const MapData &map, const Tileset &tileset, const SystemData &system = {})
    {
        port = portMvMap(map, tileset, system, "data/Map001.json", sheets, names, composed);
        if (port.board)
            board = readBoard(encodeBoard(*port.board));
    }
};

// Every cell of the board, drawn from the converted and composed tiles its entries name as the
// engine draws its layers, shows what the runtime draws, at every step of a round of all animations.
TEST(MapPort, TheBoardLooksAsTheEditorDrawsTheMap)
{
    const MapData map = everyKindOfCell();
    const Tileset tileset = fixtureTileset(EveryKindFlags);
    Ported ported(map, tileset);
    ASSERT_TRUE(ported.port.board) << testing::PrintToString(ported.port.problems.lines());
    EXPECT_TRUE(ported.port.problems.empty());
    BoardPictures pictures(ported.sheets, ported.names, ported.composed);
    EditorTilemap editor(tileset, ported.sheets.bitmaps());
    for (int step = 0; step < 12; ++step) {
        editor.animationFrame = step;
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x)
                EXPECT_TRUE(pictures.cell(ported.board, x, y, step) == editor.shownCell(map, x, y))
                    << "cell (" << x << ", " << y << ") at step " << step << ": "
                    << describedCell(ported.board, ported.names, x, y);
    }
}

// Each tile on its layer, stars 4 layers up; a plain tile names its tileset record, an autotile its
// variant's (of the set of its kind), an animated A1 tile its variant's animated tile; a shadow or a
// table's edge makes layers 1 and 2 one composed tile on layer 1; tables and shapes 47 are composed.
TEST(MapPort, EachTileIsOnItsLayerAndNamesItsTile)
{
    Ported ported(everyKindOfCell(), fixtureTileset(EveryKindFlags));
    ASSERT_TRUE(ported.port.board);
    EXPECT_EQ(ported.board.layerCount, 8);
    const struct {
        int x, y;
        const char *layers;
    } cases[] = {
        {0, 0, "L1 tiles_World_B.tst6"},
        {1, 0, "L1 tiles_World_B.tst131, L2 tiles_World_C.tst78"},
        {2, 0, "L1 tiles_World_D.tst201, L2 tiles_World_E.tst256, L3 tiles_World_A5.tst101"},
        {3, 0, "L1 autotiles_World_A1-f1-03.tan"},
        {4, 0, "L1 autotiles_World_A1-f4-22.tan"},
        {5, 0, "L1 autotiles_World_A1-f7.tst11"},
        {6, 0, "L1 autotiles_World_A1-f9-51.tan, L2 autotiles_World_A1-f12-26.tan"},
        {7, 0, "L1 autotiles_World_A1-f42-17.tan"},
        {0, 1, "L1 autotiles_World_A2-f10.tst13"},
        {1, 1, "L1 autotiles_World_A3-f8.tst44"},
        {2, 1, "L1 autotiles_World_A4-f3.tst37"},
        {3, 1, "L1 autotiles_World_A4-f9.tst51"},
        {4, 1, "L1 composed"},
        {5, 1, "L1 composed animation"},
        {6, 1, "L1 composed"},
        {7, 1, ""},
        {0, 2, "L5 tiles_World_B.tst10"},
        {1, 2, "L1 tiles_World_B.tst6, L6 tiles_World_B.tst10"},
        {2, 2, "L1 tiles_World_B.tst6, L7 autotiles_World_A3-f11.tst38"},
        {3, 2, "L1 autotiles_World_A1-f1-03.tan, L8 autotiles_World_A1-f18-52.tan"},
        {4, 2, "L1 tiles_World_B.tst6, L6 tiles_World_B.tst10, L7 tiles_World_B.tst10, L8 tiles_World_B.tst10"},
        {5, 2, "L1 tiles_World_B.tst3"},
        {0, 3, "L1 composed"},
        {4, 3, "L1 composed animation"},
        {5, 3, "L1 composed animation"},
        {6, 3, ""},
        {7, 3, "L1 composed, L3 tiles_World_D.tst201, L5 tiles_World_B.tst10"},
        {0, 4, "L1 tiles_World_B.tst6, L2 composed"},
        {1, 4, "L1 tiles_World_B.tst6, L2 autotiles_World_A2-f5.tst52"},
        {2, 4, "L1 tiles_World_B.tst6, L2 composed"},
        {3, 4, "L1 autotiles_World_A2-f10.tst13, L2 composed"},
        {5, 4, "L1 composed"},
        {0, 5, "L1 composed"},
        {1, 5, "L1 composed"},
        {2, 5, "L1 composed animation"},
        {3, 5, "L1 autotiles_World_A3-f8.tst44"},
        {4, 5, "L1 tiles_World_B.tst6, L2 composed"},
        {5, 5, "L1 tiles_World_B.tst6"},
        {6, 5, "L1 composed"},
        {7, 5, "L1 composed, L5 tiles_World_B.tst10"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describedCell(ported.board, ported.names, c.x, c.y), c.layers)
            << "cell (" << c.x << ", " << c.y << ")";
    // The same composed tile wherever the same thing is drawn.
    EXPECT_EQ(ported.board.cell(0, 4, 2), ported.board.cell(5, 4, 1));
    EXPECT_EQ(ported.board.cell(0, 4, 2), ported.board.cell(4, 5, 2));
    EXPECT_NE(ported.board.cell(0, 3, 1), ported.board.cell(1, 3, 1));
    EXPECT_EQ(ported.port.composedTiles, 17);
}

// The plan of a cell alone, where the map around it does not matter.
TEST(MapPort, ACellsPlanPutsStarsFourLayersUpAndComposesWhatNoTileShows)
{
    const Tileset tileset = fixtureTileset(EveryKindFlags);
    Tileset starTables = tileset;
    starTables.flags[std::size_t(TableDiff)] = 0x90;
    const struct {
        const char *what;
        const Tileset &tileset;
        Cell cell;
        std::optional<CellBase> base;
        std::vector<PlannedTile> tiles;
    } cases[] = {
        {"four layers", tileset, {0, 0, {B5, C77, D200, E255}}, {}, {{1, B5}, {2, C77}, {3, D200}, {4, E255}}},
        {"a star on each layer", tileset, {0, 0, {StarB, StarB, StarA3, StarFall}}, {},
         {{5, StarB}, {6, StarB}, {7, StarA3}, {8, StarFall}}},
        {"a shadow takes layers 1 and 2", tileset, {0, 0, {B5, C77, D200}, 5}, CellBase{B5, C77, 5, 0}, {{3, D200}}},
        {"but not their stars", tileset, {0, 0, {StarB, C77, 0, StarB}, 8}, CellBase{0, C77, 8, 0},
         {{5, StarB}, {8, StarB}}},
        {"a table is composed", tileset, {0, 0, {B5, TableDiff}}, {}, {{1, B5}, {2, TableDiff, true}}},
        {"a table of a shape its variant shows is not", tileset, {0, 0, {B5, TableSame}}, {},
         {{1, B5}, {2, TableSame}}},
        {"shapes 47", tileset, {0, 0, {LoneSea, LoneA2, LoneA4}}, {},
         {{1, LoneSea, true}, {2, LoneA2, true}, {3, LoneA4, true}}},
        {"a wall shape past the table", tileset, {0, 0, {A3None}}, {}, {{1, A3None, true}}},
        {"a star table", starTables, {0, 0, {0, 0, 0, TableDiff}}, {}, {{8, TableDiff, true}}},
    };
    for (const auto &c : cases) {
        const CellPlan plan = planCell(mapOfCells(1, 1, {c.cell}), c.tileset, 0, 0);
        EXPECT_EQ(plan.base, c.base) << c.what;
        const std::vector<PlannedTile> tiles(plan.tiles.begin(), plan.tiles.begin() + plan.tileCount);
        EXPECT_EQ(tiles, c.tiles) << c.what;
    }
}

// A solid vector on layer 4 along each run of blocked edges, none on the border; the player starts
// on layer 4 of the start map's board, its base point in the start cell, and on no other board.
TEST(MapPort, BlockedEdgesAreSolidVectorsOnThePlayersLayer)
{
    // The walls (5, 2) and (6, 2) block, and so do the cells of nothing but stars: (0, 2), (7, 2),
    // (6, 3) and (7, 5).
    Ported ported(everyKindOfCell(), fixtureTileset(EveryKindFlags), StartsOnMap1);
    ASSERT_TRUE(ported.port.board);
    const std::vector<std::vector<ReadBoardPoint>> lines{
        {{0, 64}, {32, 64}},    {{160, 64}, {256, 64}},  {{0, 96}, {32, 96}},     {{160, 96}, {256, 96}},
        {{192, 128}, {224, 128}}, {{224, 160}, {256, 160}},
        {{32, 64}, {32, 96}},   {{160, 64}, {160, 96}},  {{192, 64}, {192, 128}}, {{224, 64}, {224, 128}},
        {{224, 160}, {224, 192}},
    };
    ASSERT_EQ(ported.board.vectors.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(ported.board.vectors[i].points, lines[i]) << i;
        EXPECT_EQ(ported.board.vectors[i].layer, 4);
        EXPECT_EQ(ported.board.vectors[i].type, 1);   // solid
        EXPECT_EQ(ported.board.vectors[i].closed, 0);
    }
    EXPECT_EQ(ported.port.blockedEdges, 17u);
    EXPECT_EQ(ported.board.startX, 2 * 32 + 16);
    EXPECT_EQ(ported.board.startY, 3 * 32 + 31);
    EXPECT_EQ(ported.board.startLayer, 4);

    Ported elsewhere(everyKindOfCell(), fixtureTileset(EveryKindFlags), startingOn(2));
    ASSERT_TRUE(elsewhere.port.board);
    EXPECT_EQ(elsewhere.board.startLayer, 0);
    EXPECT_FALSE(elsewhere.port.board->start());
}

TEST(MapPort, TheSummaryLineCountsTheBoard)
{
    Ported every(everyKindOfCell(), fixtureTileset(EveryKindFlags));
    EXPECT_EQ(portSummaryLine("Map001.brd", "Village", every.port),
              "Map001.brd: Village, 8 x 6, 4 + 4 layers, 17 blocked edges, 17 composed tiles");

    Ported one(mapOfCells(3, 1, {{0, 0, {Wall}}, {1, 0, {B5}, 15}, {2, 0, {B5}, 15}}),
               fixtureTileset(EveryKindFlags));
    EXPECT_EQ(portSummaryLine("Map002.brd", "Cave", one.port),
              "Map002.brd: Cave, 3 x 1, 4 layers, 1 blocked edge, 1 composed tile");

    Ported starOnLayer2(mapOfCells(1, 1, {{0, 0, {0, StarB}}}), fixtureTileset(EveryKindFlags));
    EXPECT_EQ(portSummaryLine("Map003.brd", "Roof", starOnLayer2.port),
              "Map003.brd: Roof, 1 x 1, 4 + 2 layers, 0 blocked edges, 0 composed tiles");
    EXPECT_EQ(starOnLayer2.board.layerCount, 6);
}

TEST(MapPort, WhatTheBoardCannotHoldIsToldLineByLine)
{
    const Tileset tileset = fixtureTileset({{0, 0x10}, {1, 0x0e00}, {3, 0x0e20}, {4, 0x0e40}, {6, 0x0e80},
                                            {7, 0x0f00}, {8, 0x2e00}, {2048, 0x0c00}});
    MapData map = mapOf(3, 2, {{3, 4, 6, 7, 8, 2048}, {}, {}, {}, {}, {0, 5, 5, 7, 0, 0}});
    map.eventCount = 12;
    map.tileEventCount = 3;
    map.parallaxName = "Mountains";
    map.loop = MapLoop::Both;
    Ported ported(map, tileset);
    ASSERT_TRUE(ported.port.board);
    EXPECT_EQ(portLeftOutLines("Map002.brd", ported.port), (std::vector<std::string>{
        "Map002.brd: 12 events (3 of them drawn as tiles) are not carried over",
        "Map002.brd: 2 regions on 3 cells are not carried over",
        "Map002.brd: the parallax \"Mountains\" is not carried over",
        "Map002.brd: ladders on 1 cell are not carried over",
        "Map002.brd: bushes on 1 cell are not carried over",
        "Map002.brd: counters on 1 cell are not carried over",
        "Map002.brd: damage floors on 1 cell are not carried over",
        "Map002.brd: terrain tags on 1 cell are not carried over",
        "Map002.brd: the boat's passage on 1 cell is not carried over",
        "Map002.brd: the map's horizontal and vertical looping is not carried over",
    }));

    MapData plain = mapOf(2, 1, {{1, 1}});
    plain.eventCount = 1;
    plain.loop = MapLoop::Vertical;
    Ported few(plain, tileset);
    EXPECT_EQ(portLeftOutLines("Map003.brd", few.port), (std::vector<std::string>{
        "Map003.brd: 1 event is not carried over",
        "Map003.brd: the map's vertical looping is not carried over",
    }));
}

// One registry for the project: a picture that two maps draw is one record, named alike by both.
TEST(MapPort, ComposedTilesAreSharedByTheMapsOfAProject)
{
    const Tileset tileset = fixtureTileset(EveryKindFlags);
    FixtureSheets sheets;
    FixtureNames names;
    ComposedTiles composed;
    const MapData first = mapOfCells(2, 1, {{0, 0, {B5}, 15}, {1, 0, {Sea}, 3}});
    MapData second = mapOfCells(3, 1, {{0, 0, {Sea}, 3}, {1, 0, {B5}, 15}, {2, 0, {B130}, 15}});
    second.id = 2;
    const MapPort one = portMvMap(first, tileset, {}, "data/Map001.json", sheets, names, composed);
    ASSERT_TRUE(one.board);
    const std::size_t records = composed.records().size();
    EXPECT_EQ(records, 1u + 3u);   // the shadowed tile, and the sea's three frames
    EXPECT_EQ(composed.animations().size(), 1u);

    const MapPort two = portMvMap(second, tileset, {}, "data/Map002.json", sheets, names, composed);
    ASSERT_TRUE(two.board);
    EXPECT_EQ(composed.records().size(), records + 1);
    EXPECT_EQ(composed.animations().size(), 1u);
    EXPECT_EQ(two.composedTiles, 3);
    const auto entry = [](const MapPort &port, int x) {
        return port.board->lookUp()[std::size_t(port.board->tile(x, 0, 1) - 1)];
    };
    EXPECT_EQ(entry(one, 0), entry(two, 1));
    EXPECT_EQ(entry(one, 1), entry(two, 0));
    EXPECT_EQ(entry(one, 1), "Game-composed-1.tan");
    EXPECT_EQ(entry(two, 2), "tiles_Game-composed.tst5");
}

// Sheets whose B tileset holds only 64 tiles.
struct ShortSheets : FixtureSheets {
    int plainTileCount(SheetSlot slot, const std::string &sheet) const override
    {
        return slot == SheetSlot::B ? 64 : FixtureSheets::plainTileCount(slot, sheet);
    }
};

// Each error leaves the map without a board and the composed tiles as they were.
TEST(MapPort, AMapWithAnErrorGivesNoBoard)
{
    Tileset noC = fixtureTileset(EveryKindFlags);
    noC.sheetNames[std::size_t(SheetSlot::C)].clear();
    const struct {
        const char *what;
        MapData map;
        Tileset tileset;
        std::optional<SheetSlot> dropped;
        std::vector<std::string> problems;
    } cases[] = {
        {"a slot the tileset leaves empty", mapOfCells(2, 1, {{0, 0, {B5}, 15}, {1, 0, {B5, 300}}}), noC, {},
         {"data/Map001.json: map 1, cell (1, 0) on layer 2: tile id 300 is on the C sheet, which tileset 1 (World) "
          "leaves empty"}},
        {"an id of no sheet", mapOfCells(2, 1, {{0, 0, {B5}, 15}, {1, 0, {0, 0, 1100}}}), fixtureTileset({}), {},
         {"data/Map001.json: map 1, cell (1, 0) on layer 3: tile id 1100 names no sheet's tile"}},
        {"an id past 8191", mapOfCells(2, 1, {{0, 0, {B5}, 15}, {1, 0, {0, 0, 0, 9000}}}), fixtureTileset({}), {},
         {"data/Map001.json: map 1, cell (1, 0) on layer 4: tile id 9000 names no sheet's tile"}},
        {"a sheet that could not be taken in",
         mapOfCells(3, 1, {{0, 0, {B5}, 15}, {1, 0, {A2Floor}}, {2, 0, {0, TableDiff}}}), fixtureTileset({}),
         SheetSlot::A2,
         {"data/Map001.json: map 1: 2 tiles draw from the A2 sheet \"World_A2\", which could not be taken in (the "
          "first at (1, 0) on layer 1)"}},
        {"no cells", mapOfCells(0, 3, {}), fixtureTileset({}), {},
         {"data/Map001.json: map 1: its 0 x 3 tiles make no board, which needs a cell each way"}},
        {"a start outside the map", mapOfCells(2, 1, {{0, 0, {B5}, 15}}), fixtureTileset({}), {},
         {"data/Map001.json: map 1: the start, cell (2, 3) on layer 4, is outside the board"}},
    };
    for (const auto &c : cases) {
        FixtureSheets sheets;
        if (c.dropped)
            sheets.drop(*c.dropped);
        FixtureNames names;
        ComposedTiles composed;
        const MapPort port = portMvMap(c.map, c.tileset, StartsOnMap1, "data/Map001.json", sheets, names, composed);
        EXPECT_FALSE(port.board) << c.what;
        EXPECT_EQ(port.problems.lines(), c.problems) << c.what;
        EXPECT_TRUE(composed.records().empty()) << c.what;
    }

    // A sheet that no tile of the map draws from may be missing; a plain tile past its sheet's tiles
    // draws nothing, and is told of.
    ShortSheets sheets;
    sheets.drop(SheetSlot::A3);
    FixtureNames names;
    ComposedTiles composed;
    const MapData map = mapOfCells(3, 1, {{0, 0, {B5}}, {1, 0, {100}}, {2, 0, {B5, 200}}});
    const MapPort port = portMvMap(map, fixtureTileset({}), {}, "data/Map001.json", sheets, names, composed);
    ASSERT_TRUE(port.board);
    EXPECT_EQ(port.problems.lines(), (std::vector<std::string>{
        "data/Map001.json: map 1: 2 tiles are past the 64 tiles of the B sheet \"World_B\" and draw nothing (the "
        "first at (1, 0) on layer 1)"}));
    EXPECT_FALSE(port.problems.hasErrors());
    EXPECT_EQ(port.board->tile(1, 0, 1), 0);
    EXPECT_EQ(port.board->tile(2, 0, 2), 0);
    EXPECT_EQ(port.board->lookUp(), std::vector<std::string>{"tiles_World_B.tst6"});
    const MapPort single = portMvMap(mapOfCells(1, 1, {{0, 0, {0, 0, 70}}}), fixtureTileset({}), {},
                                     "data/Map001.json", sheets, names, composed);
    EXPECT_EQ(single.problems.lines(), (std::vector<std::string>{
        "data/Map001.json: map 1: 1 tile is past the 64 tiles of the B sheet \"World_B\" and draws nothing (the "
        "first at (0, 0) on layer 3)"}));
}

// The engine adds the frames of a board's animated tiles to its look-up table when it loads it: a
// table that they would take past 32767 entries is an error, one that they take to 32767 is not.
// Every cell but one is a composed tile of its own (layer 1 of B, shaded, under layer 2 of a C sheet
// whose tiles are transparent on their left), the last one a sea, its animated tile of three frames.
TEST(MapPort, ABoardNeedsNoMoreLookUpEntriesThanTheEngineIndexes)
{
    Raster holeyC = preparedSheet(SheetSlot::C);
    for (int y = 0; y < holeyC.height(); ++y)
        for (int x = 0; x < holeyC.width(); ++x)
            if (x % 32 < 16)
                holeyC.setPixel(x, y, BlankColour);
    const Tileset tileset = fixtureTileset({});
    FixtureSheets sheets;
    sheets.replace(SheetSlot::C, holeyC);
    FixtureNames names;
    ComposedTiles composed;
    for (const int composedCells : {32765, 32763}) {
        MapData map = mapOf(256, 128, {});
        for (int i = 0; i < composedCells; ++i) {
            map.data[std::size_t(i)] = std::uint16_t(1 + i % 255);
            map.data[std::size_t(256 * 128 + i)] = std::uint16_t(256 + i / 255);
            map.data[std::size_t(4 * 256 * 128 + i)] = 1;
        }
        map.data[std::size_t(composedCells)] = 2048;
        const MapPort port = portMvMap(map, tileset, {}, "data/Map001.json", sheets, names, composed);
        if (composedCells == 32765) {
            EXPECT_FALSE(port.board);
            EXPECT_EQ(port.problems.lines(), std::vector<std::string>{
                "data/Map001.json: map 1: the board needs 32769 look-up entries with the frames of its animated "
                "tiles, more than the 32767 the engine can index"});
            EXPECT_TRUE(composed.records().empty());
        } else {
            EXPECT_TRUE(port.problems.empty()) << testing::PrintToString(port.problems.lines());
            if (!port.board) {
                ADD_FAILURE() << "no board";
                continue;
            }
            EXPECT_EQ(port.board->lookUp().size(), 32764u);
            EXPECT_EQ(composed.records().size(), 32763u);
            EXPECT_EQ(readBoard(encodeBoard(*port.board)).lookUp.size(), 32765u);
        }
    }
}

} // namespace
