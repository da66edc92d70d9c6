/*
 * Writes Windows bitmaps into a byte vector, field by field in little-endian order. One path makes
 * 24-bit and 32-bit pictures without a palette, the other palette pictures whose header fields the
 * caller sets. Both append the caller's pixel bytes unchanged and do not check them against the
 * width, height or row padding, so a test can describe a picture its data does not match.
 */
#include "support/bmp_builder.h"

namespace tessaroll::test {

namespace {

void put16(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

void put32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(value >> shift));
}

std::vector<std::uint8_t> bitmap(std::int32_t width, std::int32_t height, int bitCount, bool alphaMask,
                                 const std::vector<std::uint8_t> &pixels)
{
    // 108 bytes is the version-4 header and 40 the plain one, so pixels start at 122 or 54.
    const std::uint32_t infoSize = alphaMask ? 108 : 40;
    const std::uint32_t offset = 14 + infoSize;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + std::uint32_t(pixels.size()));
    put32(out, 0);
    put32(out, offset);
    put32(out, infoSize);
    put32(out, std::uint32_t(width));
    put32(out, std::uint32_t(height));
    put16(out, 1);
    put16(out, std::uint32_t(bitCount));
    put32(out, alphaMask ? 3 : 0); // BI_BITFIELDS or BI_RGB
    put32(out, std::uint32_t(pixels.size()));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    if (alphaMask) {
        put32(out, 0x00ff0000);
        put32(out, 0x0000ff00);
        put32(out, 0x000000ff);
        put32(out, 0xff000000);
        put32(out, 0x73524742); // 'sRGB'
        // Twelve zero words bring the header to its declared size: 40 + 16 for masks + 4 for the
        // colour space + 48 = 108.
        for (int i = 0; i < 12; ++i)
            put32(out, 0); // end points and gamma
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

} // namespace

std::vector<std::uint8_t> buildBmp32(const BmpPicture &picture)
{
    return bitmap(picture.width, picture.height, 32, picture.alphaMask, picture.pixels);
}

std::vector<std::uint8_t> buildPaletteBmp(const PaletteBmp &picture)
{
    const std::uint32_t tables = 14 + picture.infoSize + 4 * std::uint32_t(picture.colours);
    // A given pixelOffset changes just the header field; the data still follows the palette
    // directly.
    const std::uint32_t offset = picture.pixelOffset != 0 ? picture.pixelOffset : tables;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, tables + std::uint32_t(picture.data.size()));
    put32(out, 0);
    put32(out, offset);
    put32(out, picture.infoSize);
    put32(out, std::uint32_t(picture.width));
    put32(out, std::uint32_t(picture.height));
    put16(out, 1);
    put16(out, std::uint32_t(picture.bitCount));
    put32(out, picture.compression);
    put32(out, std::uint32_t(picture.data.size()));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, std::uint32_t(picture.colours));
    put32(out, 0);
    // The fields so far fill 14 + 40 bytes. With infoSize 64 this adds 24 zero bytes, so the
    // palette starts where the header says it does.
    out.resize(14 + picture.infoSize, 0);
    for (int i = 0; i < picture.colours; ++i) {
        // Stored low byte first, an entry reads B, G, R, 0. Entry 100 becomes 44, 200, 100, 0, as
        // 300 wraps to 44.
        put32(out, std::uint32_t(((3 * i) & 0xff) | ((2 * i) & 0xff) << 8 | (i & 0xff) << 16));
    }
    out.insert(out.end(), picture.data.begin(), picture.data.end());
    return out;
}

std::vector<std::uint8_t> bmpHeaderOnly(std::int32_t width, std::int32_t height)
{
    return bitmap(width, height, 24, false, {});
}

} // namespace tessaroll::test
