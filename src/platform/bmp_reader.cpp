#include "picture_readers.h"
#include "platform_error.h"

#include <QIODevice>
#include <QImage>
#include <QImageReader>

#include <cstring>

namespace tessaroll::detail {

namespace {

[[noreturn]] void invalidBitmap()
{
    throw PlatformError("Bitmap image is not valid");
}

// Room for our largest picture in Qt's widest decoded form (64 bits a pixel), so that our own size
// limit is the one that applies.
constexpr int QtAllocationLimitMb = int((MaxRasterPixels * 8) >> 20);

} // namespace

LoadedPicture readBmp(QIODevice &device)
{
    QImageReader::setAllocationLimit(QtAllocationLimitMb);
    QImageReader reader(&device);
    reader.setFormat("bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);

    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        invalidBitmap();
    checkPictureSize(size.width(), size.height());

    QImage image;
    if (!reader.read(&image) || image.isNull())
        invalidBitmap();

    // Palettes, 16-bit and other forms are widened to 32 bits; colours stay as stored.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            throw PlatformError("Out of memory for a bitmap image");
    }

    LoadedPicture picture;
    picture.colour = Raster(image.width(), image.height());
    // A fourth byte of 32-bit pixels is not alpha to us, whatever the header says: it is dropped.
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        std::uint8_t *out = picture.colour.scanLine(y);
        for (int x = 0; x < image.width(); ++x, out += 3) {
            out[0] = std::uint8_t(qRed(in[x]));
            out[1] = std::uint8_t(qGreen(in[x]));
            out[2] = std::uint8_t(qBlue(in[x]));
        }
    }
    return picture;
}

} // namespace tessaroll::detail
