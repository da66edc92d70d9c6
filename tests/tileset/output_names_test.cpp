// The names of the files the programs write, each from what the file holds.
#include "tileset/output_names.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace tessaroll;

namespace {

// The suffix counts sets from 1 and appears only when there is more than one: selectedSet 17 of 18
// gives -f18, while counts of 1 and 0 both give the bare name. An empty base is accepted and
// leaves the prefix as it is.
TEST(ProposedFileName, AddsTheFrameNumberForSeveralSets)
{
    struct Case {
        const char *base;
        int setCount, selectedSet;
        const char *expected;
    };
    for (const Case c : {Case{"water", 1, 0, "autotiles_water.tst"}, Case{"water", 4, 0, "autotiles_water-f1.tst"},
                         Case{"water", 18, 17, "autotiles_water-f18.tst"}, Case{"", 2, 1, "autotiles_-f2.tst"},
                         Case{"water", 0, 0, "autotiles_water.tst"}}) {
        EXPECT_EQ(proposedFileName(c.base, c.setCount, c.selectedSet), c.expected);
    }
}

// A set's other files are named after its tileset, by the set they hold: the deep water of a chipset,
// sets 19 to 21 of a picture of 21, as any other sets.
TEST(OutputNames, FilesOfASetAreNamedAfterItsTileset)
{
    struct Case {
        int setCount, set;
        const char *tileset;
        const char *tile;       // variant 7 of a group that starts at the set
        const char *preview;
        const char *sheet;
    };
    const Case cases[] = {
        {1, 0, "autotiles_chips.tst", "autotiles_chips-08.tan", "autotiles_chips-preview.png", "autotiles_chips.png"},
        {18, 3, "autotiles_chips-f4.tst", "autotiles_chips-f4-08.tan", "autotiles_chips-f4-preview.png",
         "autotiles_chips-f4.png"},
        {21, 18, "autotiles_chips-f19.tst", "autotiles_chips-f19-08.tan", "autotiles_chips-f19-preview.png",
         "autotiles_chips-f19.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tileset);
        EXPECT_EQ(proposedFileName("chips", c.setCount, c.set), c.tileset);
        // Only the group's first number reaches the name, as the same -f suffix the tileset gets.
        // The tile number has two digits and counts from 1, so variant 7 ends in -08.
        EXPECT_EQ(animatedTileFileName("chips", c.setCount, {c.set, 3}, 7), c.tile);
        EXPECT_EQ(previewPictureFileName("chips", c.setCount, c.set), c.preview);
        EXPECT_EQ(sheetPictureFileName("chips", c.setCount, c.set), c.sheet);
    }
    EXPECT_EQ(animatedTileFileName("chips", 21, {18, 3}, 0), "autotiles_chips-f19-01.tan");
    // The number is the variant's cell in the nine-column sheet, not the variant plus one.
    // Variants fill eight cells a row, so 46 sits in row 5, column 6: 5 * 9 + 6 = 51, written from
    // 1 as 52.
    EXPECT_EQ(animatedTileFileName("chips", 21, {18, 3}, 46), "autotiles_chips-f19-52.tan");
    EXPECT_THROW(animatedTileFileName("chips", 21, {18, 3}, -1), std::invalid_argument);
}

TEST(OutputNames, PlainTilesAreNamedAfterTheSheetAndThePartTheyHold)
{
    // The part is optional: without it no hyphen follows the sheet's name.
    EXPECT_EQ(plainTilesetFileName("Outside_B"), "tiles_Outside_B.tst");
    EXPECT_EQ(plainTilesetFileName("chips", "lower"), "tiles_chips-lower.tst");
    EXPECT_EQ(plainTilesetFileName("chips", "animated"), "tiles_chips-animated.tst");
    EXPECT_EQ(plainTilesetFileName("Village", "composed"), "tiles_Village-composed.tst");
    // Unlike an autotile's number, this one is written as given, with no zero in front and nothing
    // added.
    EXPECT_EQ(plainAnimatedTileFileName("chips", "animated", 1), "tiles_chips-animated-1.tan");
    EXPECT_EQ(plainAnimatedTileFileName("chips", "animated", 3), "tiles_chips-animated-3.tan");
}

TEST(OutputNames, ABoardIsNamedAfterItsMapAsTheEditorNamesTheMapsFile)
{
    struct Case {
        int id;
        int digits;
        const char *name;
    };
    // The digits are a least width, never a limit: 42 in three digits becomes 042, while 1000
    // keeps all four of its own.
    const Case cases[] = {
        {1, 3, "Map001.brd"}, {42, 3, "Map042.brd"}, {999, 3, "Map999.brd"}, {1000, 3, "Map1000.brd"},
        {1, 4, "Map0001.brd"}, {12345, 4, "Map12345.brd"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(boardFileName(c.id, c.digits), c.name) << c.id;
    EXPECT_EQ(plainTilesetFileName("Game", ComposedTilesPart), "tiles_Game-composed.tst");
    EXPECT_EQ(plainAnimatedTileFileName("Game", ComposedTilesPart, 3), "tiles_Game-composed-3.tan");
}

} // namespace
