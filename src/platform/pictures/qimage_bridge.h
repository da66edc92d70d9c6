#pragma once

#include "platform/raster/raster.h"

#include <QImage>

namespace tessaroll {

// Rasters to and from Qt images, for drawing on widgets and reading or writing pictures through Qt.
// The image is always RGB888; alpha is dropped on the way in.
QImage imageFromRaster(const Raster &raster);
Raster rasterFromImage(const QImage &image);

} // namespace tessaroll
