#pragma once

#include "platform/pictures/picture_loader.h"
#include "platform/raster/raster.h"

#include <cstdint>

namespace tessaroll {

// One channel of a pixel of opacity a composited onto the blank colour's channel b.
constexpr std::uint8_t blendChannel(std::uint8_t s, std::uint8_t a, std::uint8_t b)
{
    return std::uint8_t((s * a + 255 + b * (255 - a)) / 256);
}
static_assert(blendChannel(255, 0, BlankColour.r) == BlankColour.r && blendChannel(255, 0, BlankColour.g) == BlankColour.g
              && blendChannel(255, 0, BlankColour.b) == BlankColour.b);

// How flattening treats a pixel that is not fully opaque.
enum class AlphaMode {
    Blend, // composited onto BlankColour by blendChannel
    Cut,   // its own colour when its opacity reaches the threshold, BlankColour otherwise
};

inline constexpr int DefaultCutThreshold = 128;
inline constexpr int MinCutThreshold = 1;
inline constexpr int MaxCutThreshold = 255;

struct AlphaRule {
    AlphaMode mode = AlphaMode::Blend;
    // For AlphaMode::Cut, from MinCutThreshold to MaxCutThreshold; values outside count as the nearest
    // end, so that a fully transparent pixel never keeps its colour.
    int threshold = DefaultCutThreshold;

    // The least opacity that comes out in its own colour, exactly: 255 under AlphaMode::Blend.
    constexpr int leastKeptAlpha() const
    {
        if (mode != AlphaMode::Cut)
            return 255;
        return threshold < MinCutThreshold ? MinCutThreshold : threshold > MaxCutThreshold ? MaxCutThreshold : threshold;
    }

    friend constexpr bool operator==(const AlphaRule &, const AlphaRule &) = default;
};

// Flattens one pixel (R, G, B in place) whose opacity `a` is below the rule's leastKeptAlpha. A fully
// transparent pixel blends into BlankColour exactly, as blendChannel(s, 0, b) is b.
inline void flattenPixel(std::uint8_t *p, std::uint8_t a, AlphaMode mode)
{
    if (mode == AlphaMode::Cut || a == 0) {
        p[0] = BlankColour.r;
        p[1] = BlankColour.g;
        p[2] = BlankColour.b;
        return;
    }
    p[0] = blendChannel(p[0], a, BlankColour.r);
    p[1] = blendChannel(p[1], a, BlankColour.g);
    p[2] = blendChannel(p[2], a, BlankColour.b);
}

// The flattened picture: the loaded picture composited onto a raster of its size filled with
// BlankColour, by the rule. Opaque pixels keep their colours exactly; fully transparent ones become
// BlankColour. The picture's alpha and index planes are freed before this returns, so that they do not
// live on beside whatever the caller builds from the result.
Raster flattenOntoBlank(LoadedPicture picture, AlphaRule rule = {});

} // namespace tessaroll
