#pragma once

// Tests of eight pixels or eight opacities at once, with which the scans of a picture pass over those
// that need nothing of them.

#include "platform/raster/raster.h"

#include <cstdint>
#include <cstring>

namespace tessaroll {

// Whether any of the 24 bytes at p (eight RGB pixels) is 0, as BlankColour's red is: eight pixels
// without one hold no BlankColour.
inline bool anyZeroIn8Pixels(const std::uint8_t *p)
{
    static_assert(BlankColour.r == 0);
    std::uint64_t words[3];
    std::memcpy(words, p, sizeof words);
    constexpr std::uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
    std::uint64_t zero = 0;
    for (const std::uint64_t w : words)
        zero |= (w - Ones) & ~w & Highs;
    return zero != 0;
}

// Whether the eight opacities at a are all 255 (fully opaque).
inline bool allOpaque8(const std::uint8_t *a)
{
    std::uint64_t word;
    std::memcpy(&word, a, sizeof word);
    return word == ~std::uint64_t{0};
}

} // namespace tessaroll
