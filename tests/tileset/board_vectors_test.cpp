/*
 * Checks how blocked sides of board cells become a board's vectors. Each edge names a cell and its
 * right or lower side; blockedEdgeVectors turns it into a segment in pixels, 32 to a cell, and
 * merges segments that continue one another. The tests compare end points and order first, then
 * the vectors' other fields, and last the range of cells accepted.
 */
#include "tileset/board_vectors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace tessaroll;

namespace {

using Neighbour = BlockedEdge::Neighbour;
using Line = std::vector<BoardPoint>;

// Keeps the vectors' order, so the comparisons below pin that order as well as the points.
std::vector<Line> linesOf(const std::vector<BlockedEdge> &edges)
{
    std::vector<Line> lines;
    for (const BoardVector &vector : blockedEdgeVectors(edges, 4))
        lines.push_back(vector.points);
    return lines;
}

TEST(BlockedEdgeVectors, EdgesInALineJoinAndNoOthers)
{
    struct Case {
        const char *name;
        std::vector<BlockedEdge> edges;
        std::vector<Line> lines;
    };
    // The right side of cell (x, y) lies at (x + 1) * 32 and runs from y * 32 to (y + 1) * 32, so
    // cell (2, 1) gives (96, 32) to (96, 64); a lower side swaps the axes. Horizontal lines come
    // before vertical ones, whatever the order of the edges.
    const Case cases[] = {
        {"none", {}, {}},
        {"the side right of a cell", {{2, 1, Neighbour::Right}}, {{{96, 32}, {96, 64}}}},
        {"the side below a cell", {{2, 1, Neighbour::Below}}, {{{64, 64}, {96, 64}}}},
        {"an L stays two", {{0, 0, Neighbour::Below}, {0, 0, Neighbour::Right}},
         {{{0, 32}, {32, 32}}, {{32, 0}, {32, 32}}}},
        {"collinear edges join", {{0, 2, Neighbour::Below}, {1, 2, Neighbour::Below}, {2, 2, Neighbour::Below}},
         {{{0, 96}, {96, 96}}}},
        {"in any order", {{3, 1, Neighbour::Right}, {3, 0, Neighbour::Right}, {3, 2, Neighbour::Right}},
         {{{128, 0}, {128, 96}}}},
        {"a gap parts a line", {{0, 2, Neighbour::Below}, {2, 2, Neighbour::Below}},
         {{{0, 96}, {32, 96}}, {{64, 96}, {96, 96}}}},
        {"parallel lines stay apart", {{0, 1, Neighbour::Below}, {0, 0, Neighbour::Below}},
         {{{0, 32}, {32, 32}}, {{0, 64}, {32, 64}}}},
        {"sides of one cell's column stay apart", {{1, 0, Neighbour::Right}, {0, 0, Neighbour::Right}},
         {{{32, 0}, {32, 32}}, {{64, 0}, {64, 32}}}},
        {"a cross is a line each way", {{0, 0, Neighbour::Below}, {1, 0, Neighbour::Below}, {0, 0, Neighbour::Right},
                                        {0, 1, Neighbour::Right}},
         {{{0, 32}, {64, 32}}, {{32, 0}, {32, 64}}}},
        {"an edge listed twice counts once", {{1, 1, Neighbour::Below}, {1, 1, Neighbour::Below}, {2, 1, Neighbour::Below}},
         {{{32, 64}, {96, 64}}}},
        {"the left and top borders", {{-1, 0, Neighbour::Right}, {0, -1, Neighbour::Below}},
         {{{0, 0}, {32, 0}}, {{0, 0}, {0, 32}}}},
        {"rows top to bottom, then columns left to right",
         {{5, 0, Neighbour::Right}, {0, 3, Neighbour::Below}, {0, 0, Neighbour::Right}, {4, 0, Neighbour::Below}},
         {{{128, 32}, {160, 32}}, {{0, 128}, {32, 128}}, {{32, 0}, {32, 32}}, {{192, 0}, {192, 32}}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(linesOf(c.edges), c.lines) << c.name;
}

TEST(BlockedEdgeVectors, ALongRunIsOneVector)
{
    std::vector<BlockedEdge> row;
    std::vector<BlockedEdge> column;
    for (int i = 0; i < 100; ++i) {
        row.push_back({i, 5, Neighbour::Below});
        // Listed from the bottom up, so the column joins only if the order of the edges does not
        // matter.
        column.push_back({7, 99 - i, Neighbour::Right});
    }
    EXPECT_EQ(linesOf(row), (std::vector<Line>{{{0, 192}, {3200, 192}}}));
    EXPECT_EQ(linesOf(column), (std::vector<Line>{{{256, 0}, {256, 3200}}}));

    // One missing edge in the middle parts the run in two.
    row.erase(row.begin() + 50);
    // Edge 50 covered x from 50 * 32 = 1600 to 1632, which is the gap left between the two halves.
    EXPECT_EQ(linesOf(row), (std::vector<Line>{{{0, 192}, {1600, 192}}, {{1632, 192}, {3200, 192}}}));
}

TEST(BlockedEdgeVectors, EveryVectorIsAnOpenSolidLineOnTheLayer)
{
    const std::vector<BlockedEdge> edges = {{0, 0, Neighbour::Below}, {3, 3, Neighbour::Right}, {4, 3, Neighbour::Right}};
    const std::vector<BoardVector> vectors = blockedEdgeVectors(edges, 6);
    ASSERT_EQ(vectors.size(), 3u);
    for (const BoardVector &vector : vectors) {
        EXPECT_EQ(vector.layer, 6);
        EXPECT_EQ(vector.type, BoardVectorType::Solid);
        EXPECT_FALSE(vector.closed);
        EXPECT_EQ(vector.points.size(), 2u);
    }
}

TEST(BlockedEdgeVectors, EdgesOutsideTheBoardsCellsAreRefused)
{
    // An index of -1 is accepted only where the side is the board's own border: x for a right
    // side, y for a lower one. The first two use it on the other axis, the next two lie one cell
    // further out, and the last two pass the largest index, 32767, by one.
    const std::vector<BlockedEdge> refused[] = {
        {{-1, 0, Neighbour::Below}},
        {{0, -1, Neighbour::Right}},
        {{-2, 0, Neighbour::Right}},
        {{0, -2, Neighbour::Below}},
        {{32768, 0, Neighbour::Right}},
        {{0, 32768, Neighbour::Below}},
    };
    for (const std::vector<BlockedEdge> &edges : refused)
        EXPECT_THROW(blockedEdgeVectors(edges, 1), std::invalid_argument) << edges[0].x << ", " << edges[0].y;
    const std::vector<BlockedEdge> largest = {{32767, 32767, Neighbour::Right}, {32767, 32767, Neighbour::Below}};
    EXPECT_EQ(linesOf(largest),
              (std::vector<Line>{{{32767 * 32, 32768 * 32}, {32768 * 32, 32768 * 32}},
                                 {{32768 * 32, 32767 * 32}, {32768 * 32, 32768 * 32}}}));
}

} // namespace
