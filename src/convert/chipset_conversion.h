#pragma once

#include "platform/raster.h"

namespace tessaroll {

// A 480 x 256 RPG Maker 2000/2003 chipset as its SetStrip of 18 autotile sets: sets 0 to 5 composed
// from the chipset's columns of pieces, sets 6 to 17 copied as the chipset holds them, all drawn at
// half size and then doubled.
Raster convertRpgMaker2k(Raster chipset);

} // namespace tessaroll
