#pragma once

// What a map cell's data means as the MV/MZ runtime draws it (Tilemap._paintTiles, _drawAutotile,
// _drawShadow, _isHigherTile and _isTableTile in the corescript's rpg_core/Tilemap.js; the same in MZ's
// rmmz_core.js), and the check that every tile a map names is on a sheet of its tileset.

#include "project/project_data.h"
#include "project/project_problems.h"

#include <optional>
#include <string>
#include <vector>

namespace tessaroll {

// A tile drawn above characters, the editor's star (flag 0x10, Tilemap._isHigherTile): on any layer
// and of any sheet. Tile 0 has its own flags too, and draws nothing either way.
inline bool isAboveCharacters(const Tileset &tileset, int tileId)
{
    return (tileset.flag(tileId) & AboveCharacters) != 0;
}

// A table: an A2 tile whose flag 0x80 is set (Tilemap._isTableTile). On a tile of any other sheet, 0x80
// is only the counter (Game_Map.isCounter) and changes nothing drawn.
inline bool isTableTile(const Tileset &tileset, int tileId)
{
    return tileId >= TileIdA2 && tileId < TileIdA3 && (tileset.flag(tileId) & Counter) != 0;
}

// An A3 or A4 tile (Tilemap.isShadowingTile): on layer 1 it keeps the edge of a table above from
// being drawn.
constexpr bool isShadowingTile(int tileId)
{
    return tileId >= TileIdA3 && tileId < TileIdMax;
}

// Whether a table tile of floor shape `shape` draws otherwise than the plain autotile: a quarter it
// takes from source row 1 or 5 (its lower inner corners and lower edge) is drawn as the table's side,
// the upper half of the quarter from row 3 (its inner corners' columns mirrored for row 1) and the
// upper half of its own quarter below it (Tilemap._drawAutotile with isTable).
bool tableShapeDiffers(int shape);

// The quarters of the cell that layer 5 shades half dark (Tilemap._drawShadow): bit 0 the top-left,
// 1 the top-right, 2 the bottom-left, 3 the bottom-right quarter. Drawn over the cell's layers 1 and 2
// (those of their tiles that are not stars), under layers 3 and 4.
inline int shadowQuarters(const MapData &map, int x, int y)
{
    return map.at(x, y, ShadowLayer) & 0x0f;
}

inline int regionId(const MapData &map, int x, int y)
{
    return map.at(x, y, RegionLayer);
}

// The table tile whose edge, the lower half of its lower quarters, the cell draws just above its own
// layer 2 (Tilemap._paintTiles, _drawTableEdge): where layer 2 of the cell above is a table and the
// cell's own layer 2 is not, and the cell's layer 1 is no A3 or A4 tile. The cell above row 0 is the
// last row's on a map that loops vertically, and none on another.
std::optional<int> tableEdgeFrom(const MapData &map, const Tileset &tileset, int x, int y);

// The tileset a map names, or none with an error naming the map's file.
const Tileset *mapTileset(const MapData &map, const std::vector<Tileset> &tilesets, const std::string &file,
                          ProjectProblems &problems);

// Errors for each tile of layers 1 to 4 that names no sheet's tile, or a slot the tileset leaves
// empty, naming the map and cell. Such a tile draws nothing; its flags still count for passage.
void checkMapTiles(const MapData &map, const Tileset &tileset, const std::string &file, ProjectProblems &problems);

} // namespace tessaroll
