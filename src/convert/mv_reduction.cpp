#include "mv_reduction.h"

#include "convert/vx_autotiles.h"
#include "platform/platform_error.h"

#include <cassert>
#include <cstdint>
#include <new>
#include <string>

namespace tessaroll {

namespace {

// Along each axis, output positions 2k and 2k + 1 read the group of three inputs 3k, 3k + 1, 3k + 2:
// 2k reads 3k and 3k + 1 with weights 2 and 1, 2k + 1 reads 3k + 1 and 3k + 2 with weights 1 and 2.
constexpr int GroupOfThree = 3;

// The input that sharp reduction keeps for output position i: the heavier of its two.
constexpr int sharpSource(int i) { return 3 * (i / 2) + 2 * (i % 2); }

// What a blended pixel shows instead of BlankColour, which the RPG Toolkit draws as a hole.
constexpr Rgb Unblanked{0, 1, 3};

bool isBlank(const std::uint8_t *p)
{
    return p[0] == BlankColour.r && p[1] == BlankColour.g && p[2] == BlankColour.b;
}

// The 2 x 2 inputs of one output pixel: the left one of the upper row and the left one of the lower
// row, each followed by its right neighbour, and their opacities (none without an alpha plane).
struct Inputs {
    const std::uint8_t *upper;
    const std::uint8_t *lower;
    const std::uint8_t *upperAlpha;
    const std::uint8_t *lowerAlpha;
};

// Whether every input that shows at all is BlankColour, so the blend is meant to be one.
template <bool WithAlpha>
bool allShownBlank(const Inputs &in)
{
    const std::uint8_t *colour[4] = {in.upper, in.upper + 3, in.lower, in.lower + 3};
    for (int k = 0; k < 4; ++k) {
        if constexpr (WithAlpha) {
            const std::uint8_t alpha = k < 2 ? in.upperAlpha[k] : in.lowerAlpha[k - 2];
            if (alpha == 0)
                continue;
        }
        if (!isBlank(colour[k]))
            return false;
    }
    return true;
}

// Blends one output pixel from its inputs, weighted UL, UR, LL, LR (9 in all): equal opacities cancel
// out of the opacity-weighted mean, which is then the plain mean rounded to nearest ((a S + 9a div 2)
// div 9a is (S + 4) div 9 for every whole S), so only inputs of mixed opacity need a division by
// their weighted opacity.
template <bool WithAlpha, int UL, int UR, int LL, int LR>
inline void blendPixel(const Inputs &in, std::uint8_t *target, std::uint8_t *targetAlpha)
{
    static_assert(UL + UR + LL + LR == 9);
    const std::uint8_t *u = in.upper;
    const std::uint8_t *l = in.lower;
    int a[4] = {255, 255, 255, 255};
    if constexpr (WithAlpha)
        a[0] = in.upperAlpha[0], a[1] = in.upperAlpha[1], a[2] = in.lowerAlpha[0], a[3] = in.lowerAlpha[1];
    Rgb colour;
    int alpha = a[0];
    if (!WithAlpha || (a[1] == a[0] && a[2] == a[0] && a[3] == a[0])) {
        if (alpha != 0) {
            colour = {std::uint8_t((UL * u[0] + UR * u[3] + LL * l[0] + LR * l[3] + 4) / 9),
                      std::uint8_t((UL * u[1] + UR * u[4] + LL * l[1] + LR * l[4] + 4) / 9),
                      std::uint8_t((UL * u[2] + UR * u[5] + LL * l[2] + LR * l[5] + 4) / 9)};
        }
    } else {
        // Not all opacities are equal, so one of them is above 0, and so is their weighted sum.
        const int w[4] = {UL * a[0], UR * a[1], LL * a[2], LR * a[3]};
        const int sum = w[0] + w[1] + w[2] + w[3];
        const int half = sum / 2;
        colour = {std::uint8_t((w[0] * u[0] + w[1] * u[3] + w[2] * l[0] + w[3] * l[3] + half) / sum),
                  std::uint8_t((w[0] * u[1] + w[1] * u[4] + w[2] * l[1] + w[3] * l[4] + half) / sum),
                  std::uint8_t((w[0] * u[2] + w[1] * u[5] + w[2] * l[2] + w[3] * l[5] + half) / sum)};
        alpha = (sum + 4) / 9;
    }
    // Also below full opacity: an alpha rule that cuts at a threshold keeps such a pixel's colour.
    if (alpha != 0 && colour == BlankColour && !allShownBlank<WithAlpha>(in))
        colour = Unblanked;
    target[0] = colour.r;
    target[1] = colour.g;
    target[2] = colour.b;
    if constexpr (WithAlpha)
        *targetAlpha = std::uint8_t(alpha);
}

// One output row from its two input rows, weighted U and L, group of three by group of three.
template <bool WithAlpha, int U, int L>
void reduceSmoothRow(Inputs in, std::uint8_t *target, std::uint8_t *targetAlpha, std::size_t outWidth)
{
    for (std::size_t i = 0; i < outWidth; i += 2) {
        blendPixel<WithAlpha, 2 * U, U, 2 * L, L>(in, target, targetAlpha);
        const Inputs next{in.upper + 3, in.lower + 3, WithAlpha ? in.upperAlpha + 1 : nullptr,
                          WithAlpha ? in.lowerAlpha + 1 : nullptr};
        blendPixel<WithAlpha, U, 2 * U, L, 2 * L>(next, target + 3, WithAlpha ? targetAlpha + 1 : nullptr);
        in.upper += 3 * GroupOfThree;
        in.lower += 3 * GroupOfThree;
        target += 6;
        if constexpr (WithAlpha) {
            in.upperAlpha += GroupOfThree;
            in.lowerAlpha += GroupOfThree;
            targetAlpha += 2;
        }
    }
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
    auto inputsAt = [&](int y) {
        return Inputs{in.colour.scanLine(y), in.colour.scanLine(y + 1),
                      WithAlpha ? in.alpha.data() + std::size_t(y) * inWidth : nullptr,
                      WithAlpha ? in.alpha.data() + std::size_t(y + 1) * inWidth : nullptr};
    };
    auto alphaRow = [&](int j) { return WithAlpha ? out.alpha.data() + std::size_t(j) * outWidth : nullptr; };
    for (int j = 0; j < out.height(); j += 2) {
        const int y = GroupOfThree * (j / 2);
        reduceSmoothRow<WithAlpha, 2, 1>(inputsAt(y), out.colour.scanLine(j), alphaRow(j), outWidth);
        reduceSmoothRow<WithAlpha, 1, 2>(inputsAt(y + 1), out.colour.scanLine(j + 1), alphaRow(j + 1), outWidth);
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
