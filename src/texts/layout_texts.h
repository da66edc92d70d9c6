#pragma once

// The texts of each source layout: its name, which both programs show (in the window's format list,
// in the converter's help and messages), and the window's text for a picture of the wrong size. Each
// program's own texts of a layout are beside it (app/window_layout_texts.h, cli/converter_layout_texts.h).

#include "convert/source_format.h"

#include <array>
#include <string_view>

namespace tessaroll {

struct LayoutTexts {
    SourceFormat format;
    std::string_view label;           // the layout's name: the item of the window's format list
    std::string_view rejectionText;   // the size test's rejection text
};

namespace layout_texts {
inline constexpr std::string_view Rejected = "Import Cancelled: Image does not appear to be in the format selected.";
} // namespace layout_texts

// One row per source layout, in the order of SourceFormats.
inline constexpr std::array<LayoutTexts, SourceFormatCount> LayoutTextRows{{
    {sfRpgMakerXP, "RPG Maker XP", layout_texts::Rejected},
    {sfRpgMaker2k, "RPG Maker 2k/2k3", "Import Cancelled: Image does not appear to be the right format."},
    {sfSimRpgMaker, "Sim RPG Maker", layout_texts::Rejected},
    {sfOtherImage, "Other / Image", layout_texts::Rejected},
    {sfRpgMakerVX, "RPG Maker VX/Ace", layout_texts::Rejected},
    {sfRpgMakerMV, "RPG Maker MV/MZ", layout_texts::Rejected},
}};

constexpr bool textsFollowTheLayouts()
{
    for (int i = 0; i < SourceFormatCount; ++i) {
        const LayoutTexts &row = LayoutTextRows[std::size_t(i)];
        if (row.format != i || row.label.empty() || row.rejectionText.empty())
            return false;
    }
    return true;
}
static_assert(textsFollowTheLayouts(), "LayoutTextRows must follow SourceFormats, each with a label and a rejection");

constexpr const LayoutTexts &textsOf(SourceFormat format)
{
    return LayoutTextRows[std::size_t(format)];
}

} // namespace tessaroll
