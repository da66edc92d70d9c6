#pragma once

// Where the player of an MV/MZ game can walk, as the game decides it from the tileset's flags
// (Game_Map.checkPassage, isPassable in the corescript's rpg_objects/Game_Map.js;
// Game_CharacterBase.isMapPassable in rpg_objects/Game_CharacterBase.js; the same in MZ's
// rmmz_objects.js). Tile events (an event whose image is a tile, below characters) also count in the
// game's passage (Game_Map.allTiles); their pages change as the game runs, so they are not counted
// here, and are counted for the report instead (MapData::tileEventCount).

#include "project/project_data.h"
#include "tileset/board_vectors.h"

#include <cstdint>
#include <vector>

namespace tessaroll {

// The four directions, numbered as the game numbers them (the keys of a number pad).
enum class Direction { Down = 2, Left = 4, Right = 6, Up = 8 };

// The passage bit of a direction: 0x01 down, 0x02 left, 0x04 right, 0x08 up.
constexpr std::uint16_t passageBit(Direction direction)
{
    return std::uint16_t((1 << (int(direction) / 2 - 1)) & PassageBits);
}

constexpr Direction reverseDirection(Direction direction)
{
    return Direction(10 - int(direction));
}

// Game_Map.checkPassage: the cell's tiles from its top layer (map.tileLayers) down to layer 1, tile 0
// too with its own flags, each tile with the star (0x10) skipped; the first whose `bit` is clear
// allows, the first whose `bit` is set forbids; a cell of nothing but stars forbids. With several bits
// (0x0f), a tile that sets only some of them is passed over as a star is.
bool checkPassage(const MapData &map, const Tileset &tileset, int x, int y, std::uint16_t bit);

// Game_Map.isPassable: whether the cell lets the player go in that direction.
inline bool isPassable(const MapData &map, const Tileset &tileset, int x, int y, Direction direction)
{
    return checkPassage(map, tileset, x, y, passageBit(direction));
}

// Game_CharacterBase.isMapPassable: whether the player can step from the cell to its neighbour in
// that direction: the cell allows the direction and the neighbour the reverse one. Never across the
// map's border (a map that loops is reported, not held).
bool canStep(const MapData &map, const Tileset &tileset, int x, int y, Direction direction);

// Every edge between neighbouring cells of the map that the player cannot step across, either way:
// a step and the step back both need the two cells, so an edge is blocked both ways or neither. Row
// by row, and along each row from left to right the cell's edge with its right neighbour before the one below.
// The map's outer border needs none: the game never lets the player off a map.
std::vector<BlockedEdge> blockedEdges(const MapData &map, const Tileset &tileset);

} // namespace tessaroll
