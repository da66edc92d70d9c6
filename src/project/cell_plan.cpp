/*
 * Works out the board layers of a cell from its tile ids, their flags and its shadow. planCell
 * takes the cellBase first, keeps it only when there is a shadow or table edge to draw, and then
 * lists the tiles that the base does not cover, each with the answer of needsComposing.
 * starLayerCount scans the whole map instead. No state is kept between calls.
 */
#include "cell_plan.h"

#include "convert/autotile_shapes.h"
#include "project/map_cells.h"

namespace tessaroll {

namespace {

// The tile of a layer as the lower part draws it: none when it is a star, drawn above characters.
int lowerTile(const MapData &map, const Tileset &tileset, int x, int y, int z)
{
    const int tileId = map.at(x, y, z);
    return isAboveCharacters(tileset, tileId) ? 0 : tileId;
}

} // namespace

CellBase cellBase(const MapData &map, const Tileset &tileset, int x, int y)
{
    return {lowerTile(map, tileset, x, y, 0), lowerTile(map, tileset, x, y, 1), shadowQuarters(map, x, y),
            tableEdgeFrom(map, tileset, x, y).value_or(0)};
}

bool needsComposing(const Tileset &tileset, int tileId)
{
    const TileRef tile = decodeTileId(tileId);
    if (tile.kind != TileKind::Autotile)
        return false;
    if (!shapeToVariant(tile.piece, tile.shape))
        return true;
    return isTableTile(tileset, tileId) && tableShapeDiffers(tile.shape);
}

CellPlan planCell(const MapData &map, const Tileset &tileset, int x, int y)
{
    CellPlan plan;
    if (const CellBase base = cellBase(map, tileset, x, y); base.drawsBetweenLayers())
        plan.base = base;
    for (int z = 0; z < MapTileLayers; ++z) {
        const int tileId = map.at(x, y, z);
        if (tileId == 0)
            continue;
        const bool star = isAboveCharacters(tileset, tileId);
        // Layers 1 and 2 are in the base where there is one, but for their stars.
        if (plan.base && z < 2 && !star)
            continue;
        // z counts from 0 and board layers from 1: a star at z = 1 goes to layer 1 + 1 + 4 = 6, a
        // plain tile at z = 2 to layer 3.
        plan.tiles[std::size_t(plan.tileCount++)] = {z + 1 + (star ? StarLayerOffset : 0), tileId,
                                                     needsComposing(tileset, tileId)};
    }
    return plan;
}

int starLayerCount(const MapData &map, const Tileset &tileset)
{
    // Searching from the top layer down lets the first star settle the answer: one at z = 2
    // returns 3.
    for (int z = MapTileLayers - 1; z >= 0; --z) {
        for (int y = 0; y < map.height; ++y) {
            for (int x = 0; x < map.width; ++x) {
                const int tileId = map.at(x, y, z);
                if (tileId != 0 && isAboveCharacters(tileset, tileId))
                    return z + 1;
            }
        }
    }
    return 0;
}

} // namespace tessaroll
