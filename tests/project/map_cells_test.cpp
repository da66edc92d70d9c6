#include "project/map_cells.h"
#include "project/map_tally.h"
#include "project/project_reader.h"

#include "tiny_project.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

// A column of cells: for each, its layer 1 and layer 2 tile.
MapData columnOf(const std::vector<std::pair<int, int>> &cells, MapLoop loop = MapLoop::None)
{
    std::vector<int> lower, upper;
    for (const auto &[first, second] : cells) {
        lower.push_back(first);
        upper.push_back(second);
    }
    MapData map = mapOf(1, int(cells.size()), {lower, upper});
    map.loop = loop;
    return map;
}

constexpr int A2Table = 2816 + 28;   // A2 autotile 0, shape 28
constexpr int A2Plain = 2816 + 48;   // A2 autotile 1, without 0x80
constexpr int A1Flagged = 2048;
constexpr int A3Flagged = 4352;
constexpr int A4Flagged = 5888;
constexpr int BFlagged = 7;
constexpr int Ground = 1;

const Tileset Flags = tilesetOf({{0, 0x10}, {A2Table, 0x80}, {A2Plain, 0x00}, {A1Flagged, 0x80}, {A3Flagged, 0x8f},
                                 {A4Flagged, 0x80}, {BFlagged, 0x90}, {Ground, 0x00}});

// 0x80 makes a table only of an A2 tile; 0x10 makes a star of any tile, tile 0 too.
TEST(MapCells, TablesAreA2TilesWithTheirFlagAndStarsAnyTileWithIts)
{
    const struct {
        int id;
        bool table, star;
    } cases[] = {
        {A2Table, true, false}, {A2Plain, false, false}, {A1Flagged, false, false}, {A3Flagged, false, false},
        {A4Flagged, false, false}, {BFlagged, false, true}, {Ground, false, false}, {0, false, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isTableTile(Flags, c.id), c.table) << c.id;
        EXPECT_EQ(isAboveCharacters(Flags, c.id), c.star) << c.id;
    }
    EXPECT_FALSE(isShadowingTile(4351));
    EXPECT_TRUE(isShadowingTile(4352));
    EXPECT_TRUE(isShadowingTile(8191));
    EXPECT_FALSE(isShadowingTile(8192));
}

// The cell below a table draws its edge, unless it holds a table itself on layer 2 or an A3 or A4
// tile on layer 1.
TEST(MapCells, TheCellBelowATableDrawsItsEdge)
{
    const struct {
        const char *what;
        MapData map;
        int y;
        std::optional<int> edge;
    } cases[] = {
        {"below a table", columnOf({{Ground, A2Table}, {Ground, 0}}), 1, A2Table},
        {"the table itself, at the top", columnOf({{Ground, A2Table}, {Ground, 0}}), 0, std::nullopt},
        {"a table below a table", columnOf({{Ground, A2Table}, {Ground, A2Table}}), 1, std::nullopt},
        {"an A3 tile below a table", columnOf({{Ground, A2Table}, {A3Flagged, 0}}), 1, std::nullopt},
        {"an A4 tile below a table", columnOf({{Ground, A2Table}, {A4Flagged, 0}}), 1, std::nullopt},
        {"a plain A2 tile below a table", columnOf({{Ground, A2Table}, {A2Plain, A2Plain}}), 1, A2Table},
        {"a table on layer 1 is no edge's", columnOf({{A2Table, 0}, {Ground, 0}}), 1, std::nullopt},
        {"below a plain A2 tile", columnOf({{Ground, A2Plain}, {Ground, 0}}), 1, std::nullopt},
        {"the top row of a map that loops, below its last row",
         columnOf({{Ground, 0}, {Ground, A2Table}}, MapLoop::Vertical), 0, A2Table},
        {"the top row of a map that loops across", columnOf({{Ground, 0}, {Ground, A2Table}}, MapLoop::Horizontal), 0,
         std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tableEdgeFrom(c.map, Flags, 0, c.y), c.edge) << c.what;
}

// A table's shape draws as the plain autotile's unless it shows a quarter from source row 1 or 5.
TEST(MapCells, TableShapesThatShowTheirLowerEdgeDrawOtherwise)
{
    const struct {
        int shape;
        bool differs;
    } cases[] = {
        {0, false}, {1, false}, {3, false}, {4, true}, {8, true}, {16, false}, {20, false}, {24, false},
        {28, true}, {33, true}, {34, false}, {46, true}, {47, true}, {48, false}, {-1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tableShapeDiffers(c.shape), c.differs) << "shape " << c.shape;
}

// Only the low 4 bits of layer 5 shade a quarter each.
TEST(MapCells, ShadowsShadeTheQuartersOfTheirLowBits)
{
    MapData map = columnOf({{0, 0}, {0, 0}, {0, 0}, {0, 0}});
    const int values[] = {5, 15, 16, 0x1f};
    for (int y = 0; y < 4; ++y)
        map.data[std::size_t(ShadowLayer * 4 + y)] = std::uint16_t(values[y]);
    EXPECT_EQ(shadowQuarters(map, 0, 0), 5);
    EXPECT_EQ(shadowQuarters(map, 0, 1), 15);
    EXPECT_EQ(shadowQuarters(map, 0, 2), 0);
    EXPECT_EQ(shadowQuarters(map, 0, 3), 15);
}

// The tiny project's map of every kind of cell, counted by hand (see tiny_project.cpp).
TEST(MapTally, CountsEveryKindOfCellOfTheTinyProject)
{
    TinyProject project;
    ASSERT_TRUE(project.isValid());
    const ProjectRead<MapData> map = readMap(project.folder(), 1);
    const ProjectRead<std::vector<Tileset>> tilesets = readTilesets(project.folder());
    ASSERT_TRUE(map.value && tilesets.value);
    const MapTally tally = tallyMap(*map.value, tilesets.value->front());
    EXPECT_EQ(tally.ladders, 1);
    EXPECT_EQ(tally.bushes, 1);
    EXPECT_EQ(tally.counters, 2);   // the B counter and the A2 table
    EXPECT_EQ(tally.damageFloors, 1);
    EXPECT_EQ(tally.terrainTagged, 1);   // under the ladder, which has no tag of its own
    // Boats and ships: the sea, and where a tile on layer 2 leaves their bits clear.
    EXPECT_EQ(tally.boatPassable, 6);
    EXPECT_EQ(tally.shipPassable, 6);
    // Not the sea (0x0800), not the wall (all four directions), not the one-way tile, whose 0x01
    // alone decides nothing for the four at once.
    EXPECT_EQ(tally.airshipLandable, 7);
    EXPECT_EQ(tally.regionCells, 3);
    EXPECT_EQ(tally.regionCount, 2);
    EXPECT_EQ(tally.shadowCells, 2);
    EXPECT_EQ(tally.tableTiles, 1);
    EXPECT_EQ(tally.tableEdgeCells, 1);
    EXPECT_EQ(tally.starTiles, 1);
    EXPECT_EQ(tally.loneAutotiles, 1);
    EXPECT_EQ(tableEdgeFrom(*map.value, tilesets.value->front(), 2, 1), tiny::Table);
}

} // namespace
