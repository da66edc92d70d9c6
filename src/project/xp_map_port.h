#pragma once

// One RPG Maker XP map made into an RPG Toolkit board that looks as XP's Tilemap draws it and stops
// the player where its Game_Map#passable? stops him (rgss_passage.h's xpPassage). Board layers 1 to 3
// hold the map's three layers, but a tile whose priority is above 0, which XP draws above characters,
// goes 3 layers above its own, to 4 to 6, as far as the map needs them; the player starts on layer 3
// of the start map's board, and the solid vectors along the edges he cannot cross lie on layer 3 too.
//
// A cell names the tiles converted from the tileset's pictures (XpTileNames): a tile of the tileset
// picture its tile of the picture's tileset; an autotile of shape s its converted set's variant
// xpShapeVariant(s), through the variant's animated tile when the autotile has several frames. What
// no converted tile shows is composed from the pictures (XpSheets) into the project's composed tiles,
// with its frames, 400 ms each, when it animates: shape 47, the autotile's own top-left tile, and an
// autotile of the single-tile form, which XP draws whole in every shape.
//
// XP's Tilemap (mkxp-z's src/display/tilemap.cpp, whose tables are the RGSS's) draws a cell's tiles
// of priority 0 under characters in the order of their layers, and those of a priority from 1 to 5
// over characters in the order of their priorities, then of their layers; one of a priority above 5
// it does not draw. So the tiles above characters of one cell take the board layers of their map
// layers (z + 3) in that order: one of priority 2 on layer 1 lies over one of priority 1 on layer 2,
// as XP draws them. What XP also does with priorities, drawing a tile of priority n over the
// characters of the n - 1 rows below it as well, a board cannot hold: the player walks under every
// tile above characters alike.

#include "project/composed_tiles.h"
#include "project/map_port.h"
#include "project/rgss_data.h"
#include "project/xp_sheets.h"
#include "project/xp_tile_names.h"

#include <string>
#include <vector>

namespace tessaroll {

inline constexpr int XpBaseBoardLayers = 3;    // layers 1 to 3, always there
inline constexpr int XpAboveLayerOffset = 3;   // a tile above characters on map layer z goes to board layer z + 3
inline constexpr int XpPlayerLayer = 3;        // the board layer the player starts on, and the vectors'

// Ports map `mapId` (its data file `mapFile`, as problems name it), drawn with the tileset of
// `tilesets` it names. The report's counts (MapPort) are the MV/MZ port's; of the tally, the bushes
// (passage flag 0x40), counters (0x80) and terrain tags of any of the cell's three layers, as XP's
// Game_Map reads them, the tiles above characters and the autotiles of shape 47; XP's panorama and
// fog are the tileset's.
//
// Errors, each of which leaves the map without a board and the composed tiles as they were: a
// tileset that `tilesets` does not hold; a tile of an autotile the tileset leaves unnamed, or past its
// passages (xpMissingTiles); a tile that draws from a picture `sheets` has not, or of a size that is
// no tileset picture (xpTilesetTileCount) or no autotile (xpAutotileForm); a board the engine could
// not load (BoardBuilder::finish). A tile of the tileset picture past the picture's tiles, and a tile
// of a priority above 5, draw nothing, with a warning.
MapPort portXpMap(const RgssMap &map, int mapId, const std::vector<XpTileset> &tilesets, const RgssSystem &system,
                  const std::string &mapFile, const XpSheets &sheets, const XpTileNames &names,
                  ComposedTiles &composed);

} // namespace tessaroll
