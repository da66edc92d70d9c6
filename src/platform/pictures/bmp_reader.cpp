#include "platform/pictures/picture_readers.h"
#include "platform/platform_error.h"

#include <QIODevice>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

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

// What we read of a bitmap's header ourselves, for the things Qt's reader gets wrong: it widens a
// channel of n < 8 bits by shifting it left (full red comes out as 248), it accepts uncompressed pixel
// data that ends early, leaving the missing rows undefined, it leaves the pixels that run-length codes
// skip undefined, and it swaps the two indices (and colours) of a 1-bit bitmap whose first colour is
// the darker.
struct BitmapHeader {
    bool known = false;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t pixelOffset = 0;
    std::uint32_t infoSize = 0;
    std::uint32_t coloursUsed = 0;
    bool topDown = false;
    // Channel masks narrower than 8 bits; 0 where Qt's value is already exact.
    std::uint32_t narrowMasks[3] = {};
    bool anyNarrow = false;
    // The first two palette entries as 0xRRGGBB, when the bytes read hold them.
    std::uint32_t firstColours[2] = {};
    bool firstColoursKnown = false;

    bool bitFields() const { return (bitCount == 16 || bitCount == 32) && (compression == 3 || compression == 6); }
    // The masks of bit fields follow the Windows 3 and OS/2 2.x headers; later headers hold them.
    bool masksFollowHeader() const { return infoSize == 40 || infoSize == 64; }
    // Where the pixels start as Qt reads them: at the offset the file header gives, but never before
    // the end of the palette or the masks, which Qt reads first, straight after the info header.
    std::int64_t dataStart() const
    {
        std::int64_t tables = 14 + std::int64_t{infoSize};
        if (bitCount <= 8)
            tables += (coloursUsed != 0 ? std::int64_t{coloursUsed} : std::int64_t{1} << bitCount) * (infoSize == 12 ? 3 : 4);
        else if (bitFields() && masksFollowHeader())
            tables += 12;
        return std::max<std::int64_t>(pixelOffset, tables);
    }
};

BitmapHeader headerOf(const QByteArray &head)
{
    BitmapHeader header;
    if (head.size() < 26 || head[0] != 'B' || head[1] != 'M')
        return header;
    header.pixelOffset = littleEndian(head, 10, 4);
    const std::uint32_t infoSize = littleEndian(head, 14, 4);
    header.infoSize = infoSize;
    const std::int64_t entrySize = infoSize == 12 ? 3 : 4;
    const std::int64_t table = 14 + std::int64_t{infoSize};
    if (table + 2 * entrySize <= head.size()) {
        for (int i = 0; i < 2; ++i)
            header.firstColours[i] = littleEndian(head, int(table + i * entrySize), 3);
        header.firstColoursKnown = true;
    }
    if (infoSize == 12) {
        header.width = littleEndian(head, 18, 2);
        header.height = littleEndian(head, 20, 2);
        header.bitCount = littleEndian(head, 24, 2);
        header.known = true;
        return header;
    }
    // 64 is the OS/2 2.x header, whose first 40 bytes are laid out as the Windows one; Qt reads its
    // compression field with the Windows meanings.
    if ((infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 && infoSize != 108 && infoSize != 124)
        || head.size() < 54)
        return header;
    header.width = std::int32_t(littleEndian(head, 18, 4));
    const std::int64_t height = std::int32_t(littleEndian(head, 22, 4));
    header.height = height < 0 ? -height : height;
    header.topDown = height < 0;
    header.bitCount = littleEndian(head, 28, 2);
    header.compression = littleEndian(head, 30, 4);
    header.coloursUsed = littleEndian(head, 46, 4);
    header.known = true;

    std::uint32_t *masks = header.narrowMasks;
    if (header.bitCount == 16 && header.compression == 0) {
        masks[0] = 0x7c00;
        masks[1] = 0x03e0;
        masks[2] = 0x001f;
    } else if (header.bitFields()) {
        const int at = header.masksFollowHeader() ? int(table) : 54;
        if (head.size() >= at + 12) {
            for (int i = 0; i < 3; ++i)
                masks[i] = littleEndian(head, at + 4 * i, 4);
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int bits = std::popcount(masks[i]);
        if (bits == 0 || bits >= 8)
            masks[i] = 0;
        else
            header.anyNarrow = true;
    }
    return header;
}

// Whether uncompressed pixel rows that the header promises run past the end of the file.
bool pixelDataEndsEarly(const BitmapHeader &header, std::int64_t fileSize)
{
    const bool uncompressed = header.compression == 0 || header.compression == 3 || header.compression == 6;
    const std::uint32_t depth = header.bitCount;
    if (!header.known || !uncompressed || header.width <= 0
        || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32))
        return false;
    const std::int64_t rowBytes = (header.width * depth + 31) / 32 * 4;
    return header.dataStart() + rowBytes * header.height > fileSize;
}

// Maps Qt's shifted value of an n-bit channel back to the channel and scales it to 0..255, rounded.
std::uint8_t widen(std::uint8_t shifted, int bits)
{
    const unsigned maximum = (1u << bits) - 1;
    const unsigned value = shifted >> (8 - bits);
    return std::uint8_t((value * 255 + maximum / 2) / maximum);
}

// A bitmap's own colour table: `entries` entries of `entrySize` bytes (blue, green, red) from `start`.
QList<QRgb> colourTableOf(const QByteArray &file, std::int64_t start, std::int64_t entries, std::int64_t entrySize)
{
    QList<QRgb> table;
    for (std::int64_t i = 0; i < entries; ++i) {
        const qsizetype at = qsizetype(start + i * entrySize);
        table.append(qRgb(std::uint8_t(file[at + 2]), std::uint8_t(file[at + 1]), std::uint8_t(file[at])));
    }
    return table;
}

// Each index's colour as bytes, to widen rows of indices; an index past the table is black, as Qt
// draws it.
class PaletteColours {
public:
    explicit PaletteColours(const QList<QRgb> &table)
    {
        for (qsizetype i = 0; i < std::min<qsizetype>(table.size(), 256); ++i) {
            m_rgb[i][0] = std::uint8_t(qRed(table[i]));
            m_rgb[i][1] = std::uint8_t(qGreen(table[i]));
            m_rgb[i][2] = std::uint8_t(qBlue(table[i]));
        }
    }

    void paint(const std::uint8_t *indices, std::size_t count, std::uint8_t *out) const
    {
        for (std::size_t x = 0; x < count; ++x, out += 3) {
            const std::uint8_t *colour = m_rgb[indices[x]];
            out[0] = colour[0];
            out[1] = colour[1];
            out[2] = colour[2];
        }
    }

private:
    std::uint8_t m_rgb[256][3] = {};
};

// A 2-bit bitmap, which Qt's reader does not know, as the 8-bit indexed image Qt makes of the others.
QImage twoBitImage(QIODevice &device, const BitmapHeader &header)
{
    if (header.width <= 0 || header.height <= 0 || pixelDataEndsEarly(header, device.size()))
        invalidBitmap();
    const QByteArray file = device.readAll();
    const bool core = header.infoSize == 12;
    const std::int64_t entrySize = core ? 3 : 4;
    const std::int64_t entries = core || header.coloursUsed == 0 ? 4 : header.coloursUsed;
    const std::int64_t tableStart = 14 + std::int64_t{header.infoSize};
    if (entries > 4 || tableStart + entries * entrySize > std::int64_t{header.pixelOffset})
        invalidBitmap();

    QImage image(int(header.width), int(header.height), QImage::Format_Indexed8);
    if (image.isNull())
        throw PlatformError("Out of memory for a bitmap image");
    image.setColorTable(colourTableOf(file, tableStart, entries, entrySize));
    const std::int64_t rowBytes = (header.width * 2 + 31) / 32 * 4;
    for (int y = 0; y < image.height(); ++y) {
        const int fileRow = header.topDown ? y : image.height() - 1 - y;
        const auto *in = reinterpret_cast<const std::uint8_t *>(file.constData()) + header.pixelOffset + rowBytes * fileRow;
        uchar *out = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            out[x] = (in[x / 4] >> (6 - 2 * (x % 4))) & 3;
    }
    return image;
}

bool isRunLength(const BitmapHeader &header)
{
    return header.known && header.infoSize >= 40
           && ((header.bitCount == 8 && header.compression == 1) || (header.bitCount == 4 && header.compression == 2));
}

// A run-length bitmap (8 or 4 bits a pixel), decoded here because Qt's decoder leaves the pixels that
// the codes skip (by a jump, an early end of line or an early end of the bitmap) undefined: here they
// are palette index 0. Runs past the end of a row are cut there. Codes that end with the file while
// rows are still to come are a damaged file. The indices are decoded straight into the picture's
// index plane, so that no third full-size image is made.
LoadedPicture runLengthPicture(const QByteArray &file, const BitmapHeader &header)
{
    const std::int64_t entries = header.coloursUsed != 0 ? header.coloursUsed : std::int64_t{1} << header.bitCount;
    const std::int64_t tableStart = 14 + std::int64_t{header.infoSize};
    // As Qt does: at most 256 colours, and bytes after them.
    if (entries > 256 || tableStart + entries * 4 >= file.size())
        invalidBitmap();
    const PaletteColours colours(colourTableOf(file, tableStart, entries, 4));

    const int width = int(header.width);
    const int height = int(header.height);
    LoadedPicture picture;
    picture.colour = Raster(width, height);
    picture.index.assign(std::size_t(width) * std::size_t(height), 0);

    const auto *bytes = reinterpret_cast<const std::uint8_t *>(file.constData());
    const std::int64_t end = file.size();
    std::int64_t at = header.dataStart();
    const bool four = header.bitCount == 4;
    // Rows are coded from the bottom up; a top-down header puts the first coded row at the top, as Qt does.
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::uint8_t *row = nullptr;
    auto moveTo = [&](std::int64_t newX, std::int64_t newY) {
        x = newX;
        y = newY;
        const std::int64_t imageRow = header.topDown ? y : height - 1 - y;
        row = y < height ? picture.index.data() + std::size_t(width) * std::size_t(imageRow) : nullptr;
    };
    moveTo(0, 0);
    // Pixel `i` of a run whose two 4-bit values (or one 8-bit value) are `value`.
    auto pixelOf = [four](std::uint8_t value, int i) {
        return four ? std::uint8_t(i % 2 == 0 ? value >> 4 : value & 0x0f) : value;
    };
    bool ended = false;
    while (y < height && !ended) {
        if (end - at < 2)
            break;
        const std::uint8_t count = bytes[at];
        const std::uint8_t code = bytes[at + 1];
        at += 2;
        if (count > 0) {
            // A run of `count` pixels.
            for (int i = 0; i < count; ++i, ++x) {
                if (x < width)
                    row[x] = pixelOf(code, i);
            }
        } else if (code == 0) {
            moveTo(0, y + 1);
        } else if (code == 1) {
            ended = true;
        } else if (code == 2) {
            if (end - at < 2)
                break;
            moveTo(x + bytes[at], y + bytes[at + 1]);
            at += 2;
        } else {
            // `code` pixels as they are, padded to a 16-bit boundary.
            const std::int64_t length = four ? (code + 1) / 2 : code;
            if (end - at < length)
                break;
            for (int i = 0; i < code; ++i, ++x) {
                if (x < width)
                    row[x] = four ? pixelOf(bytes[at + i / 2], i) : bytes[at + i];
            }
            at += length + (length & 1);
        }
    }
    if (!ended && y < height)
        invalidBitmap();

    for (int imageRow = 0; imageRow < height; ++imageRow)
        colours.paint(picture.index.data() + std::size_t(width) * std::size_t(imageRow), std::size_t(width),
                      picture.colour.scanLine(imageRow));
    return picture;
}

// The picture of a decoded bitmap: its colours, and its indices when Qt kept them.
LoadedPicture pictureOf(const QImage &image, const BitmapHeader &header)
{
    LoadedPicture picture;
    picture.colour = Raster(image.width(), image.height());
    const std::uint32_t *masks = header.narrowMasks;
    const int bits[3] = {std::popcount(masks[0]), std::popcount(masks[1]), std::popcount(masks[2])};
    const int width = image.width();
    // A fourth byte of 32-bit pixels is not alpha to us, whatever the header says: it is dropped.
    auto writeRow = [&](const QRgb *in, std::uint8_t *out) {
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = std::uint8_t(qRed(in[x]));
            out[1] = std::uint8_t(qGreen(in[x]));
            out[2] = std::uint8_t(qBlue(in[x]));
        }
        if (!header.anyNarrow)
            return;
        out -= 3 * width;
        for (int x = 0; x < width; ++x, out += 3) {
            for (int c = 0; c < 3; ++c) {
                if (masks[c])
                    out[c] = widen(out[c], bits[c]);
            }
        }
    };
    const QImage::Format format = image.format();
    const bool mono = format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
    const std::size_t columns = std::size_t(width);
    if (format == QImage::Format_Indexed8 || mono)
        picture.index.resize(columns * std::size_t(image.height()));
    const QList<QRgb> table = image.colorTable();
    // Qt's table is the file's the other way round only when it swapped them (they differ then).
    const std::uint32_t *file = header.firstColours;
    const std::uint8_t swapped = mono && table.size() == 2 && header.firstColoursKnown && file[0] != file[1]
                                 && (table[0] & 0xffffff) == file[1] && (table[1] & 0xffffff) == file[0];
    const PaletteColours colours(table);
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t *out = picture.colour.scanLine(y);
        std::uint8_t *rowIndex = picture.hasPalette() ? picture.index.data() + columns * std::size_t(y) : nullptr;
        if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32) {
            writeRow(reinterpret_cast<const QRgb *>(image.constScanLine(y)), out);
        } else if (format == QImage::Format_Indexed8) {
            const uchar *indices = image.constScanLine(y);
            std::memcpy(rowIndex, indices, columns);
            colours.paint(indices, columns, out);
        } else {
            if (mono) {
                const uchar *bitsOfRow = image.constScanLine(y);
                const bool msbFirst = format == QImage::Format_Mono;
                for (std::size_t x = 0; x < columns; ++x)
                    rowIndex[x] = ((bitsOfRow[x / 8] >> (msbFirst ? 7 - x % 8 : x % 8)) & 1) ^ swapped;
            }
            const QImage row = image.copy(0, y, width, 1).convertToFormat(QImage::Format_ARGB32);
            if (row.isNull())
                throw PlatformError("Out of memory for a bitmap image");
            writeRow(reinterpret_cast<const QRgb *>(row.constScanLine(0)), out);
        }
    }
    return picture;
}

} // namespace

LoadedPicture readBmp(QIODevice &device)
{
    // Enough for the largest header and the first two palette entries behind it.
    const BitmapHeader header = headerOf(device.peek(256));
    // Our own reading of the header gives the size even where Qt's reader refuses it unexplained.
    if (header.known)
        checkPictureSize(header.width, header.height);
    if (header.known && header.bitCount == 2 && header.compression == 0)
        return pictureOf(twoBitImage(device, header), header);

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

    if (pixelDataEndsEarly(header, device.size()))
        invalidBitmap();
    if (isRunLength(header)) {
        device.seek(0);
        return runLengthPicture(device.readAll(), header);
    }

    QImage image;
    if (!reader.read(&image) || image.isNull())
        invalidBitmap();

    return pictureOf(image, header);
}

} // namespace tessaroll::detail
