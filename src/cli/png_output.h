#pragma once

#include "platform/raster.h"

#include <string>

namespace tessaroll::cli {

// Writes the raster as an 8-bit RGB PNG, replacing `path` only once the whole picture is written.
// Throws PlatformError with "Cannot create file <path>" or "Stream write error".
void writePng(const Raster &raster, const std::string &path);

} // namespace tessaroll::cli
