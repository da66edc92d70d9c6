/*
 * Sorts RPG Maker XP tile ids into kinds by range, and uses that to list the cells of a map whose
 * tile the tileset cannot supply.
 */
#include "xp_tile_id.h"

namespace tessaroll {

XpTile decodeXpTile(int tileId)
{
    XpTile tile;
    if (tileId < XpAutotileFirstId)
        return tile;
    if (tileId < XpTilesetFirstId) {
        tile.kind = XpTile::Kind::Autotile;
        // Id 100 gives autotile 100 / 48 - 1 = 1 in shape 4. The range tests before this keep the
        // autotile within 0 to 6, so xpMissingTiles can index with it directly.
        tile.autotile = tileId / XpShapeCount - 1;
        tile.shape = tileId % XpShapeCount;
        return tile;
    }
    tile.kind = XpTile::Kind::Tileset;
    tile.tile = tileId - XpTilesetFirstId;
    return tile;
}

std::vector<MissingXpTile> xpMissingTiles(const RgssMap &map, const XpTileset &tileset)
{
    std::vector<MissingXpTile> missing;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            for (int layer = 0; layer < map.layerCount(); ++layer) {
                const int id = map.tileAt(x, y, layer);
                const XpTile tile = decodeXpTile(id);
                if (tile.kind == XpTile::Kind::Autotile && tileset.autotileNames[std::size_t(tile.autotile)].empty())
                    missing.push_back({x, y, layer, id, true});
                else if (tile.kind == XpTile::Kind::Tileset && id >= tileset.passages.xSize)
                    missing.push_back({x, y, layer, id, false});
            }
        }
    }
    return missing;
}

} // namespace tessaroll
