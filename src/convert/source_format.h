#pragma once

#include "convert/animation.h"
#include "convert/block_set_conversions.h"
#include "convert/chipset_conversion.h"
#include "convert/vx_autotiles.h"
#include "platform/raster.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tessaroll {

// The source layouts, in the order of the window's format list.
enum SourceFormat : int {
    sfRpgMakerXP = 0,
    sfRpgMaker2k = 1,
    sfSimRpgMaker = 2,
    sfOtherImage = 3,
    sfRpgMakerVX = 4,
    sfRpgMakerMV = 5,
};

// Autotile sets are 96 x 128 in the RPG Maker XP arrangement; block sets 256 x 192 of 8 x 6 ready tiles.
enum class SetKind { Autotile, Block };

// One way a picture's size is accepted, and how many sets it then holds.
struct SizeRule {
    enum Shape {
        Exact,          // exactly width x height: `sets` sets
        FramesAcross,   // exactly `height` high, a non-zero multiple of `width` wide: one set per width
        BlocksDown,     // exactly `width` wide, at least `height` high: one set per whole height
    };
    Shape shape;
    int width;
    int height;
    int sets = 0;

    // The number of sets a width x height picture holds under this rule; 0 when it does not fit.
    constexpr int setCount(int w, int h) const
    {
        switch (shape) {
        case Exact:
            return w == width && h == height ? sets : 0;
        case FramesAcross:
            return h == height && w >= width && w % width == 0 ? w / width : 0;
        case BlocksDown:
            return w == width && h >= height ? h / height : 0;
        }
        return 0;
    }
};

inline constexpr SizeRule NoRule{SizeRule::Exact, 0, 0, 0};

// Rearranges a flattened picture of an accepted size into its SetStrip: sets side by side at the
// layout's pitch.
using StripBuilder = Raster (*)(Raster flattened);

// An RPG Maker XP picture is its own strip: its frames are autotile sets side by side.
inline Raster pictureAsStrip(Raster picture) { return picture; }

// Everything that differs between source layouts. The texts the window and the converter show for a
// layout are in layout_texts.h.
struct SourceFormatInfo {
    SourceFormat format;
    std::string_view name;              // the layout's name on the command line (--format)
    std::array<SizeRule, 2> sizes;      // accepted when any rule with a non-zero width fits
    // The picture is reduced to two thirds of its size before it is flattened (48-pixel tiles to 32);
    // its size test looks at it before the reduction.
    bool reducedToTwoThirds;
    StripBuilder buildStrip;
    SetKind kind;
    int pitch;       // distance between sets in the strip, and a set's width
    int setHeight;   // the strip's height
    AnimationRule animation;
};

// The source layouts, one row each, in the order of SourceFormat. A new layout is a row here, its
// conversion in a file of its own, and its texts in layout_texts.h.
inline constexpr std::array<SourceFormatInfo, 6> SourceFormats{{
    {sfRpgMakerXP, "xp", {{{SizeRule::FramesAcross, 96, 128}, NoRule}}, false, pictureAsStrip,
     SetKind::Autotile, 96, 128,
     // Every frame of the picture, as RPG Maker XP plays them.
     {{{{0, AnimationRule::EverySet}}}, AnimationCycle::loop, DefaultAnimationSpeed}},
    {sfRpgMaker2k, "2k", {{{SizeRule::Exact, 480, 256, 18}, NoRule}}, false, convertRpgMaker2k,
     SetKind::Autotile, 96, 128,
     // The two waters, sets 1-3 and 4-6, which RPG Maker 2000/2003 plays forth and back.
     {{{{0, 3}, {3, 3}}}, AnimationCycle::pingpong, DefaultAnimationSpeed}},
    {sfSimRpgMaker, "sim", {{{SizeRule::Exact, 384, 1024, 4}, NoRule}}, false, convertSimRpgMaker,
     SetKind::Block, 256, 192, NoAnimation},
    {sfOtherImage, "other", {{{SizeRule::BlocksDown, 256, 192}, NoRule}}, false, convertVertical8x6,
     SetKind::Block, 256, 192, NoAnimation},
    {sfRpgMakerVX, "vx", {{{SizeRule::Exact, 512, 384, 32}, {SizeRule::FramesAcross, 64, 96}}}, false, convertVx,
     SetKind::Autotile, 96, 128, NoAnimation},
    // MV/MZ art arrives reduced to VX's size, and is then arranged as VX art is.
    {sfRpgMakerMV, "mv", {{{SizeRule::Exact, 768, 576, 32}, {SizeRule::FramesAcross, 96, 144}}}, true, convertVx,
     SetKind::Autotile, 96, 128, NoAnimation},
}};

inline constexpr int SourceFormatCount = int(SourceFormats.size());

constexpr bool tableFollowsEnum()
{
    for (int i = 0; i < SourceFormatCount; ++i) {
        if (SourceFormats[std::size_t(i)].format != i)
            return false;
    }
    return true;
}
static_assert(tableFollowsEnum(), "SourceFormats rows must follow the order of SourceFormat");

constexpr const SourceFormatInfo &formatInfo(SourceFormat format)
{
    return SourceFormats[std::size_t(format)];
}

constexpr bool isAutotileFormat(SourceFormat format) { return formatInfo(format).kind == SetKind::Autotile; }
constexpr int setPitch(SourceFormat format) { return formatInfo(format).pitch; }
constexpr int setHeight(SourceFormat format) { return formatInfo(format).setHeight; }

// The sets a width x height picture holds by the shapes of the format's size rules alone.
constexpr int shapedSetCount(SourceFormat format, int width, int height)
{
    for (const SizeRule &rule : formatInfo(format).sizes) {
        if (rule.width == 0)
            continue;
        if (const int sets = rule.setCount(width, height); sets > 0)
            return sets;
    }
    return 0;
}

// Whether a raster of that size can be made (raster.h).
constexpr bool canBeMade(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width <= MaxRasterSide && height <= MaxRasterSide
           && width * height <= MaxRasterPixels;
}

// The sets a width x height picture holds in the format; 0 when its size is refused. A size of the
// rules' shapes is refused too when the picture, which is decoded whole, or the strip of its sets
// could not be made: a picture whose result cannot exist is refused by its size like any other.
constexpr int acceptedSetCount(SourceFormat format, int width, int height)
{
    const int sets = shapedSetCount(format, width, height);
    const SourceFormatInfo &info = formatInfo(format);
    if (sets == 0 || !canBeMade(width, height) || !canBeMade(std::int64_t{sets} * info.pitch, info.setHeight))
        return 0;
    return sets;
}

// The largest size a rule of the format accepts along the side that grows: the width for
// FramesAcross, the height for BlocksDown, the one size of an Exact rule.
constexpr int largestAccepted(SourceFormat format, const SizeRule &rule)
{
    const auto accepts = [&](std::int64_t side) {
        return rule.shape == SizeRule::BlocksDown ? acceptedSetCount(format, rule.width, int(side)) > 0
                                                  : acceptedSetCount(format, int(side * rule.width), rule.height) > 0;
    };
    if (rule.shape == SizeRule::Exact)
        return rule.width;
    // Accepted from the smallest size up to the largest: the last accepted by halving.
    std::int64_t low = rule.shape == SizeRule::BlocksDown ? rule.height : 1;
    std::int64_t high = rule.shape == SizeRule::BlocksDown ? MaxRasterSide : MaxRasterSide / rule.width;
    if (!accepts(low))
        return 0;
    while (low < high) {
        const std::int64_t middle = low + (high - low + 1) / 2;
        if (accepts(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return int(rule.shape == SizeRule::BlocksDown ? low : low * rule.width);
}

// The outcome of a format's size test: an expected result, not an error.
struct SizeTest {
    bool accepted = false;
    int setCount = 0;   // sets in the strip, when accepted
};

constexpr SizeTest testSize(SourceFormat format, int width, int height)
{
    const int sets = acceptedSetCount(format, width, height);
    return {sets > 0, sets};
}

// The one format whose size test a width x height picture passes (no two formats accept the same
// size), or none.
constexpr std::optional<SourceFormat> formatAccepting(int width, int height)
{
    for (const SourceFormatInfo &info : SourceFormats) {
        if (acceptedSetCount(info.format, width, height) > 0)
            return info.format;
    }
    return std::nullopt;
}

// The one format whose size rules' shapes a width x height picture has, even when it is too large to
// be accepted, or none: the format a refused picture was meant for.
constexpr std::optional<SourceFormat> formatShaped(int width, int height)
{
    for (const SourceFormatInfo &info : SourceFormats) {
        if (shapedSetCount(info.format, width, height) > 0)
            return info.format;
    }
    return std::nullopt;
}

// The format that --format calls `name`, or none.
constexpr std::optional<SourceFormat> formatNamed(std::string_view name)
{
    for (const SourceFormatInfo &info : SourceFormats) {
        if (info.name == name)
            return info.format;
    }
    return std::nullopt;
}

// The animation groups of a strip of the format, and the one that holds `set`, if any.
inline std::vector<AnimationGroup> animationGroups(SourceFormat format, int setCount)
{
    return formatInfo(format).animation.groupsOf(setCount);
}

inline std::optional<AnimationGroup> groupOfSet(SourceFormat format, int setCount, int set)
{
    for (const AnimationGroup &group : animationGroups(format, setCount))
        if (group.contains(set))
            return group;
    return std::nullopt;
}

// How the format's editor plays its animated autotiles.
constexpr AnimationCycle defaultCycle(SourceFormat format) { return formatInfo(format).animation.cycle; }
constexpr int defaultSpeed(SourceFormat format) { return formatInfo(format).animation.speed; }

} // namespace tessaroll
