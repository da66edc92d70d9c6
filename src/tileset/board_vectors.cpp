#include "board_vectors.h"

#include "board_file.h"

#include <algorithm>
#include <stdexcept>
#include <string>

// Where the engine puts a line between two cells. vectorizeLayer (vc/tkCommon/board/conversion.cpp)
// turns the walls of older boards (their north-south and east-west tiles, which block the sides of a
// cell) into lines on the grid: the side between 0-based columns k - 1 and k is the vertical line at
// pixel x = 32 k, running from 32 r to 32 (r + 1) for row r, and rows the same way; tagBoard::vectorize
// (vc/trans3/common/board.cpp) makes each such line a solid vector and leaves it open. Nothing is
// shifted by a pixel: the engine's default player base (spriteBases in vc/trans3/common/sprite.cpp)
// covers pixels 1 to 31 of its cell from its base point (16, 31), so a line at 32 k lies between the
// cells on either side and touches neither while the player stands still. Isometric boards place
// their points otherwise (coords::tileToPixel); these are 2D boards.

namespace tessaroll {

namespace {

// One edge as a unit step on a grid line: the line's number (pixel line / 32) and the step's start.
struct Step {
    int line;
    int from;
    auto operator<=>(const Step &) const = default;
};

// A cell from 0 to MaxBoardSide, or -1 across the side that the edge lies on: the left border for a
// side to the right, the top border for a side below.
void checkCell(const BlockedEdge &edge)
{
    const bool right = edge.neighbour == BlockedEdge::Neighbour::Right;
    const auto inRange = [](int value, bool border) { return value >= (border ? -1 : 0) && value <= MaxBoardSide; };
    if (!inRange(edge.x, right) || !inRange(edge.y, !right)) {
        throw std::invalid_argument("the side " + std::string(right ? "right of" : "below") + " cell ("
                                    + std::to_string(edge.x) + ", " + std::to_string(edge.y)
                                    + ") lies outside the board's cells and borders");
    }
}

// Joins sorted steps that follow one another on the same line into vectors.
void joinSteps(std::vector<Step> &steps, bool horizontal, int layer, std::vector<BoardVector> &vectors)
{
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    const auto point = [horizontal](int line, int along) {
        return horizontal ? BoardPoint{along * BoardTileSize, line * BoardTileSize}
                          : BoardPoint{line * BoardTileSize, along * BoardTileSize};
    };
    for (std::size_t first = 0; first < steps.size();) {
        std::size_t last = first;
        while (last + 1 < steps.size() && steps[last + 1].line == steps[first].line
               && steps[last + 1].from == steps[last].from + 1)
            ++last;
        BoardVector vector;
        vector.layer = layer;
        vector.points = {point(steps[first].line, steps[first].from), point(steps[first].line, steps[last].from + 1)};
        vectors.push_back(std::move(vector));
        first = last + 1;
    }
}

} // namespace

std::vector<BoardVector> blockedEdgeVectors(std::span<const BlockedEdge> edges, int layer)
{
    std::vector<Step> horizontal;
    std::vector<Step> vertical;
    for (const BlockedEdge &edge : edges) {
        checkCell(edge);
        // The side below cell (x, y) is the step from x on horizontal line y + 1; the side to its right
        // the step from y on vertical line x + 1.
        if (edge.neighbour == BlockedEdge::Neighbour::Below)
            horizontal.push_back({edge.y + 1, edge.x});
        else
            vertical.push_back({edge.x + 1, edge.y});
    }
    std::vector<BoardVector> vectors;
    joinSteps(horizontal, true, layer, vectors);
    joinSteps(vertical, false, layer, vectors);
    return vectors;
}

} // namespace tessaroll
