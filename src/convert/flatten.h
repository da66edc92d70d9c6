#pragma once

#include "platform/picture_loader.h"
#include "platform/raster.h"

#include <cstdint>

namespace tessaroll {

// One channel of a pixel of opacity a composited onto the blank colour's channel b.
constexpr std::uint8_t blendChannel(std::uint8_t s, std::uint8_t a, std::uint8_t b)
{
    return std::uint8_t((s * a + 255 + b * (255 - a)) / 256);
}

// The flattened picture: the loaded picture composited onto a raster of its size filled with
// BlankColour. Opaque pixels keep their colours exactly; fully transparent ones become BlankColour.
Raster flattenOntoBlank(LoadedPicture picture);

} // namespace tessaroll
