#include "mv_reduction.h"

#include "convert/vx_autotiles.h"
#include "platform/platform_error.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <new>
#include <string>

namespace tessaroll {

namespace {

// Along each axis, output position i reads inputs firstTap(i) and firstTap(i) + 1 with these weights,
// for an even and for an odd i.
constexpr int firstTap(int i) { return 3 * (i / 2) + i % 2; }
constexpr std::array<std::array<int, 2>, 2> TapWeights{{{2, 1}, {1, 2}}};

// The input that sharp reduction keeps for output position i: the heavier of its two.
constexpr int sharpSource(int i) { return 3 * (i / 2) + 2 * (i % 2); }

// What a blended pixel shows instead of BlankColour, which the RPG Toolkit draws as a hole.
constexpr Rgb Unblanked{0, 1, 3};

bool isBlank(const std::uint8_t *p)
{
    return p[0] == BlankColour.r && p[1] == BlankColour.g && p[2] == BlankColour.b;
}

// The 2 x 2 input pixels of one output pixel, row by row: colour, alpha (255 without an alpha plane)
// and weight (9 in all).
struct Inputs {
    std::array<const std::uint8_t *, 4> colour;
    std::array<int, 4> alpha;
    std::array<int, 4> weight;

    // Whether every input that shows at all is BlankColour, so the blend is meant to be one.
    bool allShownBlank() const
    {
        for (int k = 0; k < 4; ++k) {
            if (alpha[k] != 0 && !isBlank(colour[k]))
                return false;
        }
        return true;
    }
};

// Channel c of the inputs' colours summed with the weights w.
inline int weightedSum(const Inputs &in, const std::array<int, 4> &w, int c)
{
    return w[0] * in.colour[0][c] + w[1] * in.colour[1][c] + w[2] * in.colour[2][c] + w[3] * in.colour[3][c];
}

struct Blend {
    Rgb colour;
    std::uint8_t alpha;
};

// The weighted mean of the inputs' colours, rounded to nearest, taking no account of alpha.
inline Rgb plainMean(const Inputs &in)
{
    return {std::uint8_t((weightedSum(in, in.weight, 0) + 4) / 9), std::uint8_t((weightedSum(in, in.weight, 1) + 4) / 9),
            std::uint8_t((weightedSum(in, in.weight, 2) + 4) / 9)};
}

// The opacity-weighted mean of the inputs' colours, and their mean opacity.
inline Blend opacityWeightedMean(const Inputs &in)
{
    const int a = in.alpha[0];
    if (in.alpha[1] == a && in.alpha[2] == a && in.alpha[3] == a) {
        // Equal alphas cancel: (a S + 9a div 2) div 9a is (S + 4) div 9 for every whole S.
        return {a == 0 ? Rgb{0, 0, 0} : plainMean(in), std::uint8_t(a)};
    }
    const std::array<int, 4> w{in.weight[0] * in.alpha[0], in.weight[1] * in.alpha[1], in.weight[2] * in.alpha[2],
                               in.weight[3] * in.alpha[3]};
    const int A = w[0] + w[1] + w[2] + w[3];
    if (A == 0)
        return {{0, 0, 0}, 0};
    return {{std::uint8_t((weightedSum(in, w, 0) + A / 2) / A), std::uint8_t((weightedSum(in, w, 1) + A / 2) / A),
             std::uint8_t((weightedSum(in, w, 2) + A / 2) / A)},
            std::uint8_t((A + 4) / 9)};
}

LoadedPicture reduced(int width, int height, bool withAlpha)
{
    LoadedPicture result;
    result.colour = Raster(width, height);
    if (withAlpha) {
        try {
            result.alpha.assign(std::size_t(width) * std::size_t(height), 0);
        } catch (const std::bad_alloc &) {
            throw PlatformError("Out of memory for a raster of " + std::to_string(width) + " x "
                                + std::to_string(height) + " pixels");
        }
    }
    return result;
}

// Output rows are made one at a time straight from the two input rows they read; nothing else is held.
template <bool WithAlpha>
void reduceSmooth(const LoadedPicture &in, LoadedPicture &out)
{
    const std::size_t inWidth = std::size_t(in.width());
    const std::size_t outWidth = std::size_t(out.width());
    Inputs inputs{};
    inputs.alpha.fill(255);
    for (int j = 0; j < out.height(); ++j) {
        const int y = firstTap(j);
        const std::array<const std::uint8_t *, 2> rows{in.colour.scanLine(y), in.colour.scanLine(y + 1)};
        const std::uint8_t *alphaRows = WithAlpha ? in.alpha.data() + std::size_t(y) * inWidth : nullptr;
        const auto &wy = TapWeights[j % 2];
        std::uint8_t *target = out.colour.scanLine(j);
        std::uint8_t *targetAlpha = WithAlpha ? out.alpha.data() + std::size_t(j) * outWidth : nullptr;
        for (std::size_t i = 0; i < outWidth; ++i, target += 3) {
            const std::size_t x = std::size_t(firstTap(int(i)));
            const auto &wx = TapWeights[i % 2];
            inputs.colour = {rows[0] + 3 * x, rows[0] + 3 * x + 3, rows[1] + 3 * x, rows[1] + 3 * x + 3};
            inputs.weight = {wy[0] * wx[0], wy[0] * wx[1], wy[1] * wx[0], wy[1] * wx[1]};
            Blend blend{{}, 255};
            if constexpr (WithAlpha) {
                const std::uint8_t *a = alphaRows + x;
                inputs.alpha = {a[0], a[1], a[inWidth], a[inWidth + 1]};
                blend = opacityWeightedMean(inputs);
                targetAlpha[i] = blend.alpha;
            } else {
                blend.colour = plainMean(inputs);
            }
            // Also below full opacity: an alpha rule that cuts at a threshold keeps such a pixel's colour.
            if (blend.alpha != 0 && blend.colour == BlankColour && !inputs.allShownBlank())
                blend.colour = Unblanked;
            target[0] = blend.colour.r;
            target[1] = blend.colour.g;
            target[2] = blend.colour.b;
        }
    }
}

void reduceSharp(const LoadedPicture &in, LoadedPicture &out)
{
    const bool withAlpha = in.hasTransparency();
    const std::size_t inWidth = std::size_t(in.width());
    const std::size_t outWidth = std::size_t(out.width());
    for (int j = 0; j < out.height(); ++j) {
        const int y = sharpSource(j);
        const std::uint8_t *source = in.colour.scanLine(y);
        std::uint8_t *target = out.colour.scanLine(j);
        for (std::size_t i = 0; i < outWidth; ++i) {
            const std::uint8_t *p = source + std::size_t(sharpSource(int(i))) * 3;
            target[3 * i] = p[0];
            target[3 * i + 1] = p[1];
            target[3 * i + 2] = p[2];
        }
        if (withAlpha) {
            const std::uint8_t *alpha = in.alpha.data() + std::size_t(y) * inWidth;
            std::uint8_t *targetAlpha = out.alpha.data() + std::size_t(j) * outWidth;
            for (std::size_t i = 0; i < outWidth; ++i)
                targetAlpha[i] = alpha[sharpSource(int(i))];
        }
    }
}

} // namespace

LoadedPicture reduceMvPicture(const LoadedPicture &picture, MvScale scale)
{
    assert(!picture.hasTransparency()
           || picture.alpha.size() == std::size_t(picture.width()) * std::size_t(picture.height()));
    LoadedPicture result = reduced(picture.width() / 3 * 2, picture.height() / 3 * 2, picture.hasTransparency());
    if (scale == MvScale::Sharp)
        reduceSharp(picture, result);
    else if (picture.hasTransparency())
        reduceSmooth<true>(picture, result);
    else
        reduceSmooth<false>(picture, result);
    return result;
}

} // namespace tessaroll
