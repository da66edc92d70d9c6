#pragma once

// The counts a port reports of a map: what the game does with its cells that an RPG Toolkit board
// does not hold (ladders, bushes, counters, damage floors, terrain tags, vehicles' passage, regions),
// and what it draws that needs tiles composed (shadows, tables, the autotile shape no variant shows).
// Each as the MV corescript's rpg_objects/Game_Map.js decides it for a cell.

#include "project/project_data.h"

#include <cstdint>

namespace tessaroll {

struct MapTally {
    // Cells where a tile of the layers the game reads (map.tileLayers; stars and tile 0 too) has the flag
    // (Game_Map.checkLayeredTilesFlags: isLadder 0x20, isBush 0x40, isCounter 0x80, isDamageFloor 0x100).
    std::int64_t ladders = 0;
    std::int64_t bushes = 0;
    std::int64_t counters = 0;   // tables too: on an A2 tile 0x80 is both
    std::int64_t damageFloors = 0;
    std::int64_t terrainTagged = 0;   // cells whose Game_Map.terrainTag is not 0
    // Cells a vehicle may enter or land on (isBoatPassable 0x200, isShipPassable 0x400,
    // isAirshipLandOk 0x800 and the four directions).
    std::int64_t boatPassable = 0;
    std::int64_t shipPassable = 0;
    std::int64_t airshipLandable = 0;
    std::int64_t regionCells = 0;   // cells of layer 6 not 0 (Game_Map.regionId)
    int regionCount = 0;            // the distinct regions among them
    std::int64_t shadowCells = 0;   // cells with a quarter shaded on layer 5
    std::int64_t tableTiles = 0;    // table tiles on layers 1 to 4
    std::int64_t tableEdgeCells = 0;   // cells that draw the edge of a table above them
    std::int64_t starTiles = 0;     // tiles other than 0 drawn above characters, on layers 1 to 4
    std::int64_t loneAutotiles = 0;   // floor autotiles of shape 47, which no variant shows
};

MapTally tallyMap(const MapData &map, const Tileset &tileset);

} // namespace tessaroll
