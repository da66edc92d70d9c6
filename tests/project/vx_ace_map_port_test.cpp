#include "project/map_passage.h"
#include "project/vx_ace_map_port.h"

#include "support/board_reader.h"
#include "tileset/board_file.h"

#include "editor_reference.h"
#include "port_fixture.h"
#include "rgss_files.h"
#include "tiny_project.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

// Tiles of the fixture's sheets, as the MV/MZ port's tests name them.
constexpr int B5 = 5, B130 = 130, Wall = 2, C77 = 256 + 77, D200 = 512 + 200, E255 = 768 + 255, A5Tile = 1536 + 100;
constexpr int Sea = 2048 + 3;                   // A1 kind 0, shape 3: water, forth and back
constexpr int Reef = 2048 + 2 * 48 + 10;        // kind 2: one frame
constexpr int Water4 = 2048 + 4 * 48 + 46;      // kind 4
constexpr int Fall5 = 2048 + 5 * 48 + 2;        // kind 5: its waterfall, in a loop
constexpr int A2Floor = 2816 + 9 * 48 + 12;
constexpr int TableDiff = 2816 + 3 * 48 + 28;   // a table whose lower quarters are its side
constexpr int TableMirror = 2816 + 5 * 48 + 5;  // a table with an inner corner of row 1
constexpr int A3Wall = 4352 + 7 * 48 + 9, A3None = 4352 + 2 * 48 + 20;   // shape 20: no wall shape
constexpr int A4Top = 5888 + 2 * 48 + 33, A4Wall = 5888 + 8 * 48 + 15;
constexpr int LoneA2 = 2816 + 6 * 48 + 47, LoneSea = 2048 + 47;   // shape 47
constexpr int StarB = 9, StarA3 = 4352 + 10 * 48 + 3, StarFall = 2048 + 7 * 48;

// Tile 0 is a star, as the editor makes it.
const std::map<int, int> EveryKindFlags{{0, 0x10},        {Wall, 0x0f},      {StarB, 0x10},       {StarA3, 0x10},
                                        {StarFall, 0x10}, {TableDiff, 0x80}, {TableMirror, 0x80}};

struct AceCell {
    int x, y;
    std::array<int, 3> layers;
    int shadow = 0;
    int region = 0;
};

// The map as VX Ace keeps it: 3 layers of tiles, then the shadow and the region from bit 8.
MapSpec aceMapSpec(int width, int height, const std::vector<AceCell> &cells)
{
    MapSpec map;
    map.width = width;
    map.height = height;
    map.data.assign(std::size_t(4 * width * height), 0);
    for (const AceCell &cell : cells) {
        const std::size_t at = std::size_t(cell.x + width * cell.y);
        for (std::size_t z = 0; z < 3; ++z)
            map.data[z * std::size_t(width * height) + at] = std::uint16_t(cell.layers[z]);
        map.data[3 * std::size_t(width * height) + at] = std::uint16_t(cell.shadow | cell.region << 8);
    }
    return map;
}

// The same cells as the MV/MZ runtime's Tilemap reads a map: 4 layers of tiles (the fourth empty), the
// shadows on the fifth and the regions on the sixth.
MapData mvShapeOf(int width, int height, const std::vector<AceCell> &cells)
{
    MapData map = mapOf(width, height, {});
    for (const AceCell &cell : cells) {
        const auto at = [&](int z) -> std::uint16_t & {
            return map.data[std::size_t((z * height + cell.y) * width + cell.x)];
        };
        for (int z = 0; z < 3; ++z)
            at(z) = std::uint16_t(cell.layers[std::size_t(z)]);
        at(4) = std::uint16_t(cell.shadow);
        at(5) = std::uint16_t(cell.region);
    }
    return map;
}

// Tileset 1 of the fixture's sheets, World_A1 to World_E, with those flags.
VxAceTilesetSpec aceTileset(const std::map<int, int> &flags)
{
    VxAceTilesetSpec tileset;
    tileset.name = "World";
    for (int slot = 0; slot < SheetSlotCount; ++slot)
        tileset.tilesetNames[std::size_t(slot)] = fixtureSheetName(SheetSlot(slot));
    tileset.flags.assign(8192, 0);
    for (const auto &[id, flag] : flags)
        tileset.flags[std::size_t(id)] = std::uint16_t(flag);
    return tileset;
}

struct Ported {
    FixtureSheets sheets;
    FixtureNames names;
    ComposedTiles composed;
    MapPort port;
    ReadBoard board;

    Ported(const MapSpec &spec, const VxAceTilesetSpec &tileset, const RgssSystem &system = {})
    {
        const RgssReading<RgssMap> map = readMap(mapFile(Maker::VxAce, spec), RgssGeneration::VxAce);
        const RgssReading<std::vector<VxAceTileset>> tilesets = readVxAceTilesets(vxAceTilesetsFile({tileset}));
        if (!map.ok() || !tilesets.ok())
            throw std::runtime_error("the game does not read back: " + map.problem + tilesets.problem);
        port = portVxAceMap(*map.model, 1, *tilesets.model, system, "Data/Map001.rvdata2", sheets, names, composed);
        if (port.board)
            board = readBoard(encodeBoard(*port.board));
    }
};

// Every kind of cell on VX Ace's three layers: plain tiles of every sheet, the autotiles of A1 to A4,
// still and animated, stars on each layer, shadows, tables and the cells below them (one over an A3
// tile, which keeps the table's edge away), shapes 47, a region.
const std::vector<AceCell> EveryKindOfCell{
    {0, 0, {B5}},        {1, 0, {B130, C77}},  {2, 0, {D200, E255, A5Tile}}, {3, 0, {Sea}},
    {4, 0, {Water4, Fall5}}, {5, 0, {Reef}},   {6, 0, {A2Floor}},            {7, 0, {A3Wall}},
    {0, 1, {A4Top}},     {1, 1, {A4Wall}},     {2, 1, {LoneA2}},             {3, 1, {LoneSea}},
    {4, 1, {StarB}},     {5, 1, {B5, StarB}},  {6, 1, {B5, 0, StarA3}},      {7, 1, {Sea, 0, StarFall}},
    {0, 2, {B5}, 1},     {1, 2, {B5}, 6},      {2, 2, {Sea}, 15},            {3, 2, {}, 9},
    {4, 2, {B5, TableDiff}}, {5, 2, {B5, TableMirror}}, {6, 2, {StarB, B130, D200}, 15}, {7, 2, {A2Floor, TableDiff}},
    {0, 3, {B5}, 0, 7},  {1, 3, {A3None}},     {2, 3, {Sea}},                {3, 3, {A3Wall}},
    {4, 3, {B5}},        {5, 3, {B5}, 3},      {6, 3, {B5}},                 {7, 3, {A3Wall}},
};

// Every cell of the board, drawn from the converted and composed tiles its entries name as the
// engine draws its layers, shows what the runtime draws (MV's reading of VX Ace's Tilemap, which
// vx_ace_map_port.h compares), at every step of a round of all animations.
TEST(VxAceMapPort, TheBoardLooksAsTheRuntimeDrawsTheMap)
{
    Ported ported(aceMapSpec(8, 4, EveryKindOfCell), aceTileset(EveryKindFlags));
    ASSERT_TRUE(ported.port.board) << testing::PrintToString(ported.port.problems.lines());
    EXPECT_TRUE(ported.port.problems.empty()) << testing::PrintToString(ported.port.problems.lines());
    const MapData map = mvShapeOf(8, 4, EveryKindOfCell);
    const Tileset tileset = fixtureTileset(EveryKindFlags);
    BoardPictures pictures(ported.sheets, ported.names, ported.composed);
    EditorTilemap runtime(tileset, ported.sheets.bitmaps());
    for (int step = 0; step < 12; ++step) {
        runtime.animationFrame = step;
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x)
                EXPECT_TRUE(pictures.cell(ported.board, x, y, step) == runtime.shownCell(map, x, y))
                    << "cell (" << x << ", " << y << ") at step " << step << ": "
                    << describedCell(ported.board, ported.names, x, y);
    }
}

// The layers and tiles of MV/MZ's boards: stars 4 layers up, a shadow or a table's edge making
// layers 1 and 2 one composed tile, tables and shapes 47 composed.
TEST(VxAceMapPort, EachTileIsOnItsLayerAndNamesItsTile)
{
    Ported ported(aceMapSpec(8, 4, EveryKindOfCell), aceTileset(EveryKindFlags));
    ASSERT_TRUE(ported.port.board);
    EXPECT_EQ(ported.board.layerCount, 7);
    const struct {
        int x, y;
        const char *layers;
    } cases[] = {
        {2, 0, "L1 tiles_World_D.tst201, L2 tiles_World_E.tst256, L3 tiles_World_A5.tst101"},
        {4, 0, "L1 autotiles_World_A1-f9-51.tan, L2 autotiles_World_A1-f12-26.tan"},
        {3, 1, "L1 composed animation"},
        {4, 1, "L5 tiles_World_B.tst10"},
        {6, 1, "L1 tiles_World_B.tst6, L7 autotiles_World_A3-f11.tst38"},
        {7, 1, "L1 autotiles_World_A1-f1-03.tan, L7 autotiles_World_A1-f18-52.tan"},
        {0, 2, "L1 composed"},
        {4, 2, "L1 tiles_World_B.tst6, L2 composed"},
        {6, 2, "L1 composed, L3 tiles_World_D.tst201, L5 tiles_World_B.tst10"},
        {4, 3, "L1 composed"},
        {7, 3, "L1 autotiles_World_A3-f8.tst44"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describedCell(ported.board, ported.names, c.x, c.y), c.layers)
            << "cell (" << c.x << ", " << c.y << ")";
}

// VX Ace's game reads passage from its layers 3, 2 and 1: a wall on layer 3 blocks whatever tile 0's
// flags say, where MV/MZ's reading would let tile 0 of an empty fourth layer decide first. The
// vectors lie on layer 4, where the player starts.
TEST(VxAceMapPort, PassageIsReadFromTheThreeTileLayers)
{
    const std::vector<AceCell> cells{{0, 0, {B5}}, {1, 0, {B5, 0, Wall}}, {2, 0, {B5}}};
    for (const int zeroFlags : {0x10, 0x00}) {
        const std::map<int, int> flags{{0, zeroFlags}, {Wall, 0x0f}};
        Ported ported(aceMapSpec(3, 1, cells), aceTileset(flags), {1, 2, 0});
        if (!ported.port.board) {
            ADD_FAILURE() << zeroFlags << ": " << testing::PrintToString(ported.port.problems.lines());
            continue;
        }
        EXPECT_EQ(ported.port.blockedEdges, 2u) << zeroFlags;
        ASSERT_EQ(ported.board.vectors.size(), 2u) << zeroFlags;
        EXPECT_EQ(ported.board.vectors[0].points, (std::vector<ReadBoardPoint>{{32, 0}, {32, 32}})) << zeroFlags;
        EXPECT_EQ(ported.board.vectors[1].points, (std::vector<ReadBoardPoint>{{64, 0}, {64, 32}})) << zeroFlags;
        for (const ReadBoardVector &vector : ported.board.vectors)
            EXPECT_EQ(vector.layer, 4) << zeroFlags;
        EXPECT_EQ(ported.board.startLayer, 4);
        EXPECT_EQ(ported.board.startX, 2 * 32 + 16);
    }
    // Where tile 0 is no star, MV/MZ's reading of four layers would not block.
    const MapData fourLayers = mvShapeOf(3, 1, cells);
    EXPECT_TRUE(blockedEdges(fourLayers, fixtureTileset({{0, 0x00}, {Wall, 0x0f}})).empty());
}

TEST(VxAceMapPort, TheReportCountsTheBoardAndWhatItCannotHold)
{
    Ported every(aceMapSpec(8, 4, EveryKindOfCell), aceTileset(EveryKindFlags));
    EXPECT_EQ(portSummaryLine("Map001.brd", "Village", every.port),
              "Map001.brd: Village, 8 x 4, 4 + 3 layers, 8 blocked edges, 10 composed tiles");

    // Tile 0 is a ladder (and a star): on the cells where it is one of the three layers, not where
    // the three are full and only the empty fourth would hold it.
    MapSpec map = aceMapSpec(3, 1, {{0, 0, {B5, C77, D200}, 0, 5}, {1, 0, {B5}, 0, 5}, {2, 0, {B5, 0, 7}, 0, 2}});
    map.events = 2;
    map.parallaxName = "Sky";
    map.scrollType = 3;
    Ported ported(map, aceTileset({{0, 0x30}, {B5, 0x0e00}, {C77, 0x0e00}, {D200, 0x0e00}, {7, 0x0e40}}));
    ASSERT_TRUE(ported.port.board);
    EXPECT_EQ(portSummaryLine("Map002.brd", "Field", ported.port),
              "Map002.brd: Field, 3 x 1, 4 layers, 0 blocked edges, 0 composed tiles");
    EXPECT_EQ(portLeftOutLines("Map002.brd", ported.port), (std::vector<std::string>{
        "Map002.brd: 2 events are not carried over",
        "Map002.brd: 2 regions on 3 cells are not carried over",
        "Map002.brd: the parallax \"Sky\" is not carried over",
        "Map002.brd: ladders on 2 cells are not carried over",
        "Map002.brd: bushes on 1 cell are not carried over",
        "Map002.brd: the map's horizontal and vertical looping is not carried over",
    }));
}

// Each error leaves the map without a board and the composed tiles as they were.
TEST(VxAceMapPort, AMapWithAnErrorGivesNoBoard)
{
    MapSpec otherTileset = aceMapSpec(2, 1, {{0, 0, {B5}, 15}});
    otherTileset.tilesetId = 2;
    const struct {
        const char *what;
        MapSpec map;
        std::optional<SheetSlot> dropped;
        std::vector<std::string> problems;
    } cases[] = {
        {"a tileset not there", otherTileset, {},
         {"Data/Map001.rvdata2: map 1: its tileset 2 is not in Data/Tilesets.rvdata2"}},
        {"an id of no sheet", aceMapSpec(2, 1, {{0, 0, {B5}, 15}, {1, 0, {0, 0, 1100}}}), {},
         {"Data/Map001.rvdata2: map 1, cell (1, 0) on layer 3: tile id 1100 names no sheet's tile"}},
        {"a sheet that could not be taken in", aceMapSpec(2, 1, {{0, 0, {B5}, 15}, {1, 0, {A2Floor}}}),
         SheetSlot::A2,
         {"Data/Map001.rvdata2: map 1: 1 tile draws from the A2 sheet \"World_A2\", which could not be taken in (the "
          "first at (1, 0) on layer 1)"}},
        {"a start outside the map", aceMapSpec(2, 1, {{0, 0, {B5}, 15}}), {},
         {"Data/Map001.rvdata2: map 1: the start, cell (4, 4) on layer 4, is outside the board"}},
    };
    for (const auto &c : cases) {
        const RgssReading<RgssMap> map = readMap(mapFile(Maker::VxAce, c.map), RgssGeneration::VxAce);
        const RgssReading<std::vector<VxAceTileset>> tilesets =
            readVxAceTilesets(vxAceTilesetsFile({aceTileset(EveryKindFlags)}));
        ASSERT_TRUE(map.ok() && tilesets.ok()) << c.what;
        FixtureSheets sheets;
        if (c.dropped)
            sheets.drop(*c.dropped);
        FixtureNames names;
        ComposedTiles composed;
        const MapPort port = portVxAceMap(*map.model, 1, *tilesets.model, {1, 4, 4}, "Data/Map001.rvdata2", sheets,
                                          names, composed);
        EXPECT_FALSE(port.board) << c.what;
        EXPECT_EQ(port.problems.lines(), c.problems) << c.what;
        EXPECT_TRUE(composed.records().empty()) << c.what;
    }
}

// The map read into MV/MZ's shape: each layer where MV/MZ keeps it, the shadow's 4 bits and the
// region's 8 split from one value, the looping from scroll_type; the tileset's sheets and flags.
TEST(VxAceMapPort, TheMapAndTilesetAreReadIntoMvShape)
{
    MapSpec spec = aceMapSpec(2, 1, {{0, 0, {B5, C77, D200}, 0x0f, 255}, {1, 0, {Sea}, 0x05, 1}});
    spec.scrollType = 2;
    spec.parallaxName = "Sky";
    const RgssReading<RgssMap> map = readMap(mapFile(Maker::VxAce, spec), RgssGeneration::VxAce);
    ASSERT_TRUE(map.ok()) << map.problem;
    const MapData shaped = vxAceMapData(*map.model, 7);
    EXPECT_EQ(shaped.id, 7);
    EXPECT_EQ(shaped.tileLayers, 3);
    EXPECT_EQ(shaped.loop, MapLoop::Horizontal);
    EXPECT_EQ(shaped.parallaxName, "Sky");
    EXPECT_EQ(shaped.displayName, "Village");
    const MapData expected = mvShapeOf(2, 1, {{0, 0, {B5, C77, D200}, 0x0f, 255}, {1, 0, {Sea}, 0x05, 1}});
    EXPECT_EQ(shaped.data, expected.data);

    const RgssReading<std::vector<VxAceTileset>> tilesets =
        readVxAceTilesets(vxAceTilesetsFile({aceTileset({{0, 0x10}, {8191, 0xf00f}})}));
    ASSERT_TRUE(tilesets.ok()) << tilesets.problem;
    const Tileset tileset = vxAceTileset(tilesets.model->front());
    EXPECT_EQ(tileset.id, 1);
    EXPECT_EQ(tileset.sheetNames[std::size_t(SheetSlot::C)], "World_C");
    EXPECT_EQ(tileset.flags.size(), 8192u);
    EXPECT_EQ(tileset.flag(0), 0x10);
    EXPECT_EQ(tileset.flag(8191), 0xf00f);
}

} // namespace
