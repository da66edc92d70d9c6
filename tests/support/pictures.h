#pragma once

#include "platform/raster/raster.h"

#include <QImage>

#include <cstdint>

namespace tessaroll::test {

// A colour that no other pixel of the picture shares (for pictures up to 2048 x 1024), never white
// and never BlankColour, so that any misplaced copy or untouched area shows. Pictures of different
// salts (0 to 255) differ in every pixel.
inline Rgb uniqueColour(int x, int y, int salt = 0)
{
    return {std::uint8_t((x + 37 * salt) & 0xff), std::uint8_t((y + 101 * salt) & 0xff),
            std::uint8_t(0x80 | ((x >> 8) & 7) | (((y >> 8) & 3) << 3))};
}

inline Raster uniquePicture(int width, int height, int salt = 0)
{
    Raster picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, uniqueColour(x, y, salt));
    return picture;
}

// The same picture as a Qt image (32-bit RGB), for files written through Qt and pixels compared with
// what widgets grab.
QImage uniqueImage(int width, int height, int salt = 0);

inline void paint(Raster &raster, int left, int top, int w, int h, Rgb colour)
{
    raster.fill(left, top, left + w, top + h, colour);
}

// True when the w x h areas at (ax, ay) of a and (bx, by) of b hold the same pixels.
inline bool sameArea(const Raster &a, int ax, int ay, const Raster &b, int bx, int by, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!(a.pixel(ax + x, ay + y) == b.pixel(bx + x, by + y)))
                return false;
    return true;
}

inline bool allOf(const Raster &raster, int left, int top, int w, int h, Rgb colour)
{
    for (int y = top; y < top + h; ++y)
        for (int x = left; x < left + w; ++x)
            if (!(raster.pixel(x, y) == colour))
                return false;
    return true;
}

} // namespace tessaroll::test
