#include "project/map_port.h"
#include "project/xp_map_port.h"

#include "support/board_reader.h"
#include "support/pictures.h"
#include "tileset/board_file.h"

#include "editor_reference.h"
#include "port_fixture.h"
#include "xp_port_fixture.h"
#include "xp_tilemap_reference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

// The fixture's tiles: tile n of the tileset picture, and shape s of autotiles 1 to 3.
constexpr int T(int n) { return 384 + n; }
constexpr int Water(int shape) { return 48 + shape; }     // still
constexpr int Flow(int shape) { return 96 + shape; }      // 3 frames
constexpr int Torch(int shape) { return 144 + shape; }    // a single tile of 2 frames

// Above characters: T(6) priority 1, T(7) 2, T(10) 3, Flow(10) 1, Torch(5) 2.
const std::map<int, int> EveryKindPriorities{{T(6), 1}, {T(7), 2}, {T(10), 3}, {Flow(10), 1}, {Torch(5), 2}};

// Every kind of cell: tileset tiles on one to three layers; a still autotile, one of three frames and
// a single tile of two, shape 47 of each; tiles above characters on each layer and of several
// priorities in one cell; an id below 48, which draws nothing; and below, every shape of the still
// autotile (rows 3 to 8) and of the animated one (rows 9 to 14).
MapSpec everyKindOfCell()
{
    std::vector<std::vector<int>> layers(3, std::vector<int>(8 * 15));
    const auto cell = [&](int x, int y, std::vector<int> tiles) {
        for (std::size_t z = 0; z < tiles.size(); ++z)
            layers[z][std::size_t(y * 8 + x)] = tiles[z];
    };
    cell(0, 0, {T(0)});
    cell(1, 0, {T(1), T(2)});
    cell(2, 0, {T(3), T(4), T(5)});
    cell(3, 0, {Water(0)});
    cell(4, 0, {Water(17)});
    cell(5, 0, {Water(47)});
    cell(6, 0, {Flow(5)});
    cell(7, 0, {Flow(47)});
    cell(0, 1, {Torch(0)});
    cell(1, 1, {Torch(30)});
    cell(2, 1, {Water(46)});
    cell(3, 1, {Water(24), Flow(36)});
    cell(4, 1, {T(0), T(6)});
    cell(5, 1, {T(7), T(6)});
    cell(6, 1, {T(0), 0, T(6)});
    cell(7, 1, {T(10), T(6), T(7)});
    cell(0, 2, {T(0), 20});
    cell(1, 2, {T(0), Flow(10)});
    cell(2, 2, {Water(20), Water(28), Water(36)});
    cell(3, 2, {Torch(5)});
    cell(4, 2, {T(15), Flow(47), Water(47)});
    for (int shape = 0; shape < 48; ++shape) {
        cell(shape % 8, 3 + shape / 8, {Water(shape)});
        cell(shape % 8, 9 + shape / 8, {Flow(shape)});
    }
    return xpMapSpec(8, 15, layers);
}

RgssSystem startingOn(int mapId)
{
    return {mapId, 2, 1};
}

struct Ported {
    FixtureXpSheets sheets;
    FixtureXpNames names;
    ComposedTiles composed;
    XpGame game;
    MapPort port;
    ReadBoard board;

    Ported(const MapSpec &map, const XpTilesetSpec &tileset, const RgssSystem &system = {})
        : game(readXpGame(map, {tileset}))
    {
        port = portXpMap(game.map, 1, game.tilesets, system, "Data/Map001.rxdata", sheets, names, composed);
        if (port.board)
            board = readBoard(encodeBoard(*port.board));
    }
};

XpTilemap tilemapOf(const MapSpec &map, const XpTilesetSpec &tileset, const FixtureXpSheets &sheets)
{
    XpTilemapInput input;
    input.width = map.width;
    input.height = map.height;
    input.data = map.data;
    input.tileset = sheets.tilesetPicture(tileset.tilesetName);
    for (std::size_t a = 0; a < input.autotiles.size(); ++a)
        input.autotiles[a] = sheets.autotilePicture(tileset.autotileNames[a]);
    input.priorities = tileset.priorities;
    return XpTilemap(std::move(input));
}

// Every cell of the board, drawn from the converted and composed tiles its entries name as the
// engine draws its layers, shows what XP's Tilemap draws, at every step of a round of all its
// animations (3 frames and 2).
TEST(XpMapPort, TheBoardLooksAsXpDrawsTheMap)
{
    const MapSpec map = everyKindOfCell();
    const XpTilesetSpec tileset = fixtureXpTileset({}, EveryKindPriorities);
    Ported ported(map, tileset);
    ASSERT_TRUE(ported.port.board) << testing::PrintToString(ported.port.problems.lines());
    EXPECT_TRUE(ported.port.problems.empty()) << testing::PrintToString(ported.port.problems.lines());
    XpBoardPictures pictures(ported.sheets, ported.names, ported.composed);
    XpTilemap xp = tilemapOf(map, tileset, ported.sheets);
    for (int step = 0; step < 12; ++step) {
        xp.animationIndex = step;
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x)
                EXPECT_TRUE(pictures.cell(ported.board, x, y, step) == xp.shownCell(x, y))
                    << "cell (" << x << ", " << y << ") at step " << step << ": "
                    << describedCell(ported.board, ported.names, x, y);
    }
}

// Each tile on its layer, those above characters 3 layers up in the order XP draws them; a tileset
// tile names its tileset record, an autotile its set's variant (xpShapeVariant), through the
// variant's animated tile when it has frames; shape 47 and the single tile are composed.
TEST(XpMapPort, EachTileIsOnItsLayerAndNamesItsTile)
{
    Ported ported(everyKindOfCell(), fixtureXpTileset({}, EveryKindPriorities));
    ASSERT_TRUE(ported.port.board);
    EXPECT_EQ(ported.board.layerCount, 6);
    const struct {
        int x, y;
        const char *layers;
    } cases[] = {
        {0, 0, "L1 tiles_Outside.tst1"},
        {1, 0, "L1 tiles_Outside.tst2, L2 tiles_Outside.tst3"},
        {2, 0, "L1 tiles_Outside.tst4, L2 tiles_Outside.tst5, L3 tiles_Outside.tst6"},
        {3, 0, "L1 autotiles_Water.tst52"},   // shape 0: variant 46
        {4, 0, "L1 autotiles_Water.tst19"},   // shape 17: variant 16
        {5, 0, "L1 composed"},
        {6, 0, "L1 autotiles_Flow-f1-05.tan"},
        {7, 0, "L1 composed animation"},
        {0, 1, "L1 composed animation"},
        {1, 1, "L1 composed animation"},
        {2, 1, "L1 autotiles_Water.tst51"},
        {3, 1, "L1 autotiles_Water.tst26, L2 autotiles_Flow-f1-40.tan"},
        {4, 1, "L1 tiles_Outside.tst1, L5 tiles_Outside.tst7"},
        {5, 1, "L4 tiles_Outside.tst7, L5 tiles_Outside.tst8"},   // priority 1 on layer 2 under priority 2
        {6, 1, "L1 tiles_Outside.tst1, L6 tiles_Outside.tst7"},
        {7, 1, "L4 tiles_Outside.tst7, L5 tiles_Outside.tst8, L6 tiles_Outside.tst11"},
        {0, 2, "L1 tiles_Outside.tst1"},
        {1, 2, "L1 tiles_Outside.tst1, L5 autotiles_Flow-f1-11.tan"},
        {2, 2, "L1 autotiles_Water.tst22, L2 autotiles_Water.tst31, L3 autotiles_Water.tst40"},
        {3, 2, "L4 composed animation"},
        {4, 2, "L1 tiles_Outside.tst16, L2 composed animation, L3 composed"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describedCell(ported.board, ported.names, c.x, c.y), c.layers) << "cell (" << c.x << ", " << c.y << ")";
    // The single tile is the same animation in every shape; shape 47 the same composed tile wherever it is.
    EXPECT_EQ(ported.board.cell(0, 1, 1), ported.board.cell(1, 1, 1));
    EXPECT_EQ(ported.board.cell(0, 1, 1), ported.board.cell(3, 2, 4));
    EXPECT_EQ(ported.board.cell(5, 0, 1), ported.board.cell(4, 2, 3));
    EXPECT_EQ(ported.board.cell(7, 0, 1), ported.board.cell(4, 2, 2));
    EXPECT_EQ(ported.port.composedTiles, 3);
}

// A composed animation plays its steps of 400 ms as `convert --frame-ms 400` plays XP's frames: at
// speed 5, each frame twice; the animated tile the lead writes of it lists them so.
TEST(XpMapPort, ComposedAnimationsStepEvery400Milliseconds)
{
    Ported ported(xpMapSpec(2, 1, {{Flow(47), Torch(3)}}), fixtureXpTileset());
    ASSERT_TRUE(ported.port.board);
    ASSERT_EQ(ported.composed.animations().size(), 2u);
    EXPECT_EQ(ported.composed.animations()[0], (ComposedAnimation{5, {0, 0, 1, 1, 2, 2}}));
    EXPECT_EQ(ported.composed.animations()[1], (ComposedAnimation{5, {3, 3, 4, 4}}));
    // The frames are the top-left tile of each of Flow's frames, and Torch's tiles.
    const Raster flow = xpAutotilePicture(3, 22);
    const Raster torch = uniquePicture(64, 32, 23);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(sameArea(ported.composed.records()[std::size_t(frame)], 0, 0, flow, 96 * frame, 0, 32, 32))
            << frame;
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_TRUE(sameArea(ported.composed.records()[std::size_t(3 + frame)], 0, 0, torch, 32 * frame, 0, 32, 32))
            << frame;
    const AnimatedTile tile = composedAnimatedTile(ported.composed.animations()[1], ported.names);
    EXPECT_EQ(tile.speed, 5);
    EXPECT_EQ(tile.references, (std::vector<std::string>{"tiles_Game-composed.tst4", "tiles_Game-composed.tst4",
                                                          "tiles_Game-composed.tst5", "tiles_Game-composed.tst5"}));
}

// A wall (passage 0x0f), a tile that blocks going down (0x01), and a bridge of priority 1 over a
// wall, which lets the wall decide. Tile 0 takes part with its own passage and priority: as the
// editor makes it (priority 5) it lets the layers below decide; of priority 0 it lets the player
// through at once, from the top layer; with its four bits set it blocks every cell.
TEST(XpMapPort, BlockedEdgesAreSolidVectorsOnLayer3)
{
    constexpr int Wall = T(8), OneWay = T(9), Bridge = T(10);
    const MapSpec map = xpMapSpec(3, 2, {{T(0), Wall, OneWay, Wall, T(0), T(0)}, {0, 0, 0, Bridge, 0, 0}});
    const std::map<int, int> passages{{Wall, 0x0f}, {OneWay, 0x01}};
    const std::map<int, int> priorities{{0, 5}, {Bridge, 1}};
    std::map<int, int> throughZero = priorities, blockingZero = passages;
    throughZero[0] = 0;
    blockingZero[0] = 0x0f;
    const struct {
        const char *what;
        XpTilesetSpec tileset;
        std::vector<std::vector<ReadBoardPoint>> lines;
        std::size_t edges;
    } cases[] = {
        {"tile 0 as the editor makes it", fixtureXpTileset(passages, priorities),
         {{{0, 32}, {96, 32}}, {{32, 0}, {32, 64}}, {{64, 0}, {64, 32}}}, 6},
        {"tile 0 of priority 0", fixtureXpTileset(passages, throughZero), {}, 0},
        {"tile 0 that blocks", fixtureXpTileset(blockingZero, priorities),
         {{{0, 32}, {96, 32}}, {{32, 0}, {32, 64}}, {{64, 0}, {64, 64}}}, 7},
    };
    for (const auto &c : cases) {
        Ported ported(map, c.tileset, startingOn(1));
        if (!ported.port.board) {
            ADD_FAILURE() << c.what << ": " << testing::PrintToString(ported.port.problems.lines());
            continue;
        }
        EXPECT_EQ(ported.port.blockedEdges, c.edges) << c.what;
        std::vector<std::vector<ReadBoardPoint>> lines;
        for (const ReadBoardVector &vector : ported.board.vectors) {
            lines.push_back(vector.points);
            EXPECT_EQ(vector.layer, 3) << c.what;
            EXPECT_EQ(vector.type, 1) << c.what;   // solid
        }
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(ported.board.startX, 2 * 32 + 16) << c.what;
        EXPECT_EQ(ported.board.startY, 1 * 32 + 31) << c.what;
        EXPECT_EQ(ported.board.startLayer, 3) << c.what;
    }

    Ported elsewhere(map, fixtureXpTileset(passages, priorities), startingOn(2));
    ASSERT_TRUE(elsewhere.port.board);
    EXPECT_FALSE(elsewhere.port.board->start());
}

TEST(XpMapPort, TheReportCountsTheBoardAndWhatItCannotHold)
{
    Ported every(everyKindOfCell(), fixtureXpTileset({}, EveryKindPriorities));
    EXPECT_EQ(portSummaryLine("Map001.brd", "Village", every.port),
              "Map001.brd: Village, 8 x 15, 3 + 3 layers, 0 blocked edges, 3 composed tiles");
    EXPECT_EQ(every.port.tally.starTiles, 10);
    EXPECT_EQ(every.port.tally.loneAutotiles, 6);

    // Bushes (0x40), counters (0x80) and terrain tags on any layer, counted by cell.
    XpTilesetSpec tileset = fixtureXpTileset({{T(0), 0x0f}, {T(1), 0x40}, {T(2), 0x80}, {T(3), 0xc0}});
    tileset.terrainTags.assign(tileset.passages.size(), 0);
    tileset.terrainTags[std::size_t(T(4))] = 2;
    tileset.panoramaName = "Sky";
    tileset.fogName = "Mist";
    MapSpec map = xpMapSpec(4, 1, {{T(0), T(1), T(2), T(3)}, {0, T(4), T(1), 0}});
    map.events = 3;
    Ported ported(map, tileset);
    ASSERT_TRUE(ported.port.board);
    EXPECT_EQ(portSummaryLine("Map002.brd", "Cave", ported.port),
              "Map002.brd: Cave, 4 x 1, 3 layers, 1 blocked edge, 0 composed tiles");
    EXPECT_EQ(portLeftOutLines("Map002.brd", ported.port), (std::vector<std::string>{
        "Map002.brd: 3 events are not carried over",
        "Map002.brd: the panorama \"Sky\" is not carried over",
        "Map002.brd: the fog \"Mist\" is not carried over",
        "Map002.brd: bushes on 3 cells are not carried over",
        "Map002.brd: counters on 2 cells are not carried over",
        "Map002.brd: terrain tags on 1 cell are not carried over",
    }));
}

// Each error leaves the map without a board and the composed tiles as they were; another map of the
// same project, ported after it, still has its board.
TEST(XpMapPort, AMapWithAnErrorGivesNoBoard)
{
    FixtureXpSheets noTileset, noFlow, shortTileset, squatWater;
    noTileset.dropTileset();
    noFlow.dropAutotile(FramesAutotile);
    shortTileset.replaceTileset(uniquePicture(250, 64));
    squatWater.replaceAutotile(StillAutotile, uniquePicture(96, 96));
    MapSpec otherTileset = xpMapSpec(2, 1, {{Water(47), T(0)}});
    otherTileset.tilesetId = 2;
    const FixtureXpSheets all;
    const struct {
        const char *what;
        MapSpec map;
        const FixtureXpSheets &sheets;
        std::vector<std::string> problems;
    } cases[] = {
        {"a tileset not there", otherTileset, all,
         {"Data/Map001.rxdata: map 1: its tileset 2 is not in Data/Tilesets.rxdata"}},
        {"an autotile the tileset leaves unnamed", xpMapSpec(2, 1, {{Water(47), 4 * 48 + 3}}), all,
         {"Data/Map001.rxdata: map 1, cell (1, 0) on layer 1: tile id 195 is on autotile 4, which tileset 1 "
          "(Grass) leaves without a picture"}},
        {"an id past the tileset", xpMapSpec(2, 1, {{Water(47)}, {0, T(16)}}), all,
         {"Data/Map001.rxdata: map 1, cell (1, 0) on layer 2: tile id 400 is past the ids of tileset 1 (Grass), "
          "which end at 399"}},
        {"a tileset picture that could not be taken in", xpMapSpec(3, 1, {{Water(47), T(1)}, {0, 0, T(2)}}),
         noTileset,
         {"Data/Map001.rxdata: map 1: 2 tiles draw from Graphics/Tilesets/Outside, which could not be taken in "
          "(the first at (1, 0) on layer 1)"}},
        {"an autotile that could not be taken in", xpMapSpec(2, 1, {{Water(47)}, {0, Flow(3)}}), noFlow,
         {"Data/Map001.rxdata: map 1: 1 tile draws from Graphics/Autotiles/Flow, which could not be taken in "
          "(the first at (1, 0) on layer 2)"}},
        {"a tileset picture of the wrong size", xpMapSpec(2, 1, {{Water(47), T(1)}}), shortTileset,
         {"Data/Map001.rxdata: map 1: 1 tile draws from Graphics/Tilesets/Outside, which is 250 x 64: a tileset "
          "picture is 256 wide and a multiple of 32 high, up to 131040 (the first at (1, 0) on layer 1)"}},
        {"an autotile of the wrong size", xpMapSpec(2, 1, {{Flow(47), Water(5)}}), squatWater,
         {"Data/Map001.rxdata: map 1: 1 tile draws from Graphics/Autotiles/Water, which is 96 x 96: an autotile "
          "is 96 x 128, or frames of that size side by side, or a single tile 32 high and a multiple of 32 wide "
          "(the first at (1, 0) on layer 1)"}},
        {"a start outside the map", xpMapSpec(2, 1, {{Water(47)}}), all,
         {"Data/Map001.rxdata: map 1: the start, cell (5, 5) on layer 3, is outside the board"}},
    };
    for (const auto &c : cases) {
        FixtureXpNames names;
        ComposedTiles composed;
        const XpGame game = readXpGame(c.map, {fixtureXpTileset()});
        const MapPort port = portXpMap(game.map, 1, game.tilesets, {1, 5, 5}, "Data/Map001.rxdata", c.sheets,
                                       names, composed);
        EXPECT_FALSE(port.board) << c.what;
        EXPECT_EQ(port.problems.lines(), c.problems) << c.what;
        EXPECT_TRUE(composed.records().empty()) << c.what;

        const XpGame good = readXpGame(xpMapSpec(1, 1, {{Water(47)}}), {fixtureXpTileset()});
        const MapPort next = portXpMap(good.map, 2, good.tilesets, {1, 5, 5}, "Data/Map002.rxdata", all, names,
                                       composed);
        EXPECT_TRUE(next.board) << c.what;
        EXPECT_EQ(composed.records().size(), 1u) << c.what;
    }
}

// A tileset tile past a shorter picture's tiles, and a tile of a priority above 5, draw nothing and
// are told of; a picture no tile draws from may be missing.
TEST(XpMapPort, WhatDrawsNothingIsToldOf)
{
    FixtureXpSheets sheets;
    sheets.replaceTileset(xpTilesetPicture(1));
    sheets.dropAutotile(FramesAutotile);
    FixtureXpNames names;
    ComposedTiles composed;
    const XpGame game = readXpGame(xpMapSpec(3, 1, {{T(1), T(9), T(12)}, {T(3), T(3), T(8)}}),
                                   {fixtureXpTileset({}, {{T(3), 6}})});
    const MapPort port = portXpMap(game.map, 1, game.tilesets, {}, "Data/Map001.rxdata", sheets, names, composed);
    ASSERT_TRUE(port.board) << testing::PrintToString(port.problems.lines());
    EXPECT_FALSE(port.problems.hasErrors());
    EXPECT_EQ(port.problems.lines(), (std::vector<std::string>{
        "Data/Map001.rxdata: map 1: 3 tiles are past the 8 tiles of Graphics/Tilesets/Outside and draw nothing "
        "(the first at (1, 0) on layer 1)",
        "Data/Map001.rxdata: map 1: 2 tiles have a priority above 5, which the game draws nowhere, and draw "
        "nothing (the first at (0, 0) on layer 2)",
    }));
    EXPECT_EQ(port.board->lookUp(), std::vector<std::string>{"tiles_Outside.tst2"});
    for (int x = 0; x < 3; ++x)
        for (int layer = 2; layer <= 3; ++layer)
            EXPECT_EQ(port.board->tile(x, 0, layer), 0) << x << " " << layer;
}

// What the converter's layouts take decides what the port names and what it composes.
TEST(XpMapPort, PictureSizesTellTheirForm)
{
    using Kind = XpAutotileForm::Kind;
    const struct {
        int width, height;
        std::optional<XpAutotileForm> form;
    } autotiles[] = {
        {96, 128, XpAutotileForm{Kind::Set, 1}},   {384, 128, XpAutotileForm{Kind::Set, 4}},
        {32, 32, XpAutotileForm{Kind::SingleTile, 1}}, {128, 32, XpAutotileForm{Kind::SingleTile, 4}},
        {100, 128, std::nullopt}, {96, 96, std::nullopt}, {96, 32, XpAutotileForm{Kind::SingleTile, 3}},
        {40, 32, std::nullopt},   {0, 32, std::nullopt},  {32 * 32768, 32, std::nullopt},
    };
    for (const auto &c : autotiles)
        EXPECT_EQ(xpAutotileForm(c.width, c.height), c.form) << c.width << " x " << c.height;
    const struct {
        int width, height, tiles;
    } tilesets[] = {
        {256, 32, 8}, {256, 1024, 256}, {256, 131040, 32760}, {256, 131072, 0}, {256, 40, 0}, {512, 512, 0},
    };
    for (const auto &c : tilesets)
        EXPECT_EQ(xpTilesetTileCount(c.width, c.height), c.tiles) << c.width << " x " << c.height;
}

} // namespace
