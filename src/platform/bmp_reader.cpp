#include "picture_readers.h"
#include "platform_error.h"

#include <QIODevice>
#include <QImage>
#include <QImageReader>

#include <bit>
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

std::uint32_t littleEndian(const QByteArray &bytes, int at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[at + i]);
    return value;
}

// Qt widens a channel of n < 8 bits (16-bit bitmaps) by shifting it left, so that full red comes out
// as 248. These are the channel masks of such a file, read from its header, to widen them exactly.
struct NarrowChannels {
    std::uint32_t masks[3] = {};
    bool any = false;
};

NarrowChannels narrowChannelsOf(const QByteArray &head)
{
    NarrowChannels result;
    if (head.size() < 54 || head[0] != 'B' || head[1] != 'M')
        return result;
    const std::uint32_t infoSize = littleEndian(head, 14, 4);
    if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        return result;
    const std::uint32_t bitCount = littleEndian(head, 28, 2);
    const std::uint32_t compression = littleEndian(head, 30, 4);
    if (bitCount == 16 && compression == 0) {
        result.masks[0] = 0x7c00;
        result.masks[1] = 0x03e0;
        result.masks[2] = 0x001f;
    } else if ((bitCount == 16 || bitCount == 32) && (compression == 3 || compression == 6) && head.size() >= 66) {
        for (int i = 0; i < 3; ++i)
            result.masks[i] = littleEndian(head, 54 + 4 * i, 4);
    }
    for (std::uint32_t &mask : result.masks) {
        const int bits = std::popcount(mask);
        if (bits == 0 || bits >= 8)
            mask = 0;
        else
            result.any = true;
    }
    return result;
}

// Maps Qt's shifted value of an n-bit channel back to the channel and scales it to 0..255, rounded.
std::uint8_t widen(std::uint8_t shifted, int bits)
{
    const unsigned maximum = (1u << bits) - 1;
    const unsigned value = shifted >> (8 - bits);
    return std::uint8_t((value * 255 + maximum / 2) / maximum);
}

} // namespace

LoadedPicture readBmp(QIODevice &device)
{
    const NarrowChannels narrow = narrowChannelsOf(device.peek(66));

    QImageReader::setAllocationLimit(QtAllocationLimitMb);
    QImageReader reader(&device);
    reader.setFormat("bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);

    // The header's size; a top-down bitmap declares a negative height.
    const QSize size = reader.size();
    const std::int64_t width = size.width();
    const std::int64_t height = size.height() < 0 ? -std::int64_t{size.height()} : size.height();
    if (width <= 0 || height <= 0)
        invalidBitmap();
    checkPictureSize(width, height);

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
    if (narrow.any) {
        const int bits[3] = {std::popcount(narrow.masks[0]), std::popcount(narrow.masks[1]),
                             std::popcount(narrow.masks[2])};
        for (int y = 0; y < picture.colour.height(); ++y) {
            std::uint8_t *p = picture.colour.scanLine(y);
            for (int x = 0; x < picture.colour.width(); ++x, p += 3) {
                for (int c = 0; c < 3; ++c) {
                    if (narrow.masks[c])
                        p[c] = widen(p[c], bits[c]);
                }
            }
        }
    }
    return picture;
}

} // namespace tessaroll::detail
