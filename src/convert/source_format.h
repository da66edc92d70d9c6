#pragma once

#include "convert/animation.h"
#include "convert/block_set_conversions.h"
#include "convert/chipset_conversion.h"
#include "convert/sheet_kind.h"
#include "convert/vx_autotiles.h"
#include "convert/vx_sheets.h"
#include "platform/raster/raster.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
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

// Whether `name` ends in `ending`, in any case of ASCII letters.
constexpr bool endsWithAnyCase(std::string_view name, std::string_view ending)
{
    if (ending.size() > name.size())
        return false;
    const std::string_view tail = name.substr(name.size() - ending.size());
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < ending.size(); ++i)
        if (lower(tail[i]) != lower(ending[i]))
            return false;
    return true;
}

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
    SheetKind sheet = SheetKind::None;   // the kind of sheet a picture taken by this rule is
    // When not empty, the rule takes only a picture whose base name ends so, in any case, unless its
    // sheet kind is asked for; a rule of the same size without an ending takes the others.
    std::string_view nameEnding = {};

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

    constexpr bool takesName(std::string_view baseName) const
    {
        return nameEnding.empty() || endsWithAnyCase(baseName, nameEnding);
    }
};

// Rearranges a flattened picture of an accepted size into its SetStrip: sets side by side at the
// layout's pitch. `sheet` is the kind of sheet its size rule took it as.
using StripBuilder = Raster (*)(Raster flattened, SheetKind sheet);

// A conversion that no sheet kind changes, as a StripBuilder.
template <Raster (*Convert)(Raster)>
Raster anySheet(Raster flattened, SheetKind)
{
    return Convert(std::move(flattened));
}

// An RPG Maker XP picture is its own strip: its frames are autotile sets side by side.
inline Raster pictureAsStrip(Raster picture) { return picture; }

// Everything that differs between source layouts. The texts the programs show for a layout are the
// programs' own (texts/layout_texts.h and a table beside each program), not the library's.
struct SourceFormatInfo {
    SourceFormat format;
    std::string_view name;              // the layout's name on the command line (--format)
    std::span<const SizeRule> sizes;    // accepted when any rule fits
    // The picture is reduced to two thirds of its size before it is flattened (48-pixel tiles to 32);
    // its size test looks at it before the reduction.
    bool reducedToTwoThirds;
    StripBuilder buildStrip;
    SetKind kind;
    int pitch;       // distance between sets in the strip, and a set's width
    int setHeight;   // the strip's height
    AnimationRule animation;
};

// The sizes each layout accepts, one rule a row.
inline constexpr SizeRule XpSizes[] = {{SizeRule::FramesAcross, 96, 128}};
inline constexpr SizeRule ChipsetSizes[] = {{SizeRule::Exact, 480, 256, 18}};
inline constexpr SizeRule SimSizes[] = {{SizeRule::Exact, 384, 1024, 4}};
inline constexpr SizeRule StackSizes[] = {{SizeRule::BlocksDown, 256, 192}};
// The A1 sheet has the A2 sheet's size and is told apart by its name, or by the sheet kind asked for.
inline constexpr SizeRule VxSizes[] = {
    {SizeRule::Exact, 512, 384, sheetSetCount(SheetKind::A1), SheetKind::A1, "A1"},
    {SizeRule::Exact, 512, 384, sheetSetCount(SheetKind::A2), SheetKind::A2},
    {SizeRule::Exact, 512, 256, sheetSetCount(SheetKind::A3), SheetKind::A3},
    {SizeRule::Exact, 512, 480, sheetSetCount(SheetKind::A4), SheetKind::A4},
    {SizeRule::FramesAcross, 64, 96},
};
inline constexpr SizeRule MvSizes[] = {
    {SizeRule::Exact, 768, 576, sheetSetCount(SheetKind::A1), SheetKind::A1, "A1"},
    {SizeRule::Exact, 768, 576, sheetSetCount(SheetKind::A2), SheetKind::A2},
    {SizeRule::Exact, 768, 384, sheetSetCount(SheetKind::A3), SheetKind::A3},
    {SizeRule::Exact, 768, 720, sheetSetCount(SheetKind::A4), SheetKind::A4},
    {SizeRule::FramesAcross, 96, 144},
};

// The animation groups of every picture of a layout: every frame of an RPG Maker XP picture, as RPG
// Maker XP plays them; the two waters of a 2000/2003 chipset, sets 1-3 and 4-6.
inline constexpr AnimationGroup EveryFrame[] = {{0, AnimationRule::EverySet}};
inline constexpr AnimationGroup ChipsetWaters[] = {{0, 3}, {3, 3}};

// The source layouts, one row each, in the order of SourceFormat. A new layout is a row here, its
// conversion in a file of its own, and its texts in the programs' tables of layout texts.
inline constexpr std::array<SourceFormatInfo, 6> SourceFormats{{
    {sfRpgMakerXP, "xp", XpSizes, false, anySheet<pictureAsStrip>, SetKind::Autotile, 96, 128,
     {EveryFrame, AnimationCycle::loop, DefaultAnimationSpeed}},
    // RPG Maker 2000/2003 plays its waters forth and back.
    {sfRpgMaker2k, "2k", ChipsetSizes, false, anySheet<convertRpgMaker2k>, SetKind::Autotile, 96, 128,
     {ChipsetWaters, AnimationCycle::pingpong, DefaultAnimationSpeed}},
    {sfSimRpgMaker, "sim", SimSizes, false, anySheet<convertSimRpgMaker>, SetKind::Block, 256, 192, NoAnimation},
    {sfOtherImage, "other", StackSizes, false, anySheet<convertVertical8x6>, SetKind::Block, 256, 192, NoAnimation},
    // Only the A1 sheet animates, as the editors play it.
    {sfRpgMakerVX, "vx", VxSizes, false, convertVx, SetKind::Autotile, 96, 128,
     {{}, AnimationCycle::loop, A1AnimationSpeed, SheetKind::A1, A1Groups}},
    // MV/MZ art arrives reduced to VX's size, and is then arranged as VX art is.
    {sfRpgMakerMV, "mv", MvSizes, true, convertVx, SetKind::Autotile, 96, 128,
     {{}, AnimationCycle::loop, A1AnimationSpeed, SheetKind::A1, A1Groups}},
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

// A rule that takes only some names has a rule of its size that takes all others, so that no name
// changes whether a size is accepted.
constexpr bool namedRulesHaveTwins()
{
    for (const SourceFormatInfo &info : SourceFormats) {
        for (const SizeRule &named : info.sizes) {
            if (named.nameEnding.empty())
                continue;
            bool twin = false;
            for (const SizeRule &other : info.sizes)
                twin = twin || (other.nameEnding.empty() && other.shape == named.shape && other.width == named.width
                                && other.height == named.height);
            if (!twin)
                return false;
        }
    }
    return true;
}
static_assert(namedRulesHaveTwins(), "a size rule for some names needs a rule of its size for the others");

constexpr const SourceFormatInfo &formatInfo(SourceFormat format)
{
    return SourceFormats[std::size_t(format)];
}

constexpr bool isAutotileFormat(SourceFormat format) { return formatInfo(format).kind == SetKind::Autotile; }
constexpr int setPitch(SourceFormat format) { return formatInfo(format).pitch; }
constexpr int setHeight(SourceFormat format) { return formatInfo(format).setHeight; }

// The rule by which the format takes a width x height picture of that base name: with `sheet`, the
// rule of that kind of sheet whose size it has; otherwise the first whose size fits and that takes its
// name. None when there is no such rule. Sizes alone: whether the result can be made is
// acceptedSetCount's to say.
constexpr const SizeRule *acceptingRule(SourceFormat format, int width, int height, std::string_view baseName = {},
                                        std::optional<SheetKind> sheet = std::nullopt)
{
    for (const SizeRule &rule : formatInfo(format).sizes) {
        if (rule.setCount(width, height) == 0)
            continue;
        if (sheet ? rule.sheet == *sheet : rule.takesName(baseName))
            return &rule;
    }
    return nullptr;
}

// The sets a width x height picture holds by the shapes of the format's size rules alone, when its
// name singles out no rule (a picture of the A1 and A2 sheets' size counts as an A2 sheet).
constexpr int shapedSetCount(SourceFormat format, int width, int height)
{
    const SizeRule *rule = acceptingRule(format, width, height);
    return rule ? rule->setCount(width, height) : 0;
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

// The animation groups of a strip of the format, taken from a picture that is a sheet of kind
// `sheet`, and the one that holds `set`, if any.
inline std::vector<AnimationGroup> animationGroups(SourceFormat format, int setCount,
                                                   SheetKind sheet = SheetKind::None)
{
    return formatInfo(format).animation.groupsOf(sheet, setCount);
}

inline std::optional<AnimationGroup> groupOfSet(SourceFormat format, int setCount, int set,
                                                SheetKind sheet = SheetKind::None)
{
    for (const AnimationGroup &group : animationGroups(format, setCount, sheet))
        if (group.contains(set))
            return group;
    return std::nullopt;
}

// How the format's editor plays its animated autotiles: the layout's cycle, and the one it plays a
// group of a sheet of kind `sheet` in.
constexpr AnimationCycle defaultCycle(SourceFormat format) { return formatInfo(format).animation.cycle; }
constexpr AnimationCycle defaultCycle(SourceFormat format, SheetKind sheet, const AnimationGroup &group)
{
    return formatInfo(format).animation.cycleOf(sheet, group);
}
// The same for the speed: the layout's, and the one it plays a group of a sheet of kind `sheet` at.
constexpr int defaultSpeed(SourceFormat format) { return formatInfo(format).animation.speed; }
constexpr int defaultSpeed(SourceFormat format, SheetKind sheet, const AnimationGroup &group)
{
    return formatInfo(format).animation.speedOf(sheet, group);
}

} // namespace tessaroll
