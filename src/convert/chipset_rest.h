#pragma once

// The parts of a 480 x 256 RPG Maker 2000/2003 chipset that its 18 autotile sets leave out: the plain
// lower and upper tiles, the three animated tiles and the deep water. Each takes the flattened chipset
// that convertRpgMaker2k takes, and draws its 16-pixel tiles doubled to 32 as that conversion does.

#include "platform/raster/raster.h"

#include <vector>

namespace tessaroll {

inline constexpr int ChipsetLowerTileCount = 144;
inline constexpr int ChipsetUpperTileCount = 144;
inline constexpr int ChipsetAnimatedTileCount = 3;   // C1, C2, C3
inline constexpr int ChipsetAnimatedFrameCount = 4;
inline constexpr int DeepWaterSetCount = 3;

// The lower tiles in the editors' order, 32 x 32 each: tile n < 96 from chipset tile (12 + n mod 6,
// n div 6), the rest from (18 + (n - 96) mod 6, (n - 96) div 6), in 16-pixel tiles.
std::vector<Raster> chipsetLowerTiles(const Raster &chipset);

// The upper tiles in the editors' order: tile n < 48 from (18 + n mod 6, 8 + n div 6), the rest from
// (24 + (n - 48) mod 6, (n - 48) div 6).
std::vector<Raster> chipsetUpperTiles(const Raster &chipset);

// The frames of the animated tiles: C1's four frames, then C2's, then C3's; frame f of Ck from tile
// (2 + k, 4 + f).
std::vector<Raster> chipsetAnimatedTiles(const Raster &chipset);

// The deep water as a strip of three autotile sets in the form of sets 0 to 2 of convertRpgMaker2k's
// strip (288 x 128): composed as those are, every fill piece from the deep sea at (16 f, 112).
Raster deepWaterStrip(const Raster &chipset);

} // namespace tessaroll
