#pragma once

#include "convert/source_format.h"
#include "platform/raster.h"

#include <string>

namespace tessaroll {

// The outcome of a format's size test: an expected result, not an error.
struct SizeTest {
    bool accepted = false;
    int setCount = 0;   // sets in the strip, when accepted
    std::string text;   // the success text, or the rejection text
};

SizeTest testSize(SourceFormat format, int width, int height);

// Rearranges a flattened picture that passed testSize into its SetStrip: sets side by side at the
// format's pitch. RPG Maker XP pictures are their own strip (moved, not copied).
Raster buildSetStrip(SourceFormat format, Raster flattened);

// The single conversions that buildSetStrip dispatches to; each expects an accepted size.
Raster convertRpgMaker2k(const Raster &chipset);
Raster convertSimRpgMaker(const Raster &tileset);
Raster convertVertical8x6(const Raster &picture);

} // namespace tessaroll
