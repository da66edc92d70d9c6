/*
 * Walks a map's cells once and counts what a port has to report of them. tallyMap asks the flag
 * helpers and checkPassage about the cell as a whole, reads its region and shadow, and hands its
 * tile layers to countTiles. A cell count therefore rises by at most one for each cell, while a
 * tile count can rise once for each layer.
 */
#include "map_tally.h"

#include "convert/autotile_shapes.h"
#include "project/map_cells.h"
#include "project/map_passage.h"

#include <bitset>
#include <cstddef>

namespace tessaroll {

namespace {

// Game_Map.checkLayeredTilesFlags: any tile of the layers the game reads has the bit.
bool anyLayerHas(const MapData &map, const Tileset &tileset, int x, int y, std::uint16_t bit)
{
    for (int z = 0; z < map.tileLayers; ++z)
        if ((tileset.flag(map.at(x, y, z)) & bit) != 0)
            return true;
    return false;
}

// Game_Map.terrainTag: the first tag other than 0 from the top layer down.
int terrainTag(const MapData &map, const Tileset &tileset, int x, int y)
{
    // A tile with the tag 0 does not decide; it lets the layer beneath answer.
    for (int z = map.tileLayers - 1; z >= 0; --z)
        if (const int tag = tileset.flag(map.at(x, y, z)) >> TerrainTagShift; tag > 0)
            return tag;
    return 0;
}

void countTiles(const MapData &map, const Tileset &tileset, int x, int y, MapTally &tally)
{
    // The bound is the fixed MapTileLayers and not map.tileLayers, which limits the helpers above.
    // Tile 0 is skipped here, while those helpers count its flags too.
    for (int z = 0; z < MapTileLayers; ++z) {
        const int tileId = map.at(x, y, z);
        if (tileId == 0)
            continue;
        tally.starTiles += isAboveCharacters(tileset, tileId) ? 1 : 0;
        tally.tableTiles += isTableTile(tileset, tileId) ? 1 : 0;
        const TileRef tile = decodeTileId(tileId);
        if (tile.kind == TileKind::Autotile && tile.piece == Piece::Floor && !shapeToVariant(tile.piece, tile.shape))
            ++tally.loneAutotiles;
    }
}

} // namespace

MapTally tallyMap(const MapData &map, const Tileset &tileset)
{
    MapTally tally;
    // One bit for each 16-bit value marks the regions already seen: cells with the regions 5, 5
    // and 9 give a regionCells of 3 and a regionCount of 2. A region past 65535 would make test
    // throw.
    std::bitset<1 << 16> regions;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            tally.ladders += anyLayerHas(map, tileset, x, y, Ladder) ? 1 : 0;
            tally.bushes += anyLayerHas(map, tileset, x, y, Bush) ? 1 : 0;
            tally.counters += anyLayerHas(map, tileset, x, y, Counter) ? 1 : 0;
            tally.damageFloors += anyLayerHas(map, tileset, x, y, DamageFloor) ? 1 : 0;
            tally.terrainTagged += terrainTag(map, tileset, x, y) > 0 ? 1 : 0;
            // The flags say what blocks a vehicle, so a true answer, given when the deciding tile
            // has the bit clear, counts the cell as open.
            tally.boatPassable += checkPassage(map, tileset, x, y, BlocksBoat) ? 1 : 0;
            tally.shipPassable += checkPassage(map, tileset, x, y, BlocksShip) ? 1 : 0;
            const bool landable = checkPassage(map, tileset, x, y, BlocksAirshipLanding)
                                  && checkPassage(map, tileset, x, y, PassageBits);
            tally.airshipLandable += landable ? 1 : 0;
            if (const int region = regionId(map, x, y); region != 0) {
                ++tally.regionCells;
                if (!regions.test(std::size_t(region))) {
                    regions.set(std::size_t(region));
                    ++tally.regionCount;
                }
            }
            tally.shadowCells += shadowQuarters(map, x, y) != 0 ? 1 : 0;
            tally.tableEdgeCells += tableEdgeFrom(map, tileset, x, y) ? 1 : 0;
            countTiles(map, tileset, x, y, tally);
        }
    }
    return tally;
}

} // namespace tessaroll
