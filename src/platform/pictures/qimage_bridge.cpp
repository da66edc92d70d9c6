/*
 * Copies pixels between Raster and QImage row by row, both in R, G, B byte order.
 */
#include "qimage_bridge.h"

#include <cstring>

namespace tessaroll {

QImage imageFromRaster(const Raster &raster)
{
    QImage image(raster.width(), raster.height(), QImage::Format_RGB888);
    // QImage pads its lines to a multiple of four bytes: 5 pixels take 15 bytes of a 16-byte line,
    // so only the pixel bytes are copied.
    const std::size_t span = std::size_t(raster.bytesPerLine());
    for (int y = 0; y < raster.height(); ++y)
        std::memcpy(image.scanLine(y), raster.scanLine(y), span);
    return image;
}

Raster rasterFromImage(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    Raster raster(rgb.width(), rgb.height());
    const std::size_t span = std::size_t(raster.bytesPerLine());
    for (int y = 0; y < raster.height(); ++y)
        std::memcpy(raster.scanLine(y), rgb.constScanLine(y), span);
    return raster;
}

} // namespace tessaroll
