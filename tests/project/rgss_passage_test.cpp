/*
 * Checks which directions and edges of a map are blocked and which tiles draw above characters,
 * for XP and VX Ace. Maps and tilesets are built in memory by mapOf, xpTileset and vxAceTileset,
 * so no file is read. The tests go from single cells, where the order of layers decides, to the
 * edges between neighbouring cells and then to the layer placement. Both tilesets give each id a
 * distinct role, so the expected values depend on the tables set up there.
 */
#include "project/rgss_layers.h"
#include "project/rgss_passage.h"
#include "project/rgss_files.h"

#include <gtest/gtest.h>

namespace tessaroll {
namespace {

constexpr BlockedEdge::Neighbour Right = BlockedEdge::Neighbour::Right;
constexpr BlockedEdge::Neighbour Below = BlockedEdge::Neighbour::Below;

// The four direction bits together; a passage of 0x0f in the tilesets below is expected to read as
// this.
constexpr std::uint8_t All = PassageDown | PassageLeft | PassageRight | PassageUp;

// A map of `width` x `height` whose cells list their layers from the bottom.
RgssMap mapOf(int width, int height, int layers, const std::vector<std::vector<std::uint16_t>> &cells)
{
    RgssMap map;
    map.width = width;
    map.height = height;
    map.data.xSize = width;
    map.data.ySize = height;
    map.data.zSize = layers;
    // Starts with tile 0 everywhere, so a cell may list fewer layers than `layers`, but not more.
    // The loop below puts layer z of a cell at cell + width * height * z: in a 3 x 1 map, layer 2
    // of cell 1 is at 1 + 3 * 2 = 7.
    map.data.cells.assign(std::size_t(width * height * layers), 0);
    for (std::size_t cell = 0; cell < cells.size(); ++cell)
        for (std::size_t z = 0; z < cells[cell].size(); ++z)
            map.data.cells[cell + std::size_t(width * height) * z] = cells[cell][z];
    return map;
}

RgssTable row(std::vector<std::uint16_t> cells)
{
    RgssTable table;
    // The size must be read before `cells` is moved into the table.
    table.xSize = int(cells.size());
    table.ySize = 1;
    table.zSize = 1;
    table.cells = std::move(cells);
    return table;
}

// 384 grass, 385 a wall, 386 an overhang above characters, 387 a fence that stops a step right,
// 388 a solid tile above characters; tile 0 with the editor's priority 5.
XpTileset xpTileset()
{
    XpTileset tileset;
    // Covers ids 0 to 391; the tests use 900 as an id past the end.
    std::vector<std::uint16_t> passages(392), priorities(392);
    priorities[0] = 5;
    passages[385] = 0x0f;
    priorities[386] = 1;
    passages[387] = PassageRight;
    passages[388] = 0x0f;
    priorities[388] = 1;
    tileset.passages = row(passages);
    tileset.priorities = row(priorities);
    return tileset;
}

// Going down from the top, a tile that blocks decides, and so does a passable tile of priority 0;
// a passable tile of higher priority passes the question on. In {385, 386, 0}, tile 0 (priority 5)
// and 386 (priority 1) both let the search go on to the wall 385, so all is blocked. In {385, 384,
// 0} the search stops at 384.
TEST(RgssPassageTest, XpReadsTheLayersFromTheTop)
{
    const XpTileset tileset = xpTileset();
    const struct {
        const char *name;
        std::vector<std::uint16_t> layers;
        std::uint8_t blocked;
    } cells[] = {
        {"grass", {384, 0, 0}, 0},
        {"a wall", {385, 0, 0}, All},
        {"an overhang over a wall", {385, 386, 0}, All},
        {"an overhang over grass", {384, 0, 386}, 0},
        {"a solid tile above characters over grass", {384, 388, 0}, All},
        {"grass over a wall: the top tile of priority 0 decides", {385, 384, 0}, 0},
        {"a wall over grass", {384, 0, 385}, All},
        {"a fence", {384, 387, 0}, PassageRight},
        {"nothing at all: tile 0 everywhere passes", {0, 0, 0}, 0},
        {"an id past the tables reads as passage 0, priority 0", {385, 0, 900}, 0},
        {"autotile ids take part too", {385, 48, 0}, 0},
    };
    for (const auto &cell : cells)
        EXPECT_EQ(xpBlockedDirections(mapOf(1, 1, 3, {cell.layers}), tileset, 0, 0), cell.blocked) << cell.name;
}

TEST(RgssPassageTest, XpTileZeroTakesPartWithItsOwnPassageAndPriority)
{
    XpTileset solidNothing = xpTileset();
    // Tile 0 fills the two upper layers, so making it solid blocks the grass beneath.
    solidNothing.passages.cells[0] = 0x0f;
    EXPECT_EQ(xpBlockedDirections(mapOf(1, 1, 3, {{384, 0, 0}}), solidNothing, 0, 0), All);

    XpTileset flatNothing = xpTileset();
    flatNothing.priorities.cells[0] = 0;
    EXPECT_EQ(xpBlockedDirections(mapOf(1, 1, 3, {{385, 0, 0}}), flatNothing, 0, 0), 0)
        << "tile 0 of priority 0 on the top layer lets through over a wall";
    // The same cell with the unchanged priority 5: the search goes past tile 0 and reaches the
    // wall.
    EXPECT_EQ(xpBlockedDirections(mapOf(1, 1, 3, {{385, 0, 0}}), xpTileset(), 0, 0), All);
}

TEST(RgssPassageTest, XpEdgesAreBlockedWhereEitherSideForbids)
{
    // A fence in the middle of a row stops the step right out of it, and so the step left into it.
    const MapPassage fence = xpPassage(mapOf(3, 1, 3, {{384}, {387}, {384}}), xpTileset());
    EXPECT_EQ(fence.blockedAt(1, 0), PassageRight);
    // An edge is stored once, with its left or upper cell. The step from (1, 0) to (2, 0) is
    // stopped, while the edge between (0, 0) and (1, 0) stays open.
    EXPECT_EQ(fence.edges, (std::vector<BlockedEdge>{{1, 0, Right}}));

    // A wall at (1, 0) of a 2 x 2 map: the edges to its left and below it; the border has none.
    const MapPassage wall = xpPassage(mapOf(2, 2, 3, {{384}, {385}, {384}, {384}}), xpTileset());
    EXPECT_EQ(wall.edges, (std::vector<BlockedEdge>{{0, 0, Right}, {1, 0, Below}}));

    const MapPassage closed = xpPassage(mapOf(2, 2, 3, {{385}, {385}, {385}, {385}}), xpTileset());
    // All four inner edges of a 2 x 2 map. The vectors are compared in order: row by row, and
    // Right before Below within a cell.
    EXPECT_EQ(closed.edges, (std::vector<BlockedEdge>{{0, 0, Right}, {0, 0, Below}, {1, 0, Below}, {0, 1, Right}}));
}

// 1536 an A5 floor; 2 a wall; 3 a star with every bit set; 4 a tile that stops a step up out of it;
// tile 0 a star, as the editor sets it.
VxAceTileset vxAceTileset()
{
    VxAceTileset tileset;
    std::vector<std::uint16_t> flags(8192);
    flags[0] = 0x10;
    flags[2] = 0x0f;
    // The star bit 0x10 together with all four directions, to show that a star's directions are
    // ignored.
    flags[3] = 0x1f;
    flags[4] = PassageUp;
    tileset.flags = row(flags);
    return tileset;
}

// Going down from the top, stars are skipped and the first other tile decides alone. In {2, 3, 0,
// 0} tile 0 and tile 3 are stars, so the wall 2 decides. If stars are all there is, everything is
// blocked, unlike an XP cell of nothing but tile 0.
TEST(RgssPassageTest, VxAceSkipsStarsAndForbidsWhereNoTileDecides)
{
    const VxAceTileset tileset = vxAceTileset();
    const struct {
        const char *name;
        std::vector<std::uint16_t> layers;
        std::uint8_t blocked;
    } cells[] = {
        {"a floor", {1536, 0, 0, 0}, 0},
        {"a wall", {2, 0, 0, 0}, All},
        {"a star over a floor is skipped", {1536, 0, 3, 0}, 0},
        {"a star over a wall is skipped", {2, 3, 0, 0}, All},
        {"only stars: nothing decides, so nothing passes", {0, 3, 0, 0}, All},
        {"a floor over a wall: the top decides", {2, 1536, 0, 0}, 0},
        {"one way", {1536, 4, 0, 0}, PassageUp},
        {"the shadow and region layer takes no part", {1536, 0, 0, 0x0f0f}, 0},
    };
    for (const auto &cell : cells)
        EXPECT_EQ(vxAceBlockedDirections(mapOf(1, 1, 4, {cell.layers}), tileset, 0, 0), cell.blocked) << cell.name;

    VxAceTileset fewFlags = tileset;
    // Tile 0 keeps its star in the shortened table, so the search still gets down to 1536, which
    // is now past the end.
    fewFlags.flags.cells.resize(100);
    fewFlags.flags.xSize = 100;
    EXPECT_EQ(vxAceBlockedDirections(mapOf(1, 1, 4, {{1536}}), fewFlags, 0, 0), 0) << "flags past the table read as 0";

    const MapPassage oneWay = vxAcePassage(mapOf(1, 2, 4, {{1536}, {1536, 4}}), tileset);
    // The lower cell forbids the step up, yet the edge is listed under the upper cell (0, 0).
    EXPECT_EQ(oneWay.edges, (std::vector<BlockedEdge>{{0, 0, Below}}));
}

TEST(RgssPassageTest, TilesAboveCharacters)
{
    const LayerPlacement xp = xpPlacement(mapOf(2, 1, 3, {{384, 386, 0}, {48, 388, 900}}), xpTileset());
    EXPECT_FALSE(xp.isAbove(0, 0, 0));
    EXPECT_TRUE(xp.isAbove(0, 0, 1));
    EXPECT_FALSE(xp.isAbove(0, 0, 2)) << "tile 0 has priority 5 but draws nothing";
    EXPECT_FALSE(xp.isAbove(1, 0, 0));
    EXPECT_TRUE(xp.isAbove(1, 0, 1));
    EXPECT_FALSE(xp.isAbove(1, 0, 2)) << "an id past the priorities reads as priority 0";

    const LayerPlacement ace = vxAcePlacement(mapOf(2, 1, 4, {{1536, 3, 0}, {2, 0, 3, 0x10}}), vxAceTileset());
    // One byte per cell with bit z for layer z: tile 3 is a star on layer 1 of the first cell and
    // on layer 2 of the second. Tile 0 is a star as well but sets no bit, nor does the 0x10 on the
    // fourth layer.
    EXPECT_EQ(ace.above, (std::vector<std::uint8_t>{0b010, 0b100}));
}

} // namespace
} // namespace tessaroll
