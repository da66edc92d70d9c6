#pragma once

// The converter's sentences for each source layout, each kind of A1-A4 sheet and each plain tile
// sheet, for its help and its messages; the texts the window shows too are in texts/layout_texts.h.

#include "convert/plain_sheets.h"
#include "convert/sheet_kind.h"
#include "convert/source_format.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace tessaroll::cli {

struct ConverterLayoutTexts {
    SourceFormat format;
    std::string_view sizeDescription;   // the accepted sizes, in words
    // For a layout that animates: which of its sets are animated, and whose art its editor plays in a
    // loop and whose forth and back.
    std::string_view animatedSets = {};
    std::string_view loopArt = {};
    std::string_view pingpongArt = {};
    // For a layout of A1-A4 sheets: the editors it is for, as the sizes of each kind of sheet name them.
    std::string_view editors = {};

    constexpr std::string_view artPlayed(AnimationCycle cycle) const
    {
        return cycle == AnimationCycle::loop ? loopArt : pingpongArt;
    }
};

// One row per source layout, in the order of SourceFormats.
inline constexpr std::array<ConverterLayoutTexts, SourceFormatCount> ConverterLayoutTextRows{{
    {sfRpgMakerXP, "128 high and a multiple of 96 wide", "the frames of an RPG Maker XP picture", "RPG Maker XP"},
    {sfRpgMaker2k, "exactly 480x256", "the two waters of a 2000/2003 chipset", {}, "2000/2003 chipsets"},
    {sfSimRpgMaker, "exactly 384x1024"},
    {sfOtherImage, "256 wide and at least 192 high"},
    {sfRpgMakerVX,
     "exactly 512x384 (an A1 or A2 sheet), 512x256 (an A3 sheet) or 512x480 (an A4 sheet), or 96 high and a "
     "multiple of 64 wide",
     "the seas, waters and waterfalls of an A1 sheet", "the waterfalls of A1 sheets", "the seas and waters of A1 sheets",
     "VX/Ace"},
    {sfRpgMakerMV,
     "exactly 768x576 (an A1 or A2 sheet), 768x384 (an A3 sheet) or 768x720 (an A4 sheet), or 144 high and a "
     "multiple of 96 wide",
     "the seas, waters and waterfalls of an A1 sheet", "the waterfalls of A1 sheets", "the seas and waters of A1 sheets",
     "MV/MZ"},
}};

constexpr bool converterTextsFollowTheLayouts()
{
    for (int i = 0; i < SourceFormatCount; ++i) {
        const ConverterLayoutTexts &row = ConverterLayoutTextRows[std::size_t(i)];
        // A layout that animates says which of its sets do, and no other does; so for each cycle.
        const AnimationRule &animation = SourceFormats[std::size_t(i)].animation;
        if (row.format != i || row.sizeDescription.empty() || row.animatedSets.empty() == animation.animates())
            return false;
        for (const AnimationCycle cycle : {AnimationCycle::loop, AnimationCycle::pingpong})
            if (row.artPlayed(cycle).empty() == animation.plays(cycle))
                return false;
    }
    return true;
}
static_assert(converterTextsFollowTheLayouts(),
              "ConverterLayoutTextRows must follow SourceFormats, with texts for each animation");

constexpr const ConverterLayoutTexts &converterTextsOf(SourceFormat format)
{
    return ConverterLayoutTextRows[std::size_t(format)];
}

// The kinds of A1-A4 sheet, as --sheet and the messages name them.
struct SheetTexts {
    SheetKind kind;
    std::string_view title;      // "an A1 sheet"
    std::string_view contents;   // what its pieces are
};

inline constexpr std::array<SheetTexts, 4> SheetTextRows{{
    {SheetKind::A1, "an A1 sheet", "sea, deep sea, water and waterfalls"},
    {SheetKind::A2, "an A2 sheet", "ground"},
    {SheetKind::A3, "an A3 sheet", "roofs and walls of buildings"},
    {SheetKind::A4, "an A4 sheet", "wall tops and walls"},
}};

constexpr const SheetTexts *sheetTextsOf(SheetKind kind)
{
    for (const SheetTexts &row : SheetTextRows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

// What each plain sheet is, as each layout that takes it names it: one row for each layout of each
// row of PlainSheets, in their order.
struct PlainSheetTexts {
    PlainSheet sheet;
    SourceFormat format;
    std::string_view what;   // "an RPG Maker XP tileset"
};

inline constexpr std::array<PlainSheetTexts, 6> PlainSheetTextRows{{
    {PlainSheet::Tileset, sfRpgMakerXP, "an RPG Maker XP tileset"},
    {PlainSheet::Tileset, sfRpgMakerVX, "a VX/Ace A5 sheet"},
    {PlainSheet::VxB, sfRpgMakerVX, "a VX/Ace B, C, D or E sheet"},
    {PlainSheet::MvA5, sfRpgMakerMV, "an MV/MZ A5 sheet"},
    {PlainSheet::MvB, sfRpgMakerMV, "an MV/MZ B, C, D or E sheet"},
    {PlainSheet::Chipset, sfRpgMaker2k, "an RPG Maker 2000/2003 chipset"},
}};

constexpr bool plainTextsFollowTheSheets()
{
    std::size_t row = 0;
    for (const PlainSheetInfo &info : PlainSheets) {
        for (const SourceFormat format : info.formats) {
            if (row >= PlainSheetTextRows.size() || PlainSheetTextRows[row].sheet != info.sheet
                || PlainSheetTextRows[row].format != format)
                return false;
            ++row;
        }
    }
    return row == PlainSheetTextRows.size();
}
static_assert(plainTextsFollowTheSheets(), "PlainSheetTextRows must follow PlainSheets and their layouts");

} // namespace tessaroll::cli
