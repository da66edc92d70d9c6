#pragma once

// The window's sentences for each source layout and each kind of sheet; the texts the converter
// shows too are in texts/layout_texts.h.

#include "convert/source_format.h"
#include "texts/layout_texts.h"

#include <array>
#include <string_view>

namespace tessaroll {

struct WindowLayoutTexts {
    SourceFormat format;
    std::string_view instruction;       // the instruction text once the format is chosen
    std::string_view oneSetText;        // success text for a picture of one set
    std::string_view severalSetsText;   // success text for a picture of several sets
    // The accepted sizes in short ("96 n x 128"), and what a picture of the layout's size is ("an RPG
    // Maker VX/Ace sheet", or for the size of a strip of single autotiles, stripNoun), for telling a
    // user which layout would take a refused picture.
    std::string_view shortSizes;
    std::string_view sizeNoun;
    std::string_view stripNoun = {};
    // For a layout whose art marks its background with a palette index: a hint for a picture with a
    // palette opened without that key.
    std::string_view paletteHint = {};
    // What to choose for a picture of the layout's size, where sizeNoun does not name the layout:
    // the item of the format list.
    std::string_view choice = {};
};

namespace window_layout_texts {
inline constexpr std::string_view OneFrame = "Click /Import!/ to save to Tileset!";
inline constexpr std::string_view SeveralFrames =
    "Image contains several frames. Click which one you want to import, then click /Import!/ to save to Tileset.";
inline constexpr std::string_view SeveralSets =
    "Image contains several AutoTile sets. Click which one you want to import, then click /Import!/ to save to Tileset.";
inline constexpr std::string_view Stacked =
    "Click the AutoTileset you want to import, then click /Import!/ to save to Tileset.";
} // namespace window_layout_texts

// One row per source layout, in the order of SourceFormats.
inline constexpr std::array<WindowLayoutTexts, SourceFormatCount> WindowLayoutTextRows{{
    {sfRpgMakerXP, "Click Open to select an RPG Maker XP AutoTile image.", window_layout_texts::OneFrame,
     window_layout_texts::SeveralFrames, "96 n x 128", "an RPG Maker XP autotile picture"},
    {sfRpgMaker2k, "Click Open to select an RPG Maker 2000/2003 Chipset.", window_layout_texts::SeveralSets,
     window_layout_texts::SeveralSets, "480 x 256", "an RPG Maker 2000/2003 chipset", {},
     "RPG Maker 2000/2003 chipsets mark their background with palette index 0: \"Palette index 0 is "
     "transparent\", under Transparency in a set's menu, makes it transparent."},
    {sfSimRpgMaker, "Click Open to select a Sim RPG Maker Tileset.", window_layout_texts::SeveralSets,
     window_layout_texts::SeveralSets, "384 x 1024", "a Sim RPG Maker tileset"},
    {sfOtherImage, "Click Open to select an image containing AutoTiles arranged vertically in the supported 8x6 format.",
     window_layout_texts::Stacked, window_layout_texts::Stacked, "256 x 192 or higher", "a column of 8x6 blocks", {}, {},
     "\"Other / Image\" in the format list"},
    {sfRpgMakerVX, "Click Open to select an RPG Maker VX/VX Ace autotile or A1-A4 sheet.", window_layout_texts::OneFrame,
     window_layout_texts::SeveralSets, "512 x 384, 512 x 256, 512 x 480 or 64 n x 96", "an RPG Maker VX/Ace sheet",
     "a strip of RPG Maker VX/Ace autotiles"},
    {sfRpgMakerMV, "Click Open to select an RPG Maker MV/MZ autotile or A1-A4 sheet.", window_layout_texts::OneFrame,
     window_layout_texts::SeveralSets, "768 x 576, 768 x 384, 768 x 720 or 96 n x 144", "an RPG Maker MV/MZ sheet",
     "a strip of RPG Maker MV/MZ autotiles"},
}};

constexpr bool windowTextsFollowTheLayouts()
{
    for (int i = 0; i < SourceFormatCount; ++i) {
        const WindowLayoutTexts &row = WindowLayoutTextRows[std::size_t(i)];
        // Every layout says what a picture of its size is.
        if (row.format != i || row.instruction.empty() || row.sizeNoun.empty() || row.shortSizes.empty())
            return false;
    }
    return true;
}
static_assert(windowTextsFollowTheLayouts(), "WindowLayoutTextRows must follow SourceFormats, each saying its sizes");

constexpr const WindowLayoutTexts &windowTextsOf(SourceFormat format)
{
    return WindowLayoutTextRows[std::size_t(format)];
}

// What the window says of a picture that the size test has judged.
constexpr std::string_view sizeTestText(SourceFormat format, const SizeTest &test)
{
    if (!test.accepted)
        return textsOf(format).rejectionText;
    const WindowLayoutTexts &texts = windowTextsOf(format);
    return test.setCount < 2 ? texts.oneSetText : texts.severalSetsText;
}

// The items of the window's "Sheet" menu for the kinds of sheet that a picture's size does not tell
// apart; the others are told by their size alone.
struct SheetMenuItem {
    SheetKind kind;
    std::string_view text;   // with '&' before its mnemonic
};

inline constexpr std::array<SheetMenuItem, 2> SheetMenuItems{{
    {SheetKind::A1, "A&1: water and waterfalls"},
    {SheetKind::A2, "A&2: ground"},
}};

} // namespace tessaroll
