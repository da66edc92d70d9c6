#pragma once

// One RPG Maker VX Ace map made into a board as an MV/MZ map is (map_port.h): VX Ace's tile ids,
// shapes, stars (flag 0x10), tables (0x80), shadows and A1 animation are those MV/MZ took over, and
// its sheets, in Graphics/Tilesets, have MV/MZ's reduced 32-pixel tiles already. Its map is read into
// MV/MZ's shape, but its passage and the flags it reports are read from its layers 3, 2 and 1 alone,
// as its Game_Map (layered_tiles, check_passage) reads them: the fourth layer of its data holds the
// shadow and the region, no tile, and tile 0 there, with its own flags, must not decide anything.
//
// The drawing of VX Ace's native Tilemap, read in mkxp-z (src/display/tilemapvx.cpp,
// gl/tileatlasvx.cpp, autotilesvx.cpp), matches MV's reading of it (tile_drawing.h), which is
// followed: the floor, wall and waterfall shapes are the same tables, quarter for quarter; a shadow
// is the same half-opaque black on the quarters of bits 0 to 3, over layers 1 and 2 and under layer
// 3; A1 steps every 30 frames of 60 (500 ms), its waters in frames 0, 1, 2, 1 and its waterfalls 0, 1,
// 2; a table (an A2 tile whose flag holds 0x80) draws its side in place of a lower quarter taken from
// source row 1 or 5, and that quarter 8 pixels lower, reaching into the cell below. Where mkxp
// differs, MV's reading is kept: mkxp draws that reach into the cell below whatever lies there (MV
// leaves it out under another table and over an A3 or A4 tile of layer 1) and says its tables are
// not exact; and it draws stars of A1 to A4 under characters, where the editor's flag puts any tile
// above them.

#include "project/composed_tiles.h"
#include "project/map_port.h"
#include "project/project_data.h"
#include "project/project_sheets.h"
#include "project/project_tile_names.h"
#include "project/rgss_data.h"

#include <string>
#include <vector>

namespace tessaroll {

// The map in MV/MZ's shape: layers 1 to 3 its tiles, layer 4 empty, layer 5 its shadows (the low 4
// bits of its fourth layer), layer 6 its regions (from bit 8); tileLayers 3; its looping from
// scroll_type, whose values are MV/MZ's.
MapData vxAceMapData(const RgssMap &map, int mapId);

// The tileset in MV/MZ's shape: its nine sheets in tilesetNames' order (A1 to E) and its flags of
// tile ids 0 to 8191, those past its table 0.
Tileset vxAceTileset(const VxAceTileset &tileset);

// Ports map `mapId` (its data file `mapFile`, as problems name it) as portMvMap does, drawn with the
// tileset of `tilesets` it names and its passage from vxAcePassage; the player starts on layer 4 of
// the start map's board. Errors leave the map without a board, as portMvMap's do; so does a tileset
// that `tilesets` does not hold.
MapPort portVxAceMap(const RgssMap &map, int mapId, const std::vector<VxAceTileset> &tilesets,
                     const RgssSystem &system, const std::string &mapFile, const ProjectSheets &sheets,
                     const ProjectTileNames &names, ComposedTiles &composed);

} // namespace tessaroll
