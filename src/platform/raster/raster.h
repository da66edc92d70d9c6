#pragma once

#include <cstdint>
#include <vector>

namespace tessaroll {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// Drawn wherever a picture is transparent and in every tile-sheet cell that receives no tile.
// The RPG Toolkit draws exactly this colour as transparent.
inline constexpr Rgb BlankColour{0, 1, 2};
inline constexpr Rgb White{255, 255, 255};

// Largest raster we make: 2^28 pixels, no side over 2^24.
inline constexpr std::int64_t MaxRasterPixels = std::int64_t{1} << 28;
inline constexpr std::int64_t MaxRasterSide = std::int64_t{1} << 24;

// A picture of 24-bit RGB pixels addressed (x, y) from the top-left corner, stored as packed rows of
// R, G, B bytes. A new raster is white in every pixel and its fill colour is white until one is set.
class Raster {
public:
    Raster() = default;
    // Throws PlatformError when the size is negative, over the limits above, or cannot be allocated.
    Raster(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isEmpty() const { return m_width == 0 || m_height == 0; }
    int bytesPerLine() const { return m_width * 3; }

    std::uint8_t *scanLine(int y) { return m_pixels.data() + std::size_t(y) * std::size_t(bytesPerLine()); }
    const std::uint8_t *scanLine(int y) const { return m_pixels.data() + std::size_t(y) * std::size_t(bytesPerLine()); }

    // Exact pixel access; (x, y) must lie inside the raster.
    Rgb pixel(int x, int y) const;
    void setPixel(int x, int y, Rgb colour);

    Rgb fillColour() const { return m_fill; }
    void setFillColour(Rgb colour) { m_fill = colour; }
    // Colours (left, top)-(right, bottom), right and bottom excluded, with the fill colour; clipped.
    void fill(int left, int top, int right, int bottom);
    void fill(int left, int top, int right, int bottom, Rgb colour);

    // Pixels only: two rasters of the same size and pixels are equal whatever their fill colours.
    friend bool operator==(const Raster &a, const Raster &b)
    {
        return a.m_width == b.m_width && a.m_height == b.m_height && a.m_pixels == b.m_pixels;
    }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
    Rgb m_fill = White;
};

// Copies the w x h rectangle at (sx, sy) of source to (dx, dy) of destination, replacing what was
// there. Clipped to both rasters, so no argument reads or writes outside them; source and destination
// may be the same raster.
void blockCopy(const Raster &source, int sx, int sy, int w, int h, Raster &destination, int dx, int dy);

// Enlarges by exactly two in both directions: pixel (x, y) of the result is pixel (x div 2, y div 2)
// of the source. No smoothing.
Raster enlarge2x(const Raster &source);

} // namespace tessaroll
