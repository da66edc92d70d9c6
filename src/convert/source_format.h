#pragma once

#include <array>
#include <optional>
#include <string_view>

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

// Everything the window, the converter and the conversions know of one source layout.
struct SourceFormatInfo {
    SourceFormat format;
    std::string_view label;             // item of the window's format list
    std::string_view cliName;           // value of tessaroll-cli --format
    std::string_view instruction;       // the instruction text once the format is chosen
    std::array<SizeRule, 2> sizes;      // accepted when any rule with a non-zero width fits
    std::string_view sizeDescription;   // the accepted sizes, in words
    std::string_view oneSetText;        // success text for a picture of one set
    std::string_view severalSetsText;   // success text for a picture of several sets
    std::string_view rejectionText;     // the size test's rejection text
    SetKind kind;
    int pitch;       // distance between sets in the strip, and a set's width
    int setHeight;   // the strip's height
    // The picture is reduced to two thirds of its size before it is flattened (48-pixel tiles to 32);
    // its size test looks at it before the reduction.
    bool reducedToTwoThirds = false;
};

namespace format_texts {
inline constexpr std::string_view Rejected = "Import Cancelled: Image does not appear to be in the format selected.";
inline constexpr std::string_view OneFrame = "Click /Import!/ to save to Tileset!";
inline constexpr std::string_view SeveralFrames =
    "Image contains several frames. Click which one you want to import, then click /Import!/ to save to Tileset.";
inline constexpr std::string_view SeveralSets =
    "Image contains several AutoTile sets. Click which one you want to import, then click /Import!/ to save to Tileset.";
inline constexpr std::string_view Stacked =
    "Click the AutoTileset you want to import, then click /Import!/ to save to Tileset.";
} // namespace format_texts

inline constexpr SizeRule NoRule{SizeRule::Exact, 0, 0, 0};

// The source layouts, one row each, in the order of SourceFormat. A new layout is a row here and its
// conversion in buildSetStrip.
inline constexpr std::array<SourceFormatInfo, 6> SourceFormats{{
    {sfRpgMakerXP, "RPG Maker XP", "xp",
     "Click Open to select an RPG Maker XP AutoTile image.",
     {{{SizeRule::FramesAcross, 96, 128}, NoRule}},
     "128 high and a multiple of 96 wide",
     format_texts::OneFrame, format_texts::SeveralFrames, format_texts::Rejected,
     SetKind::Autotile, 96, 128},
    {sfRpgMaker2k, "RPG Maker 2k/2k3", "2k",
     "Click Open to select an RPG Maker 2000/2003 Chipset.",
     {{{SizeRule::Exact, 480, 256, 18}, NoRule}},
     "exactly 480x256",
     format_texts::SeveralSets, format_texts::SeveralSets,
     "Import Cancelled: Image does not appear to be the right format.",
     SetKind::Autotile, 96, 128},
    {sfSimRpgMaker, "Sim RPG Maker", "sim",
     "Click Open to select a Sim RPG Maker Tileset.",
     {{{SizeRule::Exact, 384, 1024, 4}, NoRule}},
     "exactly 384x1024",
     format_texts::SeveralSets, format_texts::SeveralSets, format_texts::Rejected,
     SetKind::Block, 256, 192},
    {sfOtherImage, "Other / Image", "other",
     "Click Open to select an image containing AutoTiles arranged vertically in the supported 8x6 format.",
     {{{SizeRule::BlocksDown, 256, 192}, NoRule}},
     "256 wide and at least 192 high",
     format_texts::Stacked, format_texts::Stacked, format_texts::Rejected,
     SetKind::Block, 256, 192},
    {sfRpgMakerVX, "RPG Maker VX/Ace", "vx",
     "Click Open to select an RPG Maker VX/VX Ace autotile or A2 sheet.",
     {{{SizeRule::Exact, 512, 384, 32}, {SizeRule::FramesAcross, 64, 96}}},
     "exactly 512x384 (an A2 sheet), or 96 high and a multiple of 64 wide",
     format_texts::OneFrame, format_texts::SeveralSets, format_texts::Rejected,
     SetKind::Autotile, 96, 128},
    {sfRpgMakerMV, "RPG Maker MV/MZ", "mv",
     "Click Open to select an RPG Maker MV/MZ autotile or A2 sheet.",
     {{{SizeRule::Exact, 768, 576, 32}, {SizeRule::FramesAcross, 96, 144}}},
     "exactly 768x576 (an A2 sheet), or 144 high and a multiple of 96 wide",
     format_texts::OneFrame, format_texts::SeveralSets, format_texts::Rejected,
     SetKind::Autotile, 96, 128, true},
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

// The sets a width x height picture holds in the format; 0 when its size is refused.
constexpr int acceptedSetCount(SourceFormat format, int width, int height)
{
    for (const SizeRule &rule : formatInfo(format).sizes) {
        if (rule.width == 0)
            continue;
        if (const int sets = rule.setCount(width, height); sets > 0)
            return sets;
    }
    return 0;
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

// The format that tessaroll-cli --format calls `name`, or none.
constexpr std::optional<SourceFormat> formatNamed(std::string_view name)
{
    for (const SourceFormatInfo &info : SourceFormats) {
        if (info.cliName == name)
            return info.format;
    }
    return std::nullopt;
}

} // namespace tessaroll
