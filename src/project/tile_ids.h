#pragma once

// The tile ids of RPG Maker MV/MZ maps, read as the runtime's Tilemap reads them (rpg_core/Tilemap.js
// of the MV corescript, TILE_ID_* and isTileA1 ... isTileA5, _drawNormalTile, _drawAutotile; the same
// in MZ's rmmz_core.js): which sheet of the tileset a cell draws from, and what of it.

#include "convert/animation.h"
#include "convert/sheet_kind.h"
#include "convert/vx_sheets.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tessaroll {

// The slots of a tileset's sheets, in the order of its tilesetNames.
enum class SheetSlot { A1, A2, A3, A4, A5, B, C, D, E };
inline constexpr int SheetSlotCount = 9;

inline constexpr std::array<std::string_view, SheetSlotCount> SheetSlotNames{"A1", "A2", "A3", "A4", "A5",
                                                                             "B",  "C",  "D",  "E"};

constexpr std::string_view sheetSlotName(SheetSlot slot)
{
    return SheetSlotNames[std::size_t(slot)];
}

// The kind of sheet a slot holds when it converts as a sheet of autotiles; none for A5 and B to E,
// which are plain tile sheets. The slot, not the sheet's name, decides.
constexpr SheetKind autotileSheetKind(SheetSlot slot)
{
    switch (slot) {
    case SheetSlot::A1:
        return SheetKind::A1;
    case SheetSlot::A2:
        return SheetKind::A2;
    case SheetSlot::A3:
        return SheetKind::A3;
    case SheetSlot::A4:
        return SheetKind::A4;
    default:
        return SheetKind::None;
    }
}

// Where each sheet's ids start (Tilemap.TILE_ID_*). B to E hold 256 tiles each, A5 128; from A1 on,
// every 48 ids are the shapes of one autotile: A1 16 autotiles, A2 32, A3 32, A4 48.
inline constexpr int TileIdB = 0;
inline constexpr int TileIdC = 256;
inline constexpr int TileIdD = 512;
inline constexpr int TileIdE = 768;
inline constexpr int TileIdA5 = 1536;
inline constexpr int TileIdA1 = 2048;
inline constexpr int TileIdA2 = 2816;
inline constexpr int TileIdA3 = 4352;
inline constexpr int TileIdA4 = 5888;
inline constexpr int TileIdMax = 8192;   // one past the last id
inline constexpr int AutotileShapeCount = 48;
inline constexpr int PlainSheetTiles = 256;
inline constexpr int A5SheetTiles = 128;

enum class TileKind {
    Empty,      // id 0: draws nothing
    Plain,      // a tile of A5 or B to E
    Autotile,   // one shape of an autotile of A1 to A4
    NoTile,     // an id no sheet holds: below 0, 1024 to 1535, 1664 to 2047, from 8192 on
};

struct TileRef {
    TileKind kind = TileKind::Empty;
    SheetSlot slot = SheetSlot::B;
    // Plain: tile n of its sheet, in the editors' order (as the sheet's tileset numbers it): B to E
    // 0 to 255, A5 0 to 127. Autotile: the autotile's number within its sheet, (id - 2048) div 48
    // less the sheet's first: A1 0 to 15, A2 and A3 0 to 31, A4 0 to 47.
    int index = 0;
    int shape = 0;                 // Autotile: (id - 2048) mod 48
    Piece piece = Piece::Floor;    // Autotile: whose table draws it (see autotile_shapes.h)

    friend constexpr bool operator==(const TileRef &, const TileRef &) = default;
};

// The kind of piece autotile `kind` of a sheet is. A1: 0 to 3 and the even kinds from 4 are floors,
// the odd kinds from 5 waterfalls (Tilemap.isWaterfallTile). A2: floors. A3: walls, both the roofs
// (isRoofTile, rows 0 and 2) and the walls of buildings (isWallSideTile). A4: rows of wall tops, floors
// (isWallTopTile), and rows of wall sides, walls, in turn.
constexpr Piece autotilePiece(SheetSlot slot, int kind)
{
    switch (slot) {
    case SheetSlot::A1:
        return kind >= 4 && kind % 2 == 1 ? Piece::WaterfallFrame : Piece::Floor;
    case SheetSlot::A3:
        return Piece::Wall;
    case SheetSlot::A4:
        return kind % 16 >= 8 ? Piece::Wall : Piece::Floor;
    default:
        return Piece::Floor;
    }
}

constexpr TileRef decodeTileId(int tileId)
{
    struct Range {
        int first, end;
        SheetSlot slot;
    };
    constexpr std::array<Range, 5> Plain{{
        {TileIdB, TileIdC, SheetSlot::B},
        {TileIdC, TileIdD, SheetSlot::C},
        {TileIdD, TileIdE, SheetSlot::D},
        {TileIdE, TileIdE + PlainSheetTiles, SheetSlot::E},
        {TileIdA5, TileIdA5 + A5SheetTiles, SheetSlot::A5},
    }};
    constexpr std::array<Range, 4> Autotiles{{
        {TileIdA1, TileIdA2, SheetSlot::A1},
        {TileIdA2, TileIdA3, SheetSlot::A2},
        {TileIdA3, TileIdA4, SheetSlot::A3},
        {TileIdA4, TileIdMax, SheetSlot::A4},
    }};
    if (tileId == 0)
        return {};
    for (const Range &range : Plain)
        if (tileId >= range.first && tileId < range.end)
            return {TileKind::Plain, range.slot, tileId - range.first};
    for (const Range &range : Autotiles) {
        if (tileId >= range.first && tileId < range.end) {
            const int kind = (tileId - range.first) / AutotileShapeCount;
            return {TileKind::Autotile, range.slot, kind, (tileId - TileIdA1) % AutotileShapeCount,
                    autotilePiece(range.slot, kind)};
        }
    }
    return {TileKind::NoTile};
}

// Where autotile `kind` of a sheet lies in the strip its sheet converts to (convertVx, in the order of
// vx_sheets.h's runs): its first set and how many frames it has. An A1 autotile of three frames
// animates as its editor plays it (the waters forth and back, the waterfalls in a loop); every other
// autotile is one set.
struct AutotilePlace {
    int firstSet = 0;
    int frameCount = 1;
    std::optional<AnimationCycle> animation;

    friend constexpr bool operator==(const AutotilePlace &, const AutotilePlace &) = default;
};

// None when the slot holds no autotiles or the sheet has no such kind.
constexpr std::optional<AutotilePlace> autotilePlace(SheetSlot slot, int kind)
{
    const std::span<const PieceRun> runs = runsOf(autotileSheetKind(slot));
    if (runs.empty() || kind < 0)
        return std::nullopt;
    int firstSet = 0;
    int kindsBefore = 0;
    for (const PieceRun &run : runs) {
        // An animated run is one autotile of several frames; any other, `count` autotiles of one.
        const int kinds = run.animated ? 1 : run.count;
        if (kind < kindsBefore + kinds) {
            if (run.animated)
                return AutotilePlace{firstSet, run.count, run.animated};
            return AutotilePlace{firstSet + (kind - kindsBefore), 1, std::nullopt};
        }
        kindsBefore += kinds;
        firstSet += run.count;
    }
    return std::nullopt;
}

} // namespace tessaroll
