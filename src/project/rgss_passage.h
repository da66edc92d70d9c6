#pragma once

#include "project/rgss_data.h"
#include "tileset/board_vectors.h"

#include <cstdint>
#include <vector>

namespace tessaroll {

// The direction bits of passage, as RGSS numbers them: bit 1 << (d / 2 - 1) for direction d of the
// number pad (2 down, 4 left, 6 right, 8 up).
enum PassageDirection : std::uint8_t {
    PassageDown = 0x01,
    PassageLeft = 0x02,
    PassageRight = 0x04,
    PassageUp = 0x08,
};

// Where a map stops the player. A step from one cell to its neighbour is allowed only when the cell
// allows leaving that way and the neighbour allows entering from the other side (Game_Character's
// passable?), so an edge is blocked when either cell forbids its direction across it.
struct MapPassage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> blocked;   // per cell x + width * y: the directions the cell itself forbids
    std::vector<BlockedEdge> edges;      // every blocked edge inside the map, row by row; the border has none

    std::uint8_t blockedAt(int x, int y) const { return blocked[std::size_t(x) + std::size_t(width) * std::size_t(y)]; }
};

// XP's Game_Map#passable?: the layers from the top; a tile whose passage bit for the direction is set,
// or whose four bits are all set, blocks; otherwise a tile of priority 0 allows; a cell whose layers
// all passed allows. Tile 0 takes part with its own passage and priority (the editor gives it 5). An
// id past the tables reads as passage 0 and priority 0.
std::uint8_t xpBlockedDirections(const RgssMap &map, const XpTileset &tileset, int x, int y);
MapPassage xpPassage(const RgssMap &map, const XpTileset &tileset);

// VX Ace's Game_Map#check_passage, as MV's checkPassage: layers 3, 2 and 1 from the top, a tile whose
// flags hold 0x10 (drawn above characters) is skipped, the first other decides (its bit clear allows,
// set forbids), and a cell where none decides forbids. The fourth layer (shadow and region) takes no
// part. Flags past the table read as 0.
std::uint8_t vxAceBlockedDirections(const RgssMap &map, const VxAceTileset &tileset, int x, int y);
MapPassage vxAcePassage(const RgssMap &map, const VxAceTileset &tileset);

// The blocked edges of cells whose own blocked directions are known.
std::vector<BlockedEdge> blockedEdges(int width, int height, const std::vector<std::uint8_t> &blocked);

} // namespace tessaroll
