/*
 * Works out how tables affect the drawing of map cells, finds a map's tileset and checks the map's
 * tiles against it. tableEdgeFrom and checkMapTiles take the tileset by reference, so a caller has
 * to handle a null result of mapTileset before calling them. Problems go to ProjectProblems, and
 * the tile check carries on past a bad cell.
 */
#include "map_cells.h"

#include "convert/autotile_shapes.h"

namespace tessaroll {

bool tableShapeDiffers(int shape)
{
    // A shape outside the floor table counts as plain, which also keeps a negative one from
    // becoming a huge index in the cast below.
    if (shape < 0 || shape >= int(FloorAutotileShapes.size()))
        return false;
    for (const QuarterSource &quarter : FloorAutotileShapes[std::size_t(shape)])
        if (quarter.row == 1 || quarter.row == 5)
            return true;
    return false;
}

std::optional<int> tableEdgeFrom(const MapData &map, const Tileset &tileset, int x, int y)
{
    int above = y - 1;
    if (above < 0) {
        if (!map.loopsVertically())
            return std::nullopt;
        // On a looping map of height 15, row 0 takes its edge from row 14.
        above = map.height - 1;
    }
    // Layers count from 0 here: z 1 holds the tables, z 0 the tile that can suppress the edge.
    const int upper = map.at(x, above, 1);
    if (!isTableTile(tileset, upper) || isTableTile(tileset, map.at(x, y, 1)) || isShadowingTile(map.at(x, y, 0)))
        return std::nullopt;
    return upper;
}

const Tileset *mapTileset(const MapData &map, const std::vector<Tileset> &tilesets, const std::string &file,
                          ProjectProblems &problems)
{
    const Tileset *tileset = findTileset(tilesets, map.tilesetId);
    if (!tileset) {
        problems.error(file, "map " + std::to_string(map.id) + ": its tileset " + std::to_string(map.tilesetId)
                                 + " is not in Tilesets.json");
    }
    return tileset;
}

void checkMapTiles(const MapData &map, const Tileset &tileset, const std::string &file, ProjectProblems &problems)
{
    CellProblems cellProblems(problems, file, map.id);
    for (int z = 0; z < MapTileLayers; ++z) {
        for (int y = 0; y < map.height; ++y) {
            for (int x = 0; x < map.width; ++x) {
                const int tileId = map.at(x, y, z);
                const TileRef tile = decodeTileId(tileId);
                // Tested before the slot is used; an Empty cell matches neither branch and is not
                // reported.
                if (tile.kind == TileKind::NoTile) {
                    cellProblems.error(x, y, z, "tile id " + std::to_string(tileId) + " names no sheet's tile");
                } else if (tile.kind != TileKind::Empty && !tileset.hasSheet(tile.slot)) {
                    cellProblems.error(x, y, z,
                                       "tile id " + std::to_string(tileId) + " is on the "
                                           + std::string(sheetSlotName(tile.slot)) + " sheet, which tileset "
                                           + std::to_string(tileset.id) + " (" + tileset.name + ") leaves empty");
                }
            }
        }
    }
    cellProblems.finish();
}

} // namespace tessaroll
