/*
 * Draws part of a raster through a QImage that borrows its pixels, clipping the part to the raster
 * first.
 */
#include "raster_painting.h"

#include <QPainter>

namespace tessaroll {

QImage rasterView(const Raster &raster, const QRect &area)
{
    const QRect part = area.intersected(QRect(0, 0, raster.width(), raster.height()));
    if (part.isEmpty())
        return QImage();
    const std::uint8_t *first = raster.scanLine(part.top()) + std::size_t(part.left()) * 3;
    // The raster's own line length is passed because a part's rows lie a full raster row apart.
    return QImage(first, part.width(), part.height(), qsizetype(raster.bytesPerLine()), QImage::Format_RGB888);
}

void drawRaster(QPainter &painter, const QPoint &target, const Raster &raster, const QRect &area)
{
    const QRect part = area.intersected(QRect(0, 0, raster.width(), raster.height()));
    const QImage image = rasterView(raster, part);
    // Clipping moves the target too: an area starting at x = -5 is drawn 5 pixels further right.
    if (!image.isNull())
        painter.drawImage(target + (part.topLeft() - area.topLeft()), image);
}

} // namespace tessaroll
