#pragma once

// The sentences the window and the converter show for each source layout. They are the programs'
// texts, not the conversions': nothing in the library reads them.

#include "convert/source_format.h"

#include <array>
#include <string_view>

namespace tessaroll {

struct LayoutTexts {
    SourceFormat format;
    std::string_view label;             // item of the window's format list
    std::string_view instruction;       // the instruction text once the format is chosen
    std::string_view sizeDescription;   // the accepted sizes, in words
    std::string_view oneSetText;        // success text for a picture of one set
    std::string_view severalSetsText;   // success text for a picture of several sets
    std::string_view rejectionText;     // the size test's rejection text
    // The accepted sizes in short ("96 n x 128"), and what a picture of each size rule's size is
    // ("an RPG Maker VX/Ace sheet"), for telling a user which layout would take a refused picture.
    std::string_view shortSizes = {};
    std::array<std::string_view, 2> sizeNouns = {};
    // For a layout that animates: which of its sets are animated, and whose art plays them in its
    // default cycle.
    std::string_view animatedSets = {};
    std::string_view animatedArt = {};
    // For a layout whose art marks its background with a palette index: a hint for a picture with a
    // palette opened without that key.
    std::string_view paletteHint = {};
};

namespace layout_texts {
inline constexpr std::string_view Rejected = "Import Cancelled: Image does not appear to be in the format selected.";
inline constexpr std::string_view OneFrame = "Click /Import!/ to save to Tileset!";
inline constexpr std::string_view SeveralFrames =
    "Image contains several frames. Click which one you want to import, then click /Import!/ to save to Tileset.";
inline constexpr std::string_view SeveralSets =
    "Image contains several AutoTile sets. Click which one you want to import, then click /Import!/ to save to Tileset.";
inline constexpr std::string_view Stacked =
    "Click the AutoTileset you want to import, then click /Import!/ to save to Tileset.";
} // namespace layout_texts

// One row per source layout, in the order of SourceFormats.
inline constexpr std::array<LayoutTexts, SourceFormatCount> LayoutTextRows{{
    {sfRpgMakerXP, "RPG Maker XP", "Click Open to select an RPG Maker XP AutoTile image.",
     "128 high and a multiple of 96 wide", layout_texts::OneFrame, layout_texts::SeveralFrames, layout_texts::Rejected,
     "96 n x 128", {"an RPG Maker XP autotile picture"}, "the frames of an RPG Maker XP picture", "RPG Maker XP"},
    {sfRpgMaker2k, "RPG Maker 2k/2k3", "Click Open to select an RPG Maker 2000/2003 Chipset.", "exactly 480x256",
     layout_texts::SeveralSets, layout_texts::SeveralSets,
     "Import Cancelled: Image does not appear to be the right format.", "480 x 256",
     {"an RPG Maker 2000/2003 chipset"}, "the two waters of a 2000/2003 chipset", "2000/2003 chipsets",
     "RPG Maker 2000/2003 chipsets mark their background with palette index 0: \"Palette index 0 is "
     "transparent\", under Transparency in a set's menu, makes it transparent."},
    {sfSimRpgMaker, "Sim RPG Maker", "Click Open to select a Sim RPG Maker Tileset.", "exactly 384x1024",
     layout_texts::SeveralSets, layout_texts::SeveralSets, layout_texts::Rejected, "384 x 1024",
     {"a Sim RPG Maker tileset"}},
    {sfOtherImage, "Other / Image",
     "Click Open to select an image containing AutoTiles arranged vertically in the supported 8x6 format.",
     "256 wide and at least 192 high", layout_texts::Stacked, layout_texts::Stacked, layout_texts::Rejected,
     "256 x 192 or higher", {"a column of 8x6 blocks"}},
    {sfRpgMakerVX, "RPG Maker VX/Ace", "Click Open to select an RPG Maker VX/VX Ace autotile or A2 sheet.",
     "exactly 512x384 (an A2 sheet), or 96 high and a multiple of 64 wide", layout_texts::OneFrame,
     layout_texts::SeveralSets, layout_texts::Rejected, "512 x 384 or 64 n x 96",
     {"an RPG Maker VX/Ace sheet", "a strip of RPG Maker VX/Ace autotiles"}},
    {sfRpgMakerMV, "RPG Maker MV/MZ", "Click Open to select an RPG Maker MV/MZ autotile or A2 sheet.",
     "exactly 768x576 (an A2 sheet), or 144 high and a multiple of 96 wide", layout_texts::OneFrame,
     layout_texts::SeveralSets, layout_texts::Rejected, "768 x 576 or 96 n x 144",
     {"an RPG Maker MV/MZ sheet", "a strip of RPG Maker MV/MZ autotiles"}},
}};

constexpr bool textsFollowTheLayouts()
{
    for (int i = 0; i < SourceFormatCount; ++i) {
        const LayoutTexts &row = LayoutTextRows[std::size_t(i)];
        // A layout that animates says which of its sets do, and no other does.
        const SourceFormatInfo &layout = SourceFormats[std::size_t(i)];
        if (row.format != i || row.animatedSets.empty() == layout.animation.animates())
            return false;
        // Every size rule has its noun.
        for (std::size_t rule = 0; rule < layout.sizes.size(); ++rule)
            if ((layout.sizes[rule].width != 0) == row.sizeNouns[rule].empty())
                return false;
    }
    return true;
}
static_assert(textsFollowTheLayouts(), "LayoutTextRows must follow SourceFormats, with texts for each animation");

constexpr const LayoutTexts &textsOf(SourceFormat format)
{
    return LayoutTextRows[std::size_t(format)];
}

// What the window says of a picture that the size test has judged.
constexpr std::string_view sizeTestText(SourceFormat format, const SizeTest &test)
{
    const LayoutTexts &texts = textsOf(format);
    if (!test.accepted)
        return texts.rejectionText;
    return test.setCount < 2 ? texts.oneSetText : texts.severalSetsText;
}

} // namespace tessaroll
