#pragma once

#include "platform/raster/raster.h"

#include <QImage>

namespace tessaroll {

// The guide picture stored with the program, 128 x 128: a placeholder set in the autotile
// arrangement on its left 96 x 128 (the preview shows it while nothing is selected), the badge tile
// that every tileset carries at (96, 0), and white below the badge. Compiled in as the Qt resource
// :/pictures/guide. Throws PlatformError when the resource is missing or cannot be decoded.
QImage guidePicture();

// The same picture as a raster, for composing the badge tile and the placeholder preview.
Raster guidePictureRaster();

} // namespace tessaroll
