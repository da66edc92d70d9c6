#pragma once

#include "platform/raster/raster.h"

#include <array>
#include <cstdint>
#include <functional>

namespace tessaroll {

// Corner entry that keeps the plain tile's own quarter.
inline constexpr std::uint8_t KeepPlain = 255;

// Row n builds variant n: the quarters for its top-left, top-right, bottom-left and bottom-right corner.
extern const std::array<std::array<std::uint8_t, 4>, 47> AutotileVariants;

// Copies the 32 x 32 tile at (0, 0) of `tile` to cell `cell` of the sheet: (cell mod 8, cell div 8),
// 8 cells to a row in columns 0 to 7. Checks nothing: cells run from 0 to 47.
void placeInCell(Raster &sheet, int cell, const Raster &tile);

// Receives each finished variant with its number, in order, to put it where it belongs.
using TileSink = std::function<void(int variant, const Raster &tile)>;

// Builds the 47 variants of the autotile set at x = 96 * selectedSet of the strip and hands them,
// variant 0 first, to takeTile.
void expandAutotile(const Raster &strip, int selectedSet, const TileSink &takeTile);

// The same, placing variant n into sheet cell n (0 to 46).
void expandAutotile(const Raster &strip, int selectedSet, Raster &sheet);

} // namespace tessaroll
