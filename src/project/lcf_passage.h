#pragma once

// Where the player of an RPG Maker 2000/2003 game can walk, and which tiles are drawn over the
// characters, decided from the chipset's passage data as EasyRPG Player decides them (src/game_map.cpp,
// Game_Map::IsPassableTile and IsPassableLowerTile, called for both cells of a step by
// CheckOrMakeWayEx; src/tilemap_layer.cpp, TilemapLayer::CreateTileCacheAt).

#include "project/lcf_data.h"
#include "project/lcf_tiles.h"
#include "tileset/board_vectors.h"

#include <cstdint>
#include <vector>

namespace tessaroll {

// The bits of a passage entry (map_data.h, Passable).
inline constexpr std::uint8_t PassDown = 0x01;
inline constexpr std::uint8_t PassLeft = 0x02;
inline constexpr std::uint8_t PassRight = 0x04;
inline constexpr std::uint8_t PassUp = 0x08;
inline constexpr std::uint8_t PassAbove = 0x10;     // the star: drawn above the characters
inline constexpr std::uint8_t PassSquare = 0x20;    // the square ("Wall"), of lower tiles
inline constexpr std::uint8_t PassCounter = 0x40;   // a counter, of upper tiles

// Whether a cell lets the player leave it or enter it across its side `direction` (one of PassDown,
// PassLeft, PassRight, PassUp): the upper tile's entry first, which forbids the direction when its bit
// is clear and decides alone when it lacks the star; a starred upper tile (as the empty upper tile 0
// is by default) leaves it to the lower tile. A ground autotile whose entry has the square is open in
// every direction in the shapes of its upper edge (20-23, 33-37, 42, 43, 45, 46); any other lower tile
// allows the direction whose bit its entry has. An id that names no tile allows nothing.
bool cellAllows(const LcfMap &map, const LcfChipset &chipset, int x, int y, std::uint8_t direction);

// Every edge inside the map that the player cannot cross, the edges of each row's cells to their
// right and below them, row by row from the top: a step crosses an edge only when the cell it leaves
// allows its direction and the cell it enters the opposite one. The map's outer border needs none.
// The map is one that readLcfMap gives; std::invalid_argument for layers of another size.
std::vector<BlockedEdge> blockedEdges(const LcfMap &map, const LcfChipset &chipset);

// Whether the runtime draws a tile over the characters: an upper tile whose entry has the star; a lower
// tile whose entry has the star or the square.
bool drawnAboveCharacters(const LcfTile &tile, const LcfChipset &chipset);

// The board layer of each cell's tiles, x + y * width: a lower tile on layer 1, or 3 when it is drawn
// above the characters; an upper tile on layer 2, or 4.
struct LcfBoardLayers {
    std::vector<std::uint8_t> lower;
    std::vector<std::uint8_t> upper;
};
LcfBoardLayers boardLayers(const LcfMap &map, const LcfChipset &chipset);

} // namespace tessaroll
