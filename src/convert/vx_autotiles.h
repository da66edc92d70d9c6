#pragma once

#include "platform/raster.h"

namespace tessaroll {

// RPG Maker VX/VX Ace autotiles: 64 x 96, 2 x 3 tiles of 32, quarters of 16 in 4 columns and 6 rows.
inline constexpr int VxAutotileWidth = 64;
inline constexpr int VxAutotileHeight = 96;

// Arranges the VX autotile at (sx, sy) of source as an AutotileSet at (dx, 0) of strip: the icon at
// (0, 0), the inner corners at (64, 0), the lower 96 x 96 from the autotile's lower four tiles. Writes
// nothing at (dx + 32, 0), which keeps what the strip holds there.
void placeVxAutotile(const Raster &source, int sx, int sy, Raster &strip, int dx);

// One 64 x 96 autotile as a new 96 x 128 AutotileSet; the tile at (32, 0) stays white.
Raster convertVxAutotile(const Raster &autotile);

// A picture of an accepted VX size as its SetStrip: set k at x = 96 k, 128 high. Sheets are read row
// by row. Throws PlatformError when the strip is too large to make.
Raster convertVx(Raster picture);

} // namespace tessaroll
