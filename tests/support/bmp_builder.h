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

// A 24-bit bitmap header declaring width x height, with no pixel data after it.
std::vector<std::uint8_t> bmpHeaderOnly(std::int32_t width, std::int32_t height);

} // namespace tessaroll::test
