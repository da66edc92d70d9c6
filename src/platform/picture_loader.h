#pragma once

#include "raster.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessaroll {

// A picture as its file holds it, before it is flattened onto BlankColour.
struct LoadedPicture {
    // The decoded samples: exact 8-bit colours, never gamma-corrected (16-bit samples by their high byte).
    Raster colour;
    // Opacity of each pixel, 0 to 255, row by row; empty when the file has no transparency of any kind
    // (Windows bitmaps never have any).
    std::vector<std::uint8_t> alpha;
    // The palette index of each pixel, row by row, for pictures that store indices (PNG colour type 3,
    // bitmaps of 1, 2, 4 or 8 bits); empty otherwise. `colour` holds each index's palette colour.
    std::vector<std::uint8_t> index;

    int width() const { return colour.width(); }
    int height() const { return colour.height(); }
    bool hasTransparency() const { return !alpha.empty(); }
    bool hasPalette() const { return !index.empty(); }
};

// Loads a picture, choosing the reader by the name's extension alone (what follows the last dot,
// compared without case): bmp and dib are Windows bitmaps, png is PNG. Throws PlatformError with
// "Unknown picture file extension (.ext)", "Cannot open file <path>", "Bitmap image is not valid", or
// a message naming the PNG fault. Pictures over MaxRasterPixels or MaxRasterSide are refused from
// their header, before anything large is allocated.
LoadedPicture loadPicture(const std::string &path);

// The same readers over bytes already in memory; `extension` chooses the reader as above.
LoadedPicture loadPictureFromMemory(const std::uint8_t *data, std::size_t size, const std::string &extension);

} // namespace tessaroll
