#pragma once

#include "tileset/board.h"

#include <span>
#include <vector>

namespace tessaroll {

// A side of a cell that the player cannot cross: the one between cell (x, y) and its neighbour to
// the right, (x + 1, y), or below, (x, y + 1). Cells run from 0 to MaxBoardSide; x = -1 names the
// left border's side to the right of it, y = -1 the top border's side below it.
struct BlockedEdge {
    enum class Neighbour { Right, Below };
    int x = 0;
    int y = 0;
    Neighbour neighbour = Neighbour::Right;
    bool operator==(const BlockedEdge &) const = default;
};

// The solid vectors along the edges on one layer: each straight run of edges that meet end to end
// becomes one open vector of two points, from its top or left end to the other; edges listed twice
// count once. Lines lie on the grid between cells, the side between columns x and x + 1 at pixel
// 32 (x + 1) (board_vectors.cpp gives the engine's rule). Horizontal lines come first, top to
// bottom and each row left to right, then vertical ones, left to right and each column top to
// bottom. Throws std::invalid_argument for an edge of a cell outside those.
std::vector<BoardVector> blockedEdgeVectors(std::span<const BlockedEdge> edges, int layer);

} // namespace tessaroll
