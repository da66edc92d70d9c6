/*
 * Encodes a raster as PNG by converting it to a QImage, letting QImageWriter write that into a
 * byte array in memory, and copying the bytes out.
 */
#include "png_writer.h"

#include "platform/pictures/qimage_bridge.h"
#include "platform/platform_error.h"

#include <QBuffer>
#include <QImageWriter>

namespace tessaroll {

std::vector<std::uint8_t> encodePng(const Raster &raster)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(imageFromRaster(raster)))
        throw PlatformError("Stream write error", writer.errorString().toStdString());
    return {bytes.constData(), bytes.constData() + bytes.size()};
}

} // namespace tessaroll
