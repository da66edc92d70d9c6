#pragma once

#include "platform/raster/raster.h"

#include <cstdint>
#include <vector>

namespace tessaroll {

// The raster as an 8-bit RGB PNG file, in memory, so that it is written in one call.
// Throws PlatformError "Stream write error" when it cannot be encoded.
std::vector<std::uint8_t> encodePng(const Raster &raster);

} // namespace tessaroll
