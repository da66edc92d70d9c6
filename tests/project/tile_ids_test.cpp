/*
 * Holds tables of tile ids and sheet slots with the answers expected for them, and runs them
 * through decodeTileId, autotilePlace, sheetSlotName and autotileSheetKind. Decoding is checked
 * twice: chosen ids at the borders of the sheets' ranges against rows written by hand, then every
 * autotile id against plain arithmetic. The places of autotiles are likewise checked by rows, and
 * then A1's against the list A1Groups, so that the two descriptions of the strip cannot drift
 * apart. The tests share only constant tables and can run in any order.
 */
#include "project/tile_ids.h"

#include <gtest/gtest.h>

#include <string>

using namespace tessaroll;

namespace {

constexpr Piece F = Piece::Floor;
constexpr Piece W = Piece::Wall;
constexpr Piece Fall = Piece::WaterfallFrame;

// One id and the whole TileRef it must decode to. A row may stop early, as the ones for Empty and
// NoTile do; what it leaves out then has TileRef's own defaults.
struct DecodeCase {
    int id;
    TileRef expected;
};

// Each sheet's first and last ids, the ids between sheets, and autotiles of every kind of piece.
const DecodeCase DecodeCases[] = {
    {0, {TileKind::Empty}},
    {1, {TileKind::Plain, SheetSlot::B, 1}},
    {255, {TileKind::Plain, SheetSlot::B, 255}},
    {256, {TileKind::Plain, SheetSlot::C, 0}},
    {511, {TileKind::Plain, SheetSlot::C, 255}},
    {512, {TileKind::Plain, SheetSlot::D, 0}},
    {767, {TileKind::Plain, SheetSlot::D, 255}},
    {768, {TileKind::Plain, SheetSlot::E, 0}},
    {1023, {TileKind::Plain, SheetSlot::E, 255}},
    {1024, {TileKind::NoTile}},
    {1535, {TileKind::NoTile}},
    {1536, {TileKind::Plain, SheetSlot::A5, 0}},
    {1663, {TileKind::Plain, SheetSlot::A5, 127}},
    {1664, {TileKind::NoTile}},
    {2047, {TileKind::NoTile}},
    {2048, {TileKind::Autotile, SheetSlot::A1, 0, 0, F}},          // the sea
    {2095, {TileKind::Autotile, SheetSlot::A1, 0, 47, F}},
    {2096, {TileKind::Autotile, SheetSlot::A1, 1, 0, F}},          // the deep sea
    {2048 + 2 * 48 + 5, {TileKind::Autotile, SheetSlot::A1, 2, 5, F}},
    {2048 + 3 * 48, {TileKind::Autotile, SheetSlot::A1, 3, 0, F}},
    {2048 + 4 * 48 + 46, {TileKind::Autotile, SheetSlot::A1, 4, 46, F}},
    {2048 + 5 * 48 + 3, {TileKind::Autotile, SheetSlot::A1, 5, 3, Fall}},   // the first waterfall
    {2048 + 14 * 48, {TileKind::Autotile, SheetSlot::A1, 14, 0, F}},
    {2815, {TileKind::Autotile, SheetSlot::A1, 15, 47, Fall}},
    {2816, {TileKind::Autotile, SheetSlot::A2, 0, 0, F}},
    {2816 + 9 * 48 + 20, {TileKind::Autotile, SheetSlot::A2, 9, 20, F}},
    {4351, {TileKind::Autotile, SheetSlot::A2, 31, 47, F}},
    {4352, {TileKind::Autotile, SheetSlot::A3, 0, 0, W}},           // a roof
    {4352 + 8 * 48 + 15, {TileKind::Autotile, SheetSlot::A3, 8, 15, W}},   // a wall of a building
    {5887, {TileKind::Autotile, SheetSlot::A3, 31, 47, W}},
    {5888, {TileKind::Autotile, SheetSlot::A4, 0, 0, F}},           // a wall top
    {5888 + 7 * 48 + 1, {TileKind::Autotile, SheetSlot::A4, 7, 1, F}},
    {5888 + 8 * 48, {TileKind::Autotile, SheetSlot::A4, 8, 0, W}},  // a wall side
    {5888 + 16 * 48, {TileKind::Autotile, SheetSlot::A4, 16, 0, F}},
    {5888 + 31 * 48 + 9, {TileKind::Autotile, SheetSlot::A4, 31, 9, W}},
    {5888 + 40 * 48, {TileKind::Autotile, SheetSlot::A4, 40, 0, W}},
    {8191, {TileKind::Autotile, SheetSlot::A4, 47, 47, W}},
    {8192, {TileKind::NoTile}},
    {-1, {TileKind::NoTile}},
    {65535, {TileKind::NoTile}},
};

TEST(TileIds, DecodeAsTheRuntimeReadsThem)
{
    // On a failure the members are printed one by one, so that the message shows which of them is
    // off and not only that the two differ.
    for (const DecodeCase &c : DecodeCases) {
        const TileRef tile = decodeTileId(c.id);
        EXPECT_EQ(tile, c.expected) << "tile id " << c.id << ": kind " << int(tile.kind) << " slot "
                                    << sheetSlotName(tile.slot) << " index " << tile.index << " shape " << tile.shape
                                    << " piece " << int(tile.piece);
    }
}

// Every autotile id's kind and shape are (id - 2048) div 48 and mod 48, the kind counted from its
// sheet's first; and every id decodes to a sheet whose range holds it.
TEST(TileIds, EveryAutotileIdIsItsKindAndShape)
{
    // Each number is the sheet's first id less 2048, over 48: (2816 - 2048) / 48 = 16, (4352 -
    // 2048) / 48 = 48, (5888 - 2048) / 48 = 80. The array is indexed by SheetSlot, so it relies on
    // A1 to A4 having the values 0 to 3.
    const int firstKind[] = {0, 16, 48, 80};   // of A1, A2, A3, A4
    for (int id = TileIdA1; id < TileIdMax; ++id) {
        const TileRef tile = decodeTileId(id);
        // These two checks end the test at the first failure, because the slot is used as an index
        // into firstKind just below.
        ASSERT_EQ(tile.kind, TileKind::Autotile) << id;
        const int slot = int(tile.slot);
        ASSERT_TRUE(slot >= 0 && slot < 4) << id;
        // Id 3268, for example, is 1220 past 2048: kind 25 and shape 20. On A2, whose first kind
        // is 16, that is index 9.
        EXPECT_EQ(tile.index + firstKind[slot], (id - 2048) / 48) << id;
        EXPECT_EQ(tile.shape, (id - 2048) % 48) << id;
    }
}

// A slot and a kind counted from that sheet's first, with the place expected: first set, number of
// frames, cycle. No place is expected for a kind outside the sheet's range or for a sheet without
// autotiles.
struct PlaceCase {
    SheetSlot slot;
    int kind;
    std::optional<AutotilePlace> expected;
};

// Where an autotile lies in its sheet's strip: A1's animated kinds as three frames in the cycle
// their editor plays, its decorations and every other sheet's autotiles as one set each.
const PlaceCase PlaceCases[] = {
    {SheetSlot::A1, 0, AutotilePlace{0, 3, AnimationCycle::pingpong}},
    {SheetSlot::A1, 1, AutotilePlace{3, 3, AnimationCycle::pingpong}},
    {SheetSlot::A1, 2, AutotilePlace{6, 1, std::nullopt}},
    {SheetSlot::A1, 3, AutotilePlace{7, 1, std::nullopt}},
    {SheetSlot::A1, 4, AutotilePlace{8, 3, AnimationCycle::pingpong}},
    {SheetSlot::A1, 5, AutotilePlace{11, 3, AnimationCycle::loop}},
    {SheetSlot::A1, 14, AutotilePlace{38, 3, AnimationCycle::pingpong}},
    {SheetSlot::A1, 15, AutotilePlace{41, 3, AnimationCycle::loop}},
    {SheetSlot::A1, 16, std::nullopt},
    {SheetSlot::A2, 0, AutotilePlace{0, 1, std::nullopt}},
    {SheetSlot::A2, 9, AutotilePlace{9, 1, std::nullopt}},
    {SheetSlot::A2, 31, AutotilePlace{31, 1, std::nullopt}},
    {SheetSlot::A2, 32, std::nullopt},
    {SheetSlot::A3, 31, AutotilePlace{31, 1, std::nullopt}},
    {SheetSlot::A4, 0, AutotilePlace{0, 1, std::nullopt}},
    {SheetSlot::A4, 47, AutotilePlace{47, 1, std::nullopt}},
    {SheetSlot::A4, 48, std::nullopt},
    {SheetSlot::A4, -1, std::nullopt},
    {SheetSlot::A5, 0, std::nullopt},
    {SheetSlot::B, 0, std::nullopt},
};

TEST(TileIds, AutotilesLieWhereTheirSheetsStripHoldsThem)
{
    for (const PlaceCase &c : PlaceCases)
        EXPECT_EQ(autotilePlace(c.slot, c.kind), c.expected) << sheetSlotName(c.slot) << " kind " << c.kind;

    // The animated A1 kinds are the strip's animation groups, in order.
    std::size_t group = 0;
    // Kinds 0 and 1 take three sets each and kinds 2 and 3 one each, so kind 4 starts at set 3 + 3
    // + 1 + 1 = 8 and kind 5 at 11. Kinds 2 and 3 are skipped without advancing `group`, which
    // leaves 14 groups for the 16 kinds.
    for (int kind = 0; kind < 16; ++kind) {
        const std::optional<AutotilePlace> place = autotilePlace(SheetSlot::A1, kind);
        ASSERT_TRUE(place);
        if (!place->animation)
            continue;
        // Must come before A1Groups is indexed: with too few groups the test ends here and does
        // not read past the end.
        ASSERT_LT(group, A1Groups.size());
        EXPECT_EQ(A1Groups[group].group, (AnimationGroup{place->firstSet, place->frameCount})) << "kind " << kind;
        EXPECT_EQ(A1Groups[group].cycle, *place->animation) << "kind " << kind;
        ++group;
    }
    // The loop alone would not notice groups left over at the end of A1Groups.
    EXPECT_EQ(group, A1Groups.size());
}

TEST(TileIds, SlotsAndTheSheetsTheyConvertAs)
{
    // Only A1 to A4 convert as autotile sheets; A5, B and E stand for the sheets of plain tiles,
    // which have the kind None.
    const struct {
        SheetSlot slot;
        const char *name;
        SheetKind kind;
    } cases[] = {
        {SheetSlot::A1, "A1", SheetKind::A1},  {SheetSlot::A2, "A2", SheetKind::A2},
        {SheetSlot::A3, "A3", SheetKind::A3},  {SheetSlot::A4, "A4", SheetKind::A4},
        {SheetSlot::A5, "A5", SheetKind::None}, {SheetSlot::B, "B", SheetKind::None},
        {SheetSlot::E, "E", SheetKind::None},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sheetSlotName(c.slot), c.name);
        EXPECT_EQ(autotileSheetKind(c.slot), c.kind) << c.name;
    }
}

} // namespace
