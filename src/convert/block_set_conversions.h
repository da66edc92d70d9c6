#pragma once

#include "platform/raster/raster.h"

namespace tessaroll {

// A 384 x 1024 Sim RPG Maker tileset as its SetStrip of four 256 x 192 block sets; cell 47 of each
// stays white.
Raster convertSimRpgMaker(Raster tileset);

// A picture 256 wide of 8 x 6 blocks stacked downwards as its SetStrip, one block set per whole
// 192 rows; cell 47 of each is white. Throws PlatformError when the strip is too large to make.
Raster convertVertical8x6(Raster picture);

} // namespace tessaroll
