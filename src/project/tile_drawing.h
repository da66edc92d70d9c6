#pragma once

// Drawing a map cell's tiles as the MV/MZ runtime draws them (Tilemap._drawTile, _drawNormalTile,
// _drawAutotile, _drawTableEdge and _drawShadow in the corescript's rpg_core/Tilemap.js; the same in
// ShaderTilemap.js and MZ's rmmz_core.js), from a tileset's sheets as the conversion takes them in:
// flattened onto BlankColour, an MV/MZ sheet reduced to VX's tiles. A BlankColour pixel of a sheet is
// transparent and draws nothing, as the converted tiles treat it; a cell starts all BlankColour.

#include "project/cell_plan.h"
#include "project/project_data.h"
#include "platform/raster/raster.h"
#include "tileset/board.h"

#include <array>

namespace tessaroll {

// The sheets of one tileset, slot by slot, and the size of their tiles in pixels.
struct TilesetSheets {
    std::array<const Raster *, SheetSlotCount> pictures{};   // none: the slot draws nothing
    int tileSize = BoardTileSize;                             // a multiple of 4

    const Raster *picture(SheetSlot slot) const { return pictures[std::size_t(slot)]; }
};

// The editor's animation counts a step every 500 ms (Tilemap.animationFrame, 30 frames of 60 a
// second); an A1 tile shows the water frame [0, 1, 2, 1][step % 4] or the waterfall frame step % 3.

// The steps after which a tile looks the same again: 4 for the waters of A1, 3 for its waterfalls,
// 1 for every other tile.
int animationPeriod(int tileId);

// A cell of the sheets' tile size, all BlankColour: nothing drawn. Throws std::invalid_argument for a
// tile size that is not a positive multiple of 4.
Raster blankCell(int tileSize);

// Draws the tile over what `cell` holds as Tilemap._drawTile draws it at animation step `step`: a
// plain tile, or an autotile of its shape quarter by quarter, a table (an A2 tile with flag 0x80) with
// its side in place of its lower quarters. A tile of no sheet, or of a slot without a picture, draws
// nothing; so does what lies outside its sheet's picture.
void drawTile(Raster &cell, const TilesetSheets &sheets, const Tileset &tileset, int tileId, int step);

// Tilemap._drawShadow: the quarters whose bit is set (bit 0 the top-left, 1 the top-right, 2 the
// bottom-left, 3 the bottom-right) half as bright, for the runtime's half-transparent black, which
// the RPG Toolkit cannot draw. A pixel where nothing is drawn stays so.
void drawShadow(Raster &cell, int quarters);

// Tilemap._drawTableEdge: the lower half of the lower quarters of table tile `tableTileId` (of the
// cell above) along the top of the cell. Draws nothing for a tile of no A2 autotile.
void drawTableEdge(Raster &cell, const TilesetSheets &sheets, int tableTileId);

// What a cell's lower part shows (cell_plan.h's cellBase), drawn in the editor's order
// (Tilemap._paintTiles): its tile of layer 1, of layer 2, the shadow, the edge of the table above.
Raster drawCellBase(const CellBase &base, const Tileset &tileset, const TilesetSheets &sheets, int step);

} // namespace tessaroll
