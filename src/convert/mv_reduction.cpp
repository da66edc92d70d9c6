#include "mv_reduction.h"

#include "convert/pixel_words.h"
#include "convert/vx_autotiles.h"
#include "platform/platform_error.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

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

// meanRow's means for `bytes` channel bytes; nonzero when any of them is 0.
template <int V0, int V1>
[[gnu::always_inline]] inline std::uint8_t meanBytes(const std::uint8_t *upper, const std::uint8_t *lower,
                                                     const std::uint8_t *heavierFirst, std::uint8_t *means,
                                                     std::size_t bytes)
{
    std::uint8_t zero = 0;
    for (std::size_t k = 0; k < bytes; ++k) {
        const std::uint16_t a = std::uint16_t(V0 * upper[k] + V1 * lower[k]);
        const std::uint16_t b = std::uint16_t(V0 * upper[k + 3] + V1 * lower[k + 3]);
        const std::uint16_t heavier = heavierFirst[k] ? a : b;
        const std::uint8_t mean = std::uint8_t(std::uint16_t(a + b + heavier + 4) / 9);
        means[k] = mean;
        zero |= std::uint8_t(mean == 0);
    }
    return zero;
}

// meanBytes as the program is built, and on x86-64 once more for AVX2, which does it in half the
// instructions on a processor that has it.
template <int V0, int V1>
std::uint8_t meanBytesAsBuilt(const std::uint8_t *upper, const std::uint8_t *lower, const std::uint8_t *heavierFirst,
                              std::uint8_t *means, std::size_t bytes)
{
    return meanBytes<V0, V1>(upper, lower, heavierFirst, means, bytes);
}

#if defined(__x86_64__)
template <int V0, int V1>
[[gnu::target("avx2")]] std::uint8_t meanBytesAvx2(const std::uint8_t *upper, const std::uint8_t *lower,
                                                   const std::uint8_t *heavierFirst, std::uint8_t *means,
                                                   std::size_t bytes)
{
    return meanBytes<V0, V1>(upper, lower, heavierFirst, means, bytes);
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// The channels of one output row from its two input rows, weighted V0 and V1, as the plain weighted
// mean of each 2 x 2 inputs: what every output pixel whose inputs show at one opacity gets. For each
// channel byte k of the input rows, a = V0 upper[k] + V1 lower[k] and b the same at k + 3 (the next
// pixel's); the even output pixel of a group of three takes (2a + b + 4) div 9 at the group's first
// pixel, the odd one (a + 2b + 4) div 9 at its second. `heavierFirst` says which k are of a group's
// first pixel, so that one loop the compiler vectorises leaves each group's two output pixels in
// `means`, side by side; then they are picked out. Returns whether any byte it made is 0.
template <int V0, int V1>
bool meanRow(const std::uint8_t *upper, const std::uint8_t *lower, const std::uint8_t *heavierFirst,
             std::uint8_t *means, std::uint8_t *target, std::size_t groups)
{
    const std::size_t bytes = 9 * groups - 3;
#if defined(__x86_64__)
    const std::uint8_t zero = hasAvx2() ? meanBytesAvx2<V0, V1>(upper, lower, heavierFirst, means, bytes)
                                        : meanBytesAsBuilt<V0, V1>(upper, lower, heavierFirst, means, bytes);
#else
    const std::uint8_t zero = meanBytesAsBuilt<V0, V1>(upper, lower, heavierFirst, means, bytes);
#endif
    // Eight bytes at a time, each copy's last two overwritten by the next; the last group's exactly, so
    // that nothing past the row is touched.
    const std::size_t last = groups - 1;
    for (std::size_t g = 0; g < last; ++g)
        std::memcpy(target + 6 * g, means + 9 * g, 8);
    std::memcpy(target + 6 * last, means + 9 * last, 6);
    return zero != 0;
}

// The opacity of one output pixel and, where its inputs do not all show at one opacity, its blend;
// where they do, the plain mean stands, or (0, 0, 0) when they do not show at all.
template <int UL, int UR, int LL, int LR>
void blendByOpacity(const Inputs &in, std::uint8_t *target, std::uint8_t *targetAlpha)
{
    const std::uint8_t a = in.upperAlpha[0];
    if (in.upperAlpha[1] != a || in.lowerAlpha[0] != a || in.lowerAlpha[1] != a) {
        blendPixel<true, UL, UR, LL, LR>(in, target, targetAlpha);
        return;
    }
    *targetAlpha = a;
    if (a == 0)
        std::memset(target, 0, 3);
}

// Whether the three opacities at `upper` and the three at `lower` are all one. On a little-endian
// machine each three are read as four at once, so the fourth (of the next group) must be there.
inline bool oneOpacityInGroup(const std::uint8_t *upper, const std::uint8_t *lower)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t u, l;
        std::memcpy(&u, upper, 4);
        std::memcpy(&l, lower, 4);
        return ((u ^ l) & 0xffffff) == 0 && (u & 0xffffff) == (u & 0xff) * 0x010101u;
    }
    const std::uint8_t a = upper[0];
    return upper[1] == a && upper[2] == a && lower[0] == a && lower[1] == a && lower[2] == a;
}

// The bytes of three little-endian words of 24 inputs that are not the last of their group of three.
constexpr std::uint64_t notLastOfGroup(int word)
{
    std::uint64_t mask = 0;
    for (int byte = 0; byte < 8; ++byte) {
        if ((8 * word + byte) % GroupOfThree != GroupOfThree - 1)
            mask |= std::uint64_t{0xff} << (8 * byte);
    }
    return mask;
}
constexpr std::uint64_t NotLastOfGroup[3] = {notLastOfGroup(0), notLastOfGroup(1), notLastOfGroup(2)};

// Whether each of eight groups of three at `upper` and `lower` shows at one opacity in both rows, read
// as words: the rows equal, and in the upper one each input but a group's last equal to the next. The
// input after the eight groups must be there. Always false on a big-endian machine.
inline bool oneOpacityIn8Groups(const std::uint8_t *upper, const std::uint8_t *lower)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t u[3], l[3], next[3];
        std::memcpy(u, upper, sizeof u);
        std::memcpy(l, lower, sizeof l);
        std::memcpy(next, upper + 1, sizeof next);
        std::uint64_t differ = 0;
        for (int w = 0; w < 3; ++w)
            differ |= (u[w] ^ l[w]) | ((u[w] ^ next[w]) & NotLastOfGroup[w]);
        return differ == 0;
    }
    return false;
}

// The opacities of one output row, and the colours of its pixels whose inputs do not all show at one
// opacity, or show not at all, over the plain means meanRow left there. A group of three inputs of one
// opacity in both rows gives both of its output pixels that opacity; eight such groups are found at once.
template <int U, int L>
void opacityRow(Inputs in, std::uint8_t *target, std::uint8_t *targetAlpha, std::size_t groups)
{
    auto next = [&](std::size_t count) {
        in.upper += 3 * GroupOfThree * count;
        in.lower += 3 * GroupOfThree * count;
        in.upperAlpha += GroupOfThree * count;
        in.lowerAlpha += GroupOfThree * count;
        target += 6 * count;
        targetAlpha += 2 * count;
    };
    for (std::size_t g = 0; g < groups;) {
        const std::uint8_t *ua = in.upperAlpha, *la = in.lowerAlpha;
        if (g + 8 < groups && oneOpacityIn8Groups(ua, la)) {
            for (int k = 0; k < 8; ++k) {
                const std::uint8_t a = ua[GroupOfThree * k];
                targetAlpha[2 * k] = targetAlpha[2 * k + 1] = a;
                if (a == 0)
                    std::memset(target + 6 * k, 0, 6);
            }
            next(8);
            g += 8;
            continue;
        }
        const std::uint8_t a = ua[0];
        const bool one = g + 1 < groups ? oneOpacityInGroup(ua, la)
                                        : ua[1] == a && ua[2] == a && la[0] == a && la[1] == a && la[2] == a;
        if (one) {
            targetAlpha[0] = targetAlpha[1] = a;
            if (a == 0)
                std::memset(target, 0, 6);
        } else {
            blendByOpacity<2 * U, U, 2 * L, L>(in, target, targetAlpha);
            blendByOpacity<U, 2 * U, L, 2 * L>({in.upper + 3, in.lower + 3, ua + 1, la + 1}, target + 3, targetAlpha + 1);
        }
        next(1);
        ++g;
    }
}

// Output pixels that came out BlankColour while showing, from inputs that were not all BlankColour,
// become Unblanked (as in blendPixel). Sixteen pixels none of which is BlankColour are passed over at once.
template <bool WithAlpha>
void unblankRow(const Inputs &in, std::uint8_t *target, const std::uint8_t *targetAlpha, std::size_t outWidth)
{
    auto unblank = [&](std::size_t i) {
        std::uint8_t *p = target + 3 * i;
        if (p[0] != BlankColour.r || !isBlank(p) || (WithAlpha && targetAlpha[i] == 0))
            return;
        const std::size_t x = 3 * (i / 2) + i % 2;
        const Inputs at{in.upper + 3 * x, in.lower + 3 * x, WithAlpha ? in.upperAlpha + x : nullptr,
                        WithAlpha ? in.lowerAlpha + x : nullptr};
        if (!allShownBlank<WithAlpha>(at)) {
            p[0] = Unblanked.r;
            p[1] = Unblanked.g;
            p[2] = Unblanked.b;
        }
    };
    std::size_t i = 0;
    for (; i + BlankSearchPixels <= outWidth; i += BlankSearchPixels) {
        if (anyBlankIn16Pixels(target + 3 * i)) {
            for (std::size_t k = i; k < i + BlankSearchPixels; ++k)
                unblank(k);
        }
    }
    for (; i < outWidth; ++i)
        unblank(i);
}

// One output row from its two input rows, weighted U and L: the plain means first, then, with an
// alpha plane, the opacities and the blends of mixed opacity, then the blank colour kept for blank art.
template <bool WithAlpha, int U, int L>
void reduceSmoothRow(const Inputs &in, std::uint8_t *target, std::uint8_t *targetAlpha, std::size_t outWidth,
                     const std::uint8_t *heavierFirst, std::uint8_t *means)
{
    const std::size_t groups = outWidth / 2;
    const bool zero = meanRow<U, L>(in.upper, in.lower, heavierFirst, means, target, groups);
    if constexpr (WithAlpha)
        opacityRow<U, L>(in, target, targetAlpha, groups);
    // Without a 0 among the means, only pixels that do not show, or that blendPixel blended, can be
    // BlankColour, and those need nothing more.
    if (zero)
        unblankRow<WithAlpha>(in, target, targetAlpha, outWidth);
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
    if (outWidth == 0)
        return;
    // Which channel bytes of a row are of a group's first pixel, and meanRow's means for every channel
    // byte of a row, with room for its eight-byte copies to read past the last.
    const std::size_t bytes = 3 * GroupOfThree * (outWidth / 2);
    std::vector<std::uint8_t> heavierFirst(bytes);
    for (std::size_t k = 0; k < bytes; ++k)
        heavierFirst[k] = k % (3 * GroupOfThree) < 3;
    std::vector<std::uint8_t> means(bytes + 8);
    for (int j = 0; j < out.height(); j += 2) {
        const int y = GroupOfThree * (j / 2);
        reduceSmoothRow<WithAlpha, 2, 1>(inputsAt(y), out.colour.scanLine(j), alphaRow(j), outWidth,
                                         heavierFirst.data(), means.data());
        reduceSmoothRow<WithAlpha, 1, 2>(inputsAt(y + 1), out.colour.scanLine(j + 1), alphaRow(j + 1), outWidth,
                                         heavierFirst.data(), means.data());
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
