/*
 * Creates, fills, copies and doubles rasters held in one packed byte vector. Row addresses come
 * from scanLine, which checks no bounds, so coordinates are settled beforehand: the constructor
 * limits the size, pixel and setPixel assert, and fill and blockCopy clip. After that the work is
 * done on spans of three bytes per pixel.
 */
#include "raster.h"

#include "platform/platform_error.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <string>

namespace tessaroll {

Raster::Raster(int width, int height)
{
    // The product is taken in 64 bits because two sides at their limit give 2^48, too much for an
    // int. 16384 x 16384 is exactly 2^28 pixels and still passes.
    if (width < 0 || height < 0 || width > MaxRasterSide || height > MaxRasterSide
        || std::int64_t{width} * height > MaxRasterPixels) {
        throw PlatformError("Cannot create a raster of " + std::to_string(width) + " x "
                            + std::to_string(height) + " pixels");
    }
    try {
        // White is 255 in all three channels, so a single byte value fills the whole vector.
        m_pixels.assign(std::size_t(width) * std::size_t(height) * 3, 255);
    } catch (const std::bad_alloc &) {
        throw PlatformError::outOfMemory("Out of memory for a raster of " + std::to_string(width) + " x "
                                         + std::to_string(height) + " pixels");
    }
    m_width = width;
    m_height = height;
}

Rgb Raster::pixel(int x, int y) const
{
    assert(x >= 0 && y >= 0 && x < m_width && y < m_height);
    const std::uint8_t *p = scanLine(y) + std::size_t(x) * 3;
    return {p[0], p[1], p[2]};
}

void Raster::setPixel(int x, int y, Rgb colour)
{
    assert(x >= 0 && y >= 0 && x < m_width && y < m_height);
    std::uint8_t *p = scanLine(y) + std::size_t(x) * 3;
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
}

void Raster::fill(int left, int top, int right, int bottom)
{
    fill(left, top, right, bottom, m_fill);
}

void Raster::fill(int left, int top, int right, int bottom, Rgb colour)
{
    // A span from -2 to 3 becomes 0 to 3. A rectangle wholly outside, or with its sides swapped,
    // ends with left >= right or top >= bottom and draws nothing.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_width);
    bottom = std::min(bottom, m_height);
    if (left >= right || top >= bottom)
        return;
    // Build one row of the span, then copy it down.
    std::uint8_t *first = scanLine(top) + std::size_t(left) * 3;
    for (int x = left; x < right; ++x) {
        std::uint8_t *p = scanLine(top) + std::size_t(x) * 3;
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
    }
    const std::size_t span = std::size_t(right - left) * 3;
    for (int y = top + 1; y < bottom; ++y)
        std::memcpy(scanLine(y) + std::size_t(left) * 3, first, span);
}

void blockCopy(const Raster &source, int sx, int sy, int w, int h, Raster &destination, int dx, int dy)
{
    // 64-bit arithmetic so that extreme arguments cannot overflow while clipping.
    std::int64_t x0 = sx, y0 = sy, x1 = dx, y1 = dy, cw = w, ch = h;
    if (cw <= 0 || ch <= 0)
        return;
    // A negative start shortens the copy and moves the other side by the same amount: sx = -2, w =
    // 5, dx = 10 become x0 = 0, cw = 3, x1 = 12.
    if (x0 < 0) { cw += x0; x1 -= x0; x0 = 0; }
    if (y0 < 0) { ch += y0; y1 -= y0; y0 = 0; }
    if (x1 < 0) { cw += x1; x0 -= x1; x1 = 0; }
    if (y1 < 0) { ch += y1; y0 -= y1; y1 = 0; }
    // Both starts are 0 or more by now, so the distance to each right edge limits the width. A
    // start past an edge makes it negative, which the test below catches.
    cw = std::min({cw, std::int64_t{source.width()} - x0, std::int64_t{destination.width()} - x1});
    ch = std::min({ch, std::int64_t{source.height()} - y0, std::int64_t{destination.height()} - y1});
    if (cw <= 0 || ch <= 0)
        return;

    const std::size_t span = std::size_t(cw) * 3;
    auto copyRow = [&](std::int64_t row) {
        // memmove, because a sideways copy within one raster can overlap itself in the same row.
        std::memmove(destination.scanLine(int(y1 + row)) + std::size_t(x1) * 3,
                     source.scanLine(int(y0 + row)) + std::size_t(x0) * 3, span);
    };
    // Within one raster, walk rows bottom-up when the target lies below, so no row is read after
    // it was overwritten.
    if (&source == &destination && y1 > y0) {
        for (std::int64_t row = ch - 1; row >= 0; --row)
            copyRow(row);
    } else {
        for (std::int64_t row = 0; row < ch; ++row)
            copyRow(row);
    }
}

Raster enlarge2x(const Raster &source)
{
    // The constructor applies its limits to the doubled size, so a source of more than 2^26 pixels
    // throws PlatformError.
    Raster result(source.width() * 2, source.height() * 2);
    // An empty raster has no rows to copy (and no storage to copy them into).
    if (source.isEmpty())
        return result;
    for (int y = 0; y < source.height(); ++y) {
        const std::uint8_t *in = source.scanLine(y);
        std::uint8_t *out = result.scanLine(2 * y);
        for (int x = 0; x < source.width(); ++x) {
            const std::uint8_t *p = in + std::size_t(x) * 3;
            std::uint8_t *q = out + std::size_t(x) * 6;
            // Each source pixel fills two neighbours: x = 3 is read at byte 9 and written to bytes
            // 18 to 23, pixels 6 and 7.
            q[0] = q[3] = p[0];
            q[1] = q[4] = p[1];
            q[2] = q[5] = p[2];
        }
        std::memcpy(result.scanLine(2 * y + 1), out, std::size_t(result.bytesPerLine()));
    }
    return result;
}

} // namespace tessaroll
