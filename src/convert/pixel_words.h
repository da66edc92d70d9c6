#pragma once

// Tests of many pixels or opacities at once, with which the scans of a picture pass over those that
// need nothing of them.

#include "platform/raster/raster.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessaroll {

// The pixels that anyBlankIn16Pixels looks at.
inline constexpr int BlankSearchPixels = 16;

// Whether any of the 16 RGB pixels (48 bytes) at p is BlankColour. With SSE2 exactly; otherwise it may
// also answer true for pixels with a 0 byte, as BlankColour's red is.
inline bool anyBlankIn16Pixels(const std::uint8_t *p)
{
#if defined(__SSE2__)
    // Byte j of 48 is channel j mod 3 of BlankColour; bit j of `same` says whether p[j] is that byte,
    // and a pixel is BlankColour where its three bits are all set.
    static constexpr std::array<std::uint8_t, 48> Pattern = [] {
        std::array<std::uint8_t, 48> bytes{};
        for (std::size_t j = 0; j < bytes.size(); ++j)
            bytes[j] = j % 3 == 0 ? BlankColour.r : j % 3 == 1 ? BlankColour.g : BlankColour.b;
        return bytes;
    }();
    std::uint64_t same = 0;
    for (int v = 0; v < 3; ++v) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * v));
        const __m128i pattern = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Pattern.data() + 16 * v));
        same |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, pattern)))) << (16 * v);
    }
    constexpr std::uint64_t FirstOfPixel = 0x249249249249u;   // bits 0, 3, ..., 45
    return (same & (same >> 1) & (same >> 2) & FirstOfPixel) != 0;
#else
    static_assert(BlankColour.r == 0);
    std::uint64_t words[6];
    std::memcpy(words, p, sizeof words);
    constexpr std::uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
    std::uint64_t zero = 0;
    for (const std::uint64_t w : words)
        zero |= (w - Ones) & ~w & Highs;
    return zero != 0;
#endif
}

// Whether the 8 opacities at a are all 255 (fully opaque).
inline bool allOpaque8(const std::uint8_t *a)
{
    std::uint64_t word;
    std::memcpy(&word, a, sizeof word);
    return word == ~std::uint64_t{0};
}

// Whether the 16 opacities at a are all 255.
inline bool allOpaque16(const std::uint8_t *a)
{
    std::uint64_t words[2];
    std::memcpy(words, a, sizeof words);
    return (words[0] & words[1]) == ~std::uint64_t{0};
}

} // namespace tessaroll
