#include "project/map_passage.h"
#include "project/project_reader.h"

#include "tiny_project.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

constexpr int Floor = 1;
constexpr int WallTile = 2;
constexpr int NoDown = 3;
constexpr int StarTile = 4;
constexpr int BlockingStar = 5;
constexpr int SeaShape0 = 2048;
constexpr int SeaShape5 = 2053;

// The flags of the editor's defaults: tile 0 a star, as the editor writes it.
const std::map<int, int> Flags{
    {0, 0x10},        {Floor, 0x00},      {WallTile, 0x0f},   {NoDown, 0x01}, {StarTile, 0x10},
    {BlockingStar, 0x1f}, {SeaShape0, 0x0f}, {SeaShape5, 0x0f},
};

using Edges = std::vector<BlockedEdge>;
constexpr BlockedEdge::Neighbour V = BlockedEdge::Neighbour::Right;
constexpr BlockedEdge::Neighbour H = BlockedEdge::Neighbour::Below;

// The four edges around the centre of a 3 x 3 map.
const Edges AroundTheCentre{{1, 0, H}, {0, 1, V}, {1, 1, V}, {1, 1, H}};

struct PassageCase {
    const char *what;
    MapData map;
    std::map<int, int> flags;
    Edges blocked;
};

std::vector<PassageCase> passageCases()
{
    const std::vector<int> floor3x3(9, Floor);
    const std::vector<int> none(9, 0);
    std::vector<int> wallInTheCentre = floor3x3;
    wallInTheCentre[4] = WallTile;
    std::vector<int> noDownInTheCentre = floor3x3;
    noDownInTheCentre[4] = NoDown;
    std::vector<int> starInTheCentre = none;
    starInTheCentre[4] = StarTile;
    std::vector<int> starAmongFloors = floor3x3;
    starAmongFloors[4] = StarTile;
    std::vector<int> floorInTheCentre = none;
    floorInTheCentre[4] = Floor;
    std::vector<int> blockingStarInTheCentre = none;
    blockingStarInTheCentre[4] = BlockingStar;
    std::map<int, int> tileZeroPlain = Flags;
    tileZeroPlain[0] = 0x00;
    std::map<int, int> tileZeroBlocks = Flags;
    tileZeroBlocks[0] = 0x0f;
    std::map<int, int> tileZeroNoRight = Flags;
    tileZeroNoRight[0] = 0x04;

    return {
        {"a floor", mapOf(3, 3, {floor3x3}), Flags, {}},
        {"a wall tile", mapOf(3, 3, {wallInTheCentre}), Flags, AroundTheCentre},
        // A tile that forbids going down blocks its lower edge, both ways: the step up into it needs
        // it to allow going down.
        {"a one-way tile", mapOf(3, 3, {noDownInTheCentre}), Flags, {{1, 1, H}}},
        {"a star over a wall", mapOf(3, 3, {wallInTheCentre, none, starInTheCentre}), Flags, AroundTheCentre},
        {"a star that blocks, over a floor", mapOf(3, 3, {floor3x3, none, none, blockingStarInTheCentre}), Flags, {}},
        {"a floor over a wall: the upper tile decides", mapOf(3, 3, {wallInTheCentre, floorInTheCentre}), Flags, {}},
        {"a wall over a floor", mapOf(3, 3, {floor3x3, none, wallInTheCentre}), Flags, AroundTheCentre},
        // Tile 0 counts with its own flags: not a star, it decides before the wall under it.
        {"tile 0 over a wall, tile 0 plain", mapOf(3, 3, {wallInTheCentre}), tileZeroPlain, {}},
        {"tile 0 blocking everything", mapOf(3, 3, {floor3x3}), tileZeroBlocks,
         {{0, 0, V}, {0, 0, H}, {1, 0, V}, {1, 0, H}, {2, 0, H}, {0, 1, V}, {0, 1, H}, {1, 1, V}, {1, 1, H},
          {2, 1, H}, {0, 2, V}, {1, 2, V}}},
        {"tile 0 forbidding going right", mapOf(2, 1, {{Floor, Floor}}), tileZeroNoRight, {{0, 0, V}}},
        // A cell of nothing but stars forbids every direction (checkPassage ends with false).
        {"a star under a floor", mapOf(3, 3, {starInTheCentre, floor3x3}), Flags, {}},
        {"a cell of only stars", mapOf(3, 3, {starAmongFloors}), Flags, AroundTheCentre},
        {"a map of only stars", mapOf(3, 3, {starInTheCentre}), Flags,
         {{0, 0, V}, {0, 0, H}, {1, 0, V}, {1, 0, H}, {2, 0, H}, {0, 1, V}, {0, 1, H}, {1, 1, V}, {1, 1, H},
          {2, 1, H}, {0, 2, V}, {1, 2, V}}},
        // Every shape of an autotile has its own flags; here two shapes of the sea, both blocking.
        {"autotile shapes", mapOf(3, 1, {{SeaShape0, Floor, SeaShape5}}), Flags, {{0, 0, V}, {1, 0, V}}},
        // The border needs no edge.
        {"a wall alone", mapOf(1, 1, {{WallTile}}), Flags, {}},
        {"walls along the border", mapOf(3, 1, {{WallTile, Floor, WallTile}}), Flags, {{0, 0, V}, {1, 0, V}}},
        {"a map of no cells", mapOf(0, 4, {}), Flags, {}},
    };
}

std::string edgesText(const Edges &edges)
{
    std::string text;
    for (const BlockedEdge &edge : edges)
        text.append("(").append(std::to_string(edge.x)).append(", ").append(std::to_string(edge.y))
            .append(edge.neighbour == V ? ", V) " : ", H) ");
    return text;
}

TEST(MapPassage, BlockedEdgesAreThoseTheGameForbids)
{
    for (const PassageCase &c : passageCases()) {
        const Edges edges = blockedEdges(c.map, tilesetOf(c.flags));
        EXPECT_EQ(edges, c.blocked) << c.what << ": " << edgesText(edges);
    }
}

// Both cells must allow: the cell its own direction, its neighbour the reverse one.
TEST(MapPassage, AStepNeedsBothCells)
{
    const Tileset tileset = tilesetOf({{0, 0x10}, {Floor, 0}, {20, 0x02}, {21, 0x04}, {22, 0x08}});
    const MapData map = mapOf(3, 2, {{Floor, 20, Floor, 21, Floor, 22}});
    const struct {
        int x, y;
        Direction direction;
        bool can;
    } cases[] = {
        {0, 0, Direction::Right, false},   // into a cell that forbids going left
        {1, 0, Direction::Left, false},    // out of it to the left
        {1, 0, Direction::Right, true},
        {2, 0, Direction::Left, true},
        {0, 1, Direction::Right, false},   // (0, 1) forbids going right
        {1, 1, Direction::Left, false},
        {0, 0, Direction::Down, true},
        {2, 1, Direction::Up, false},      // (2, 1) forbids going up
        {2, 0, Direction::Down, false},
        {0, 0, Direction::Left, false},    // off the map
        {0, 0, Direction::Up, false},
        {2, 1, Direction::Down, false},
        {2, 1, Direction::Right, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(canStep(map, tileset, c.x, c.y, c.direction), c.can)
            << "(" << c.x << ", " << c.y << ") towards " << int(c.direction);
    }
    EXPECT_EQ(blockedEdges(map, tileset), (Edges{{0, 0, V}, {2, 0, H}, {0, 1, V}}));
}

// On a map of many kinds of flags, an edge is blocked exactly when neither step across it is
// possible, and a step across is possible either both ways or neither.
TEST(MapPassage, BlockedEdgesAgreeWithStepsOnAMixedMap)
{
    std::map<int, int> flags{{0, 0x10}};
    for (int id = 1; id < 40; ++id)
        flags[id] = (id * 7) % 32;   // every mix of the four directions, with and without the star
    const Tileset tileset = tilesetOf(flags);
    const int width = 9;
    const int height = 7;
    MapData map = mapOf(width, height, {});
    for (std::size_t i = 0; i < map.data.size() / 6 * 4; ++i)
        map.data[i] = std::uint16_t((i * 13 + i / 5) % 41 == 40 ? 0 : (i * 13 + i / 5) % 41);
    const Edges edges = blockedEdges(map, tileset);
    Edges expected;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x + 1 < width) {
                EXPECT_EQ(canStep(map, tileset, x, y, Direction::Right),
                          canStep(map, tileset, x + 1, y, Direction::Left));
                if (!canStep(map, tileset, x, y, Direction::Right))
                    expected.push_back({x, y, V});
            }
            if (y + 1 < height) {
                EXPECT_EQ(canStep(map, tileset, x, y, Direction::Down), canStep(map, tileset, x, y + 1, Direction::Up));
                if (!canStep(map, tileset, x, y, Direction::Down))
                    expected.push_back({x, y, H});
            }
        }
    }
    EXPECT_EQ(edges, expected);
    EXPECT_GT(edges.size(), 10u);
    EXPECT_LT(edges.size(), std::size_t(2 * width * height - width - height));
}

// checkPassage with several bits at once, as isAirshipLandOk asks it (0x0f): a tile that sets only
// some of them is passed over.
TEST(MapPassage, SeveralBitsAtOncePassOverATileThatSetsSome)
{
    const Tileset tileset = tilesetOf({{0, 0x10}, {1, 0x00}, {2, 0x0f}, {3, 0x01}});
    const struct {
        std::vector<int> layers;   // layers 1 and 2 of the one cell
        bool passable;
    } cases[] = {
        {{1, 3}, true},    // 3 passed over; 1 allows
        {{2, 3}, false},   // 3 passed over; 2 forbids
        {{3, 0}, false},   // nothing decides
        {{2, 1}, true},
    };
    for (const auto &c : cases) {
        const MapData map = mapOf(1, 1, {{c.layers[0]}, {c.layers[1]}});
        EXPECT_EQ(checkPassage(map, tileset, 0, 0, PassageBits), c.passable) << c.layers[0] << ", " << c.layers[1];
    }
    EXPECT_EQ(passageBit(Direction::Down), 0x01);
    EXPECT_EQ(passageBit(Direction::Left), 0x02);
    EXPECT_EQ(passageBit(Direction::Right), 0x04);
    EXPECT_EQ(passageBit(Direction::Up), 0x08);
}

// The tiny project's map 1, read from its files: every blocked edge known by hand.
TEST(MapPassage, TheTinyProjectsMapBlocksWhereItsGameDoes)
{
    TinyProject project;
    ASSERT_TRUE(project.isValid());
    const ProjectRead<MapData> map = readMap(project.folder(), 1);
    const ProjectRead<std::vector<Tileset>> tilesets = readTilesets(project.folder());
    ASSERT_TRUE(map.value && tilesets.value);
    const Edges edges = blockedEdges(*map.value, tilesets.value->front());
    // The wall at (1, 0) and the sea down the right: every edge beside them; the one-way tile at
    // (0, 1): its lower edge.
    const Edges expected{{0, 0, V}, {1, 0, V}, {1, 0, H}, {2, 0, V}, {3, 0, H},
                         {0, 1, H}, {2, 1, V}, {3, 1, H}, {2, 2, V}};
    EXPECT_EQ(edges, expected) << edgesText(edges);
}

} // namespace
