#pragma once

#include "platform/raster.h"

#include <QByteArray>

namespace tessaroll::cli {

// The raster as an 8-bit RGB PNG file, in memory, so that it is written in one call.
// Throws PlatformError "Stream write error" when it cannot be encoded.
QByteArray encodePng(const Raster &raster);

} // namespace tessaroll::cli
