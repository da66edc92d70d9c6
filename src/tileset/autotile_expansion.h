#pragma once

#include "platform/raster.h"

#include <array>
#include <cstdint>
#include <functional>

namespace tessaroll {

// Corner entry that keeps the plain tile's own quarter.
inline constexpr std::uint8_t KeepPlain = 255;

// Row n builds variant n: the quarters for its top-left, top-right, bottom-left and bottom-right corner.
extern const std::array<std::array<std::uint8_t, 4>, 47> AutotileVariants;

// Copies the 32 x 32 tile at (0, 0) of `tile` to sheet cell tileCursor (8 cells to a row), then
// advances tileCursor. Checks nothing: the caller keeps tileCursor within 0..47.
void addTile(Raster &sheet, int &tileCursor, const Raster &tile);

// Receives each finished variant, in order, to put it in the next cell: the window's AddTile.
using TileSink = std::function<void(const Raster &tile)>;

// Builds the 47 variants of the autotile set at x = 96 * selectedSet of the strip and hands them,
// variant 0 first, to addTile. Resets tileCursor to 0 first, so a sink that places by the cursor
// puts variant n into cell n.
void expandAutotile(const Raster &strip, int selectedSet, int &tileCursor, const TileSink &addTile);

// The same, placing the variants into sheet cells 0..46 with addTile above; tileCursor stands at 47
// afterwards.
void expandAutotile(const Raster &strip, int selectedSet, Raster &sheet, int &tileCursor);

} // namespace tessaroll
