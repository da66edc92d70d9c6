// Passage and layers on small maps whose answers are known by hand: a lower tile that blocks, an upper
// tile over it that decides alone or leaves it to the lower tile, one-way entries, the square of a
// ground autotile, and which tiles go above the characters.
#include "project/lcf_passage.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tessaroll;

namespace {

// A chipset whose entries are the ones named below; every other entry allows every direction.
constexpr std::uint16_t OpenLower = 5000;        // 0x0F
// The low four bits are directions: 0x01 down, 0x02 left, 0x04 right, 0x08 up. Above them, 0x10 is
// the star and 0x20 the square. So 0x0B, which is 1 + 2 + 8, lacks only right.
constexpr std::uint16_t BlockingLower = 5001;    // 0x00
constexpr std::uint16_t NoRightLower = 5002;     // 0x0B: down, left, up
constexpr std::uint16_t NoLeftLower = 5003;      // 0x0D: down, right, up
constexpr std::uint16_t NoDownLower = 5004;      // 0x0E
constexpr std::uint16_t NoUpLower = 5005;        // 0x07
constexpr std::uint16_t StarLower = 5006;        // 0x1F
constexpr std::uint16_t SquareLower = 5007;      // 0x2F
// A ground autotile's number holds both its block and its shape. Each block spans 50 numbers: 4000
// to 4049 share one passage entry and 4050 starts the next. Adding 20 to either constant therefore
// changes the shape and keeps the entry.
constexpr std::uint16_t SquareD1 = 4000;         // D1: 0x20, the square alone
constexpr std::uint16_t BlockingD2 = 4050;       // D2: 0x00
constexpr std::uint16_t EmptyUpper = 10000;      // 0x1F by default: the star, every direction
constexpr std::uint16_t OpenUpper = 10001;       // 0x0F: no star, decides alone
constexpr std::uint16_t BlockingUpper = 10002;   // 0x00
constexpr std::uint16_t StarUpper = 10003;       // 0x1F
constexpr std::uint16_t StarNoUpUpper = 10004;   // 0x17: the star, down, left, right

// Sets the entries that the constants above point to and leaves the others at their defaults. A
// constant and its entry have to change together, since every expected edge and layer below rests
// on that pairing.
LcfChipset testChipset()
{
    LcfChipset chipset;
    // Plain lower tile 5000 + n reads entry 18 + n, so 5001 reads entry 19. Entry 18 is left
    // alone, which keeps tile 5000 open.
    chipset.lowerPassage[18 + 1] = 0x00;
    chipset.lowerPassage[18 + 2] = 0x0B;
    chipset.lowerPassage[18 + 3] = 0x0D;
    chipset.lowerPassage[18 + 4] = 0x0E;
    chipset.lowerPassage[18 + 5] = 0x07;
    chipset.lowerPassage[18 + 6] = 0x1F;
    chipset.lowerPassage[18 + 7] = 0x2F;
    // Entries 6 and 7 serve the first two ground autotiles. Neither has a direction bit, so a
    // shape that turns out open under entry 6 can owe it only to the square.
    chipset.lowerPassage[6] = 0x20;
    chipset.lowerPassage[7] = 0x00;
    // Upper tile 10000 + n reads entry n. Entry 0 is not set here because the tests count on its
    // default star.
    chipset.upperPassage[1] = 0x0F;
    chipset.upperPassage[2] = 0x00;
    chipset.upperPassage[3] = 0x1F;
    chipset.upperPassage[4] = 0x17;
    return chipset;
}

// Layers are given row by row, one number per cell, so cell (x, y) sits at y * width + x. The
// sizes are not checked here, and the last test uses that to build a map whose layers are too
// short.
LcfMap mapOf(int width, int height, std::vector<std::uint16_t> lower, std::vector<std::uint16_t> upper)
{
    LcfMap map;
    map.width = width;
    map.height = height;
    map.lowerLayer = std::move(lower);
    map.upperLayer = std::move(upper);
    return map;
}

// The edge between two cells is open only if the left cell allows right (0x04) and the right cell
// allows left (0x02). With 0x0D on the left cell, right is still set and the edge stays open; the
// same tile on the right cell lacks left and blocks it.
TEST(LcfPassage, TwoCellsSideBySide)
{
    struct Case {
        const char *name;
        std::uint16_t leftLower, leftUpper, rightLower, rightUpper;
        bool blocked;
    };
    const std::vector<Case> cases{
        {"open ground", OpenLower, EmptyUpper, OpenLower, EmptyUpper, false},
        {"a lower tile that blocks", BlockingLower, EmptyUpper, OpenLower, EmptyUpper, true},
        {"blocked from the other side", OpenLower, EmptyUpper, BlockingLower, EmptyUpper, true},
        {"an upper tile without the star over it decides alone", BlockingLower, OpenUpper, OpenLower, EmptyUpper, false},
        {"an upper tile that blocks over open ground", OpenLower, BlockingUpper, OpenLower, EmptyUpper, true},
        {"a starred upper tile leaves it to the open lower tile", OpenLower, StarUpper, OpenLower, EmptyUpper, false},
        {"a starred upper tile leaves it to the blocking lower tile", BlockingLower, StarUpper, OpenLower, EmptyUpper,
         true},
        {"a starred upper tile that allows the direction leaves it to the lower tile", OpenLower, StarNoUpUpper, OpenLower,
         EmptyUpper, false},
        {"the left cell lets none leave to the right", NoRightLower, EmptyUpper, OpenLower, EmptyUpper, true},
        {"the left cell lets none in from the left", NoLeftLower, EmptyUpper, OpenLower, EmptyUpper, false},
        {"the right cell lets none in from the left", OpenLower, EmptyUpper, NoLeftLower, EmptyUpper, true},
        {"the right cell lets none leave to the right", OpenLower, EmptyUpper, NoRightLower, EmptyUpper, false},
        {"the star on a lower tile changes no passage", StarLower, EmptyUpper, OpenLower, EmptyUpper, false},
        {"the square on a plain lower tile changes no passage", SquareLower, EmptyUpper, OpenLower, EmptyUpper, false},
        {"a squared autotile's shape along its top opens it", std::uint16_t(SquareD1 + 20), EmptyUpper, OpenLower,
         EmptyUpper, false},
        {"a squared autotile's other shapes keep its bits", std::uint16_t(SquareD1 + 0), EmptyUpper, OpenLower,
         EmptyUpper, true},
        {"shape 46 of a squared autotile", std::uint16_t(SquareD1 + 46), EmptyUpper, OpenLower, EmptyUpper, false},
        {"shape 47 of a squared autotile", std::uint16_t(SquareD1 + 47), EmptyUpper, OpenLower, EmptyUpper, true},
        {"the same shape without the square", std::uint16_t(BlockingD2 + 20), EmptyUpper, OpenLower, EmptyUpper, true},
        {"a blocking upper tile over the squared shape", std::uint16_t(SquareD1 + 20), BlockingUpper, OpenLower,
         EmptyUpper, true},
    };
    const LcfChipset chipset = testChipset();
    for (const Case &c : cases) {
        const LcfMap map = mapOf(2, 1, {c.leftLower, c.rightLower}, {c.leftUpper, c.rightUpper});
        // An edge is listed once, under its left or upper cell. Two cells side by side can
        // therefore give only (0, 0) with Right, even when the right cell is the one that blocks.
        const std::vector<BlockedEdge> expected =
            c.blocked ? std::vector<BlockedEdge>{{0, 0, BlockedEdge::Neighbour::Right}} : std::vector<BlockedEdge>{};
        // Comparing whole lists also catches an edge too many, for instance one reported towards
        // the border.
        EXPECT_EQ(blockedEdges(map, chipset), expected) << c.name;
    }
}

// Here the deciding bits are down (0x01) on the top cell and up (0x08) on the bottom one.
TEST(LcfPassage, TwoCellsOneAboveTheOther)
{
    struct Case {
        const char *name;
        std::uint16_t topLower, topUpper, bottomLower, bottomUpper;
        bool blocked;
    };
    // The starred 0x17 lacks up. On the bottom cell it blocks although the lower tile is open, so
    // a starred tile's own bits still count and both tiles must allow the direction. On the top
    // cell only down is asked, which it has.
    const std::vector<Case> cases{
        {"open ground", OpenLower, EmptyUpper, OpenLower, EmptyUpper, false},
        {"the top cell lets none leave down", NoDownLower, EmptyUpper, OpenLower, EmptyUpper, true},
        {"the bottom cell lets none in from above", OpenLower, EmptyUpper, NoUpLower, EmptyUpper, true},
        {"the top cell lets none in from below", NoUpLower, EmptyUpper, OpenLower, EmptyUpper, false},
        {"a starred upper tile that forbids up", OpenLower, EmptyUpper, OpenLower, StarNoUpUpper, true},
        {"the same tile on the top cell", OpenLower, StarNoUpUpper, OpenLower, EmptyUpper, false},
    };
    const LcfChipset chipset = testChipset();
    for (const Case &c : cases) {
        const LcfMap map = mapOf(1, 2, {c.topLower, c.bottomLower}, {c.topUpper, c.bottomUpper});
        const std::vector<BlockedEdge> expected =
            c.blocked ? std::vector<BlockedEdge>{{0, 0, BlockedEdge::Neighbour::Below}} : std::vector<BlockedEdge>{};
        EXPECT_EQ(blockedEdges(map, chipset), expected) << c.name;
    }
}

TEST(LcfPassage, TheEmptyUpperTileFollowsItsEntry)
{
    // Upper tile 0 has the star by default and leaves passage to the lower tile; a chipset that takes
    // the star from it lets its bits decide.
    LcfChipset chipset = testChipset();
    // The default star passes the question on to the lower tile, and 5001 blocks it.
    const LcfMap map = mapOf(2, 1, {BlockingLower, OpenLower}, {EmptyUpper, EmptyUpper});
    EXPECT_EQ(blockedEdges(map, chipset), (std::vector<BlockedEdge>{{0, 0, BlockedEdge::Neighbour::Right}}));
    // Without the star the upper tile's four direction bits settle it, and the blocking lower tile
    // is no longer asked.
    chipset.upperPassage[0] = 0x0F;
    EXPECT_TRUE(blockedEdges(map, chipset).empty());
    chipset.upperPassage[0] = 0x00;
    // Both lower tiles are open here, so the blocked edge can come only from the changed entry 0.
    const LcfMap open = mapOf(2, 1, {OpenLower, OpenLower}, {EmptyUpper, EmptyUpper});
    EXPECT_EQ(blockedEdges(open, chipset), (std::vector<BlockedEdge>{{0, 0, BlockedEdge::Neighbour::Right}}));
}

TEST(LcfPassage, AMapsEdgesInOrder)
{
    // 3 x 3, the centre blocked: its four edges, row by row; a wall of upper tiles along the bottom row's
    // right edge; nothing along the border.
    const LcfMap map = mapOf(3, 3,
                             {OpenLower, OpenLower, OpenLower,   //
                              OpenLower, BlockingLower, OpenLower,   //
                              OpenLower, OpenLower, OpenLower},
                             {EmptyUpper, EmptyUpper, EmptyUpper,   //
                              EmptyUpper, EmptyUpper, EmptyUpper,   //
                              EmptyUpper, EmptyUpper, BlockingUpper});
    constexpr BlockedEdge::Neighbour Right = BlockedEdge::Neighbour::Right;
    constexpr BlockedEdge::Neighbour Below = BlockedEdge::Neighbour::Below;
    // The order is part of what is checked: rows from top to bottom, and in the middle row the
    // Right edges come before the Below ones. Cell (1, 1) appears twice, once for each edge it
    // owns, while its left and upper edges are listed under (0, 1) and (1, 0).
    const std::vector<BlockedEdge> expected{
        {1, 0, Below},                  // above the centre
        {0, 1, Right}, {1, 1, Right},   // left and right of it
        {1, 1, Below}, {2, 1, Below},   // below it, and above the blocking upper tile
        {1, 2, Right},                  // left of the blocking upper tile
    };
    EXPECT_EQ(blockedEdges(map, testChipset()), expected);
}

// A single cell has no neighbour and so no edge to list, which is why cellAllows is asked
// directly. The starred empty upper tile allows all four directions, leaving 0x0B of the lower
// tile to decide.
TEST(LcfPassage, DirectionsOfOneCell)
{
    const LcfChipset chipset = testChipset();
    const LcfMap map = mapOf(1, 1, {NoRightLower}, {EmptyUpper});
    EXPECT_TRUE(cellAllows(map, chipset, 0, 0, PassDown));
    EXPECT_TRUE(cellAllows(map, chipset, 0, 0, PassLeft));
    EXPECT_FALSE(cellAllows(map, chipset, 0, 0, PassRight));
    EXPECT_TRUE(cellAllows(map, chipset, 0, 0, PassUp));
}

TEST(LcfPassage, LayersAboveTheCharacters)
{
    struct Case {
        const char *name;
        std::uint16_t lower, upper;
        int lowerLayer, upperLayer;
    };
    // Layers 1 and 2 hold the lower and upper tiles under the characters, 3 and 4 the same two
    // above them. A star or a square lifts a lower tile from 1 to 3, and a star lifts an upper
    // tile from 2 to 4. Direction bits play no part, as the blocking pair shows.
    const std::vector<Case> cases{
        {"plain tiles", OpenLower, OpenUpper, 1, 2},
        {"a starred lower tile", StarLower, OpenUpper, 3, 2},
        {"a squared lower tile", SquareLower, OpenUpper, 3, 2},
        {"a squared ground autotile", SquareD1, OpenUpper, 3, 2},
        {"a starred upper tile", OpenLower, StarUpper, 1, 4},
        {"the empty upper tile, starred by default", OpenLower, EmptyUpper, 1, 4},
        {"both", StarLower, StarNoUpUpper, 3, 4},
        {"a blocking upper tile", BlockingLower, BlockingUpper, 1, 2},
    };
    const LcfChipset chipset = testChipset();
    for (const Case &c : cases) {
        const LcfBoardLayers layers = boardLayers(mapOf(1, 1, {c.lower}, {c.upper}), chipset);
        EXPECT_EQ(layers.lower, std::vector<std::uint8_t>{std::uint8_t(c.lowerLayer)}) << c.name;
        EXPECT_EQ(layers.upper, std::vector<std::uint8_t>{std::uint8_t(c.upperLayer)}) << c.name;
    }
    // The waters and the animated tiles take the entries 0 to 5.
    LcfChipset starred = chipset;
    // Tile 1046 reads entry 1 and tile 3100 reads entry 5, so one is lifted by the star and the
    // other by the square. Tiles 0 and 3050 read entries that were not changed and stay on layer
    // 1.
    starred.lowerPassage[1] = 0x1F;
    starred.lowerPassage[5] = 0x2F;
    const LcfBoardLayers layers = boardLayers(mapOf(4, 1, {0, 1046, 3050, 3100}, {OpenUpper, OpenUpper, OpenUpper, OpenUpper}), starred);
    EXPECT_EQ(layers.lower, (std::vector<std::uint8_t>{1, 3, 1, 3}));
}

TEST(LcfPassage, LayersOfAnotherSizeRefused)
{
    // A 2 x 2 map needs four numbers in each layer and gets one. Both functions must refuse it
    // with an exception instead of reading past the end.
    const LcfMap map = mapOf(2, 2, {OpenLower}, {EmptyUpper});
    EXPECT_THROW(blockedEdges(map, testChipset()), std::invalid_argument);
    EXPECT_THROW(boardLayers(map, testChipset()), std::invalid_argument);
}

} // namespace
