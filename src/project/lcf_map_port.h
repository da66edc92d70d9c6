#pragma once

// One RPG Maker 2000/2003 map made into an RPG Toolkit board that looks as EasyRPG Player draws it and
// stops the player where the game stops it. Board layer 1 holds the lower layer and layer 2 the upper
// one; a tile drawn above the characters goes two layers up, to 3 or 4 (lcf_passage.h's boardLayers),
// so that the player, who starts on layer 2, walks under it. Each tile names a converted tile of its
// chipset (LcfTileNames) or, where none shows it, one composed from the chipset's picture
// (lcf_tile_drawing.h) into the project's composed tiles: the shores between shallow and deep water
// (b not 0), with their frames in step with the waters, and a ground autotile's shape 49. A tile that
// draws nothing (the upper layer's eraser, 10000, in the editors' chipsets) names none. A solid vector
// on layer 2 runs along every edge the player cannot cross (lcf_passage.h's blockedEdges); the game's
// start map places the player at its start cell. Tiles are 16 pixels, doubled to the board's 32.

#include "project/composed_tiles.h"
#include "project/lcf_chipset_sheets.h"
#include "project/lcf_data.h"
#include "project/lcf_tile_names.h"
#include "project/map_port.h"
#include "tileset/output_format.h"

#include <string>

namespace tessaroll {

inline constexpr int LcfBaseBoardLayers = 2;   // the lower and the upper layer, always there
inline constexpr int LcfPlayerLayer = 2;       // the board layer the player starts on
inline constexpr int LcfStarLayerOffset = 2;   // a tile drawn above characters goes this many layers up

// "Map0001.brd": the board of map `id`, named as the editor names its map files.
std::string lcfBoardFileName(int id);

// How a chipset's waters play, as the converter's --cycle and --frame-ms play an animation: its water
// cycle, each frame for its water step (200 or 400 ms: speed 5, twice for 400). The waters' animated
// tiles are written so, and the composed shores play so, in step with them.
Playback lcfWaterPlayback(const LcfChipset &chipset);

// Ports map `mapId` of the game, drawn with the chipset of the database it names; `mapFile` is its
// file as problems name it ("Map0003.lmu"). The player starts on its board when `start` names it.
// Errors, each of which leaves the map without a board and the composed tiles as they were: a map
// without cells or whose layers do not hold its width x height ids, a chipset id that the database
// lacks, a cell whose id names no tile (CellProblems, the lower layer as layer 1, the upper as 2), a
// chipset whose picture could not be taken in (named by the picture's file), a board the engine could
// not read (boardProblem: a start outside the board among them), and a look-up table that the frames
// of its animated tiles would take past MaxBoardLookUpEntries when the engine loads it.
//
// The report's fields are filled as for MV/MZ: baseLayers 2 and the star layers above them, the
// events, the parallax when the map shows one, the looping (the map's scroll type), and as the
// tally's counters the cells whose upper tile is a counter (PassCounter).
MapPort portLcfMap(int mapId, const LcfMap &map, const LcfDatabase &database, const LcfStart &start,
                   const std::string &mapFile, const LcfChipsetSheets &sheets, const LcfTileNames &names,
                   ComposedTiles &composed);

} // namespace tessaroll
