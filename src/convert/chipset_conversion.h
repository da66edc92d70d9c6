#pragma once

#include "platform/raster/raster.h"

namespace tessaroll {

// A 480 x 256 RPG Maker 2000/2003 chipset as its SetStrip of 18 autotile sets: sets 0 to 5 composed
// from the chipset's columns of pieces, sets 6 to 17 copied as the chipset holds them, all drawn at
// half size and then doubled.
Raster convertRpgMaker2k(Raster chipset);

// The row of a chipset's fill pieces (16 x 16, at x = 0, 16, 32): the water of composed sets 0 to 5,
// and the deep sea below it.
inline constexpr int WaterFillRow = 64;
inline constexpr int DeepWaterFillRow = 112;

// Composes set `set` (0 to 5) of a chipset at half size, 48 x 64, into `half` at (left, 0): its 35
// piece copies from the column of pieces at u = 16 set, every fill piece from (16 (set mod 3), fillRow).
void composeChipsetSet(const Raster &chipset, int set, int fillRow, Raster &half, int left);

} // namespace tessaroll
