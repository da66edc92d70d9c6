#pragma once

// One RPG Maker MV/MZ map made into an RPG Toolkit board that looks as the editor draws it and stops
// the player where the game stops it: its cells on the layers of cell_plan.h, each naming a converted
// tile (ProjectTileNames) or one composed from the sheets (ProjectSheets, tile_drawing.h) into the
// project's composed tiles; a solid vector on the player's layer along every edge the player cannot
// cross (map_passage.h); the player's start on the game's start map. And the lines that report the
// port of a map of any generation (vx_ace_map_port.h, xp_map_port.h), and what its board cannot hold.

#include "project/cell_plan.h"
#include "project/composed_tile_names.h"
#include "project/composed_tiles.h"
#include "project/map_tally.h"
#include "project/project_data.h"
#include "project/project_problems.h"
#include "project/project_sheets.h"
#include "project/project_tile_names.h"
#include "tileset/animated_tile.h"
#include "tileset/board.h"
#include "tileset/board_vectors.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessaroll {

// A map's port and its report, of an MV/MZ map or of a 2000/2003 one (lcf_map_port.h).
struct MapPort {
    // None when the map has an error; then nothing of it was added to the composed tiles.
    std::optional<Board> board;
    ProjectProblems problems;

    // What the report tells of the map; a map with an error has no tally and no counts of a board.
    int mapId = 0;
    int width = 0;
    int height = 0;
    int baseLayers = BaseBoardLayers;   // the layers always there: 4 for MV/MZ and VX Ace, 3 for XP, 2 for
                                        // 2000/2003
    int starLayers = 0;                 // the layers above them, of tiles drawn above characters
    std::size_t blockedEdges = 0;
    int composedTiles = 0;              // the distinct composed tiles (records or animations) the board names
    MapTally tally;
    int eventCount = 0;
    int tileEventCount = 0;
    std::string parallaxName;
    std::string panoramaName;           // XP's, of the map's tileset
    std::string fogName;                // XP's, of the map's tileset
    MapLoop loop = MapLoop::None;
};

// Ports the map, drawn with `tileset` (the one it names); `mapFile` is its data file as problems name
// it. Errors, each of which leaves the map without a board: a tile of layers 1 to 4 that names no
// sheet's tile or a slot the tileset leaves empty (checkMapTiles), one that draws from a sheet that
// `sheets` has no picture of, a map without cells, a board the engine could not read (boardProblem),
// and a look-up table that the frames of its animated tiles, which the engine adds to it when it
// loads the board, would take past MaxBoardLookUpEntries. A plain tile past its sheet's tiles draws
// nothing, with a warning.
MapPort portMvMap(const MapData &map, const Tileset &tileset, const SystemData &system, const std::string &mapFile,
                  const ProjectSheets &sheets, const ProjectTileNames &names, ComposedTiles &composed);

// The same for a map of another generation read into MV/MZ's shape (VX Ace's), whose game decides
// passage by its own reading: `blocked` are the edges it blocks, in place of those blockedEdges finds.
MapPort portMvMap(const MapData &map, const Tileset &tileset, const SystemData &system, const std::string &mapFile,
                  const ProjectSheets &sheets, const ProjectTileNames &names, ComposedTiles &composed,
                  std::span<const BlockedEdge> blocked);

// "Map001.brd: Village, 40 x 30, 4 + 1 layers, 212 blocked edges, 3 composed tiles"; "4 layers" when
// the board needs none above its base layers ("3 + 1 layers" for XP, "2 layers" for 2000/2003).
std::string portSummaryLine(const std::string &boardFile, const std::string &mapName, const MapPort &port);

// One line for each thing of the map that the board does not hold, each "<board file>: ... not
// carried over": events, regions, the parallax, XP's panorama and fog, ladders, bushes, counters,
// damage floors, terrain tags, where vehicles go, and the map's looping.
std::vector<std::string> portLeftOutLines(const std::string &boardFile, const MapPort &port);

// The animated tile of a composed animation, its frames the composed records by their names, in
// Windows-1252 where the names have only its characters, as the engine reads them.
AnimatedTile composedAnimatedTile(const ComposedAnimation &animation, const ComposedTileNames &names);

} // namespace tessaroll
