#pragma once

#include "platform/raster/raster.h"

#include <QImage>
#include <QRect>

class QPainter;

namespace tessaroll {

// The part `area` of a raster as an image that shares the raster's pixels: nothing is converted
// until it is drawn. Valid while the raster lives and is not changed; `area` is clipped to it.
QImage rasterView(const Raster &raster, const QRect &area);

// Draws the part `area` of a raster with its top-left corner at `target`, pixel for pixel.
void drawRaster(QPainter &painter, const QPoint &target, const Raster &raster, const QRect &area);

} // namespace tessaroll
