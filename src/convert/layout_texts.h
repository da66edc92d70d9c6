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
    // For a layout that animates: which of its sets are animated, and whose art its editor plays in a
    // loop and whose forth and back.
    std::string_view animatedSets = {};
    std::string_view loopArt = {};
    std::string_view pingpongArt = {};
    // For a layout of A1-A4 sheets: the editors it is for, as the sizes of each kind of sheet name them.
    std::string_view editors = {};
    // The accepted sizes in short ("96 n x 128"), and what a picture of the layout's size is ("an RPG
    // Maker VX/Ace sheet", or for the size of a strip of single autotiles, stripNoun), for telling a
    // user which layout would take a refused picture.
    std::string_view shortSizes = {};
    std::string_view sizeNoun = {};
    std::string_view stripNoun = {};
    // For a layout whose art marks its background with a palette index: a hint for a picture with a
    // palette opened without that key.
    std::string_view paletteHint = {};

    constexpr std::string_view artPlayed(AnimationCycle cycle) const
    {
        return cycle == AnimationCycle::loop ? loopArt : pingpongArt;
    }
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
     "the frames of an RPG Maker XP picture", "RPG Maker XP", {}, {}, "96 n x 128", "an RPG Maker XP autotile picture"},
    {sfRpgMaker2k, "RPG Maker 2k/2k3", "Click Open to select an RPG Maker 2000/2003 Chipset.", "exactly 480x256",
     layout_texts::SeveralSets, layout_texts::SeveralSets,
     "Import Cancelled: Image does not appear to be the right format.",
     "the two waters of a 2000/2003 chipset", {}, "2000/2003 chipsets", {}, "480 x 256", "an RPG Maker 2000/2003 chipset",
     {},
     "RPG Maker 2000/2003 chipsets mark their background with palette index 0: \"Palette index 0 is "
     "transparent\", under Transparency in a set's menu, makes it transparent."},
    {sfSimRpgMaker, "Sim RPG Maker", "Click Open to select a Sim RPG Maker Tileset.", "exactly 384x1024",
     layout_texts::SeveralSets, layout_texts::SeveralSets, layout_texts::Rejected, {}, {}, {}, {}, "384 x 1024",
     "a Sim RPG Maker tileset"},
    {sfOtherImage, "Other / Image",
     "Click Open to select an image containing AutoTiles arranged vertically in the supported 8x6 format.",
     "256 wide and at least 192 high", layout_texts::Stacked, layout_texts::Stacked, layout_texts::Rejected, {}, {}, {},
     {}, "256 x 192 or higher", "a column of 8x6 blocks"},
    {sfRpgMakerVX, "RPG Maker VX/Ace", "Click Open to select an RPG Maker VX/VX Ace autotile or A1-A4 sheet.",
     "exactly 512x384 (an A1 or A2 sheet), 512x256 (an A3 sheet) or 512x480 (an A4 sheet), or 96 high and a "
     "multiple of 64 wide",
     layout_texts::OneFrame, layout_texts::SeveralSets, layout_texts::Rejected,
     "the seas, waters and waterfalls of an A1 sheet", "the waterfalls of A1 sheets", "the seas and waters of A1 sheets",
     "VX/Ace", "512 x 384, 512 x 256, 512 x 480 or 64 n x 96", "an RPG Maker VX/Ace sheet",
     "a strip of RPG Maker VX/Ace autotiles"},
    {sfRpgMakerMV, "RPG Maker MV/MZ", "Click Open to select an RPG Maker MV/MZ autotile or A1-A4 sheet.",
     "exactly 768x576 (an A1 or A2 sheet), 768x384 (an A3 sheet) or 768x720 (an A4 sheet), or 144 high and a "
     "multiple of 96 wide",
     layout_texts::OneFrame, layout_texts::SeveralSets, layout_texts::Rejected,
     "the seas, waters and waterfalls of an A1 sheet", "the waterfalls of A1 sheets", "the seas and waters of A1 sheets",
     "MV/MZ", "768 x 576, 768 x 384, 768 x 720 or 96 n x 144", "an RPG Maker MV/MZ sheet",
     "a strip of RPG Maker MV/MZ autotiles"},
}};

constexpr bool textsFollowTheLayouts()
{
    for (int i = 0; i < SourceFormatCount; ++i) {
        const LayoutTexts &row = LayoutTextRows[std::size_t(i)];
        // A layout that animates says which of its sets do, and no other does; so for each cycle.
        const AnimationRule &animation = SourceFormats[std::size_t(i)].animation;
        if (row.format != i || row.animatedSets.empty() == animation.animates())
            return false;
        for (const AnimationCycle cycle : {AnimationCycle::loop, AnimationCycle::pingpong})
            if (row.artPlayed(cycle).empty() == animation.plays(cycle))
                return false;
        // Every layout says what a picture of its size is.
        if (row.sizeNoun.empty() || row.shortSizes.empty())
            return false;
    }
    return true;
}
static_assert(textsFollowTheLayouts(), "LayoutTextRows must follow SourceFormats, with texts for each animation");

// The kinds of sheet, as the programs name them. The window's "Sheet" menu offers those with a menu
// item; the others are told apart by their size alone.
struct SheetTexts {
    SheetKind kind;
    std::string_view title;      // "an A1 sheet"
    std::string_view contents;   // what its pieces are
    std::string_view menuItem;   // with '&' before its mnemonic
};

inline constexpr std::array<SheetTexts, 4> SheetTextRows{{
    {SheetKind::A1, "an A1 sheet", "sea, deep sea, water and waterfalls", "A&1: water and waterfalls"},
    {SheetKind::A2, "an A2 sheet", "ground", "A&2: ground"},
    {SheetKind::A3, "an A3 sheet", "roofs and walls of buildings", {}},
    {SheetKind::A4, "an A4 sheet", "wall tops and walls", {}},
}};

constexpr const SheetTexts *sheetTextsOf(SheetKind kind)
{
    for (const SheetTexts &row : SheetTextRows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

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
