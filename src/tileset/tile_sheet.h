#pragma once

#include "autotile_expansion.h"
#include "convert/source_format.h"
#include "platform/raster/raster.h"

namespace tessaroll {

inline constexpr int TileSize = 32;
inline constexpr int SheetColumns = 9;
inline constexpr int SheetRows = 6;
inline constexpr int SheetWidth = SheetColumns * TileSize;   // 288
inline constexpr int SheetHeight = SheetRows * TileSize;     // 192
inline constexpr int TilesetTileCount = SheetColumns * SheetRows; // 54

// Where the badge comes from in the guide picture, and the sheet cell (8, 5) it goes to.
inline constexpr int BadgeSourceX = 96;
inline constexpr int BadgeSourceY = 0;
inline constexpr int BadgeCellX = 8;
inline constexpr int BadgeCellY = 5;

// A new 288 x 192 tile sheet.
Raster newTileSheet();

// Composes the sheet for the selected set of a strip: clears it to BlankColour, fills columns 0-7
// from the set (one block copy for a block set; for an autotile set the expansion's 47 variants, each
// handed to addTile, or placed into cells 0-46 when there is none) and puts the badge from (96, 0) of
// guidePicture at cell (8, 5).
void composeSheet(Raster &sheet, SourceFormat format, const Raster &strip, int selectedSet,
                  const Raster &guidePicture, const TileSink &addTile = {});

} // namespace tessaroll
