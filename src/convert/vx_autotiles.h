#pragma once

#include "convert/sheet_kind.h"
#include "convert/vx_sheets.h"
#include "platform/raster/raster.h"

namespace tessaroll {

// RPG Maker VX/VX Ace autotiles: 64 x 96, 2 x 3 tiles of 32, quarters of 16 in 4 columns and 6 rows.
inline constexpr int VxAutotileWidth = 64;
inline constexpr int VxAutotileHeight = 96;

// Each placement arranges the piece at (sx, sy) of source as an AutotileSet at (dx, 0) of strip, so
// that the expansion draws the editors' own shapes of that piece. None writes at (dx + 32, 0), which
// keeps what the strip holds there.
//
// A floor autotile (64 x 96): the icon at (0, 0), the inner corners at (64, 0), the lower 96 x 96 from
// the autotile's lower four tiles.
void placeVxAutotile(const Raster &source, int sx, int sy, Raster &strip, int dx);
// A wall (64 x 64, quarters in 4 columns and 4 rows) and a waterfall frame (64 x 32, 4 columns and 2
// rows): the lower 96 x 96 from their quarters; the icon is the piece's top-left tile and the inner
// corners are the plain tile, since the editors draw no inner corners for them.
void placeVxWall(const Raster &source, int sx, int sy, Raster &strip, int dx);
void placeVxWaterfallFrame(const Raster &source, int sx, int sy, Raster &strip, int dx);

// A picture of an accepted VX size as its SetStrip: set k at x = 96 k, 128 high. A sheet of `sheet`'s
// kind gives its pieces in the order of its runs (vx_sheets.h); SheetKind::None, autotiles side by
// side. Throws PlatformError when the strip is too large to make.
Raster convertVx(Raster picture, SheetKind sheet);
// The same, of the kind its size alone gives: an A2, A3 or A4 sheet, or autotiles side by side.
Raster convertVx(Raster picture);

} // namespace tessaroll
