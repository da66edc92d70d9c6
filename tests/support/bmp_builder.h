#pragma once

// Builds small Windows bitmaps byte by byte, for cases the bitmap suite does not isolate.

#include <cstdint>
#include <vector>

namespace tessaroll::test {

struct BmpPicture {
    std::int32_t width = 1;
    std::int32_t height = 1;
    // 32-bit pixels as stored, bottom row first: each is B, G, R and a fourth byte.
    std::vector<std::uint8_t> pixels;
    // A version-4 header whose bit fields declare the fourth byte as alpha.
    bool alphaMask = false;
};

std::vector<std::uint8_t> buildBmp32(const BmpPicture &picture);

// A palette bitmap (1, 4 or 8 bits a pixel), uncompressed or run-length coded, with its pixel data
// exactly as given. Palette entry i is (i, 2i, 3i) modulo 256.
struct PaletteBmp {
    std::uint32_t infoSize = 40;   // 40, or 64 for the OS/2 2.x header
    std::int32_t width = 1;
    std::int32_t height = 1;       // negative for a top-down bitmap
    int bitCount = 8;
    std::uint32_t compression = 0; // 0 uncompressed, 1 RLE8, 2 RLE4
    int colours = 256;
    std::vector<std::uint8_t> data;
    // Where the file header says the pixels start; 0 for straight after the palette.
    std::uint32_t pixelOffset = 0;
};

std::vector<std::uint8_t> buildPaletteBmp(const PaletteBmp &picture);

// A 24-bit bitmap header declaring width x height, with no pixel data after it.
std::vector<std::uint8_t> bmpHeaderOnly(std::int32_t width, std::int32_t height);

} // namespace tessaroll::test
