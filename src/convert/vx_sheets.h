#pragma once

// Where the pieces of the RPG Maker VX/VX Ace and MV/MZ sheets lie, in tiles of 32 (an MV/MZ sheet
// is reduced to VX's size first), and which of them are frames of one animated autotile. Each piece
// becomes one AutotileSet; a sheet's sets follow the order of its runs.

#include "convert/animation.h"
#include "convert/sheet_kind.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>

namespace tessaroll {

// The three kinds of piece: a floor autotile of 2 x 3 tiles, a wall of 2 x 2 tiles, and one frame of
// a waterfall, 2 x 1 tiles.
enum class Piece { Floor, Wall, WaterfallFrame };

// Pieces of one kind in a row or a column, one set each: piece k at tile (x + k stepX, y + k stepY).
// An animated run is one autotile whose frames its pieces are, played in that cycle.
struct PieceRun {
    Piece piece;
    int x, y;
    int count;
    int stepX, stepY;
    std::optional<AnimationCycle> animated = {};
};

// The cycles of the animated runs: water plays forth and back, a waterfall falls in a loop.
inline constexpr std::optional<AnimationCycle> WaterCycle = AnimationCycle::pingpong;
inline constexpr std::optional<AnimationCycle> WaterfallCycle = AnimationCycle::loop;

// A1: 16 kinds of water. The seas and the waters play their three frames forth and back, the
// waterfalls theirs in a loop; the decorations on the sea have one frame each.
inline constexpr std::array<PieceRun, 16> A1Runs{{
    {Piece::Floor, 0, 0, 3, 2, 0, WaterCycle},                //  0 sea
    {Piece::Floor, 0, 3, 3, 2, 0, WaterCycle},                //  1 deep sea
    {Piece::Floor, 6, 0, 1, 0, 0},                            //  2 rocks and reefs on the sea
    {Piece::Floor, 6, 3, 1, 0, 0},                            //  3 icebergs on the sea
    {Piece::Floor, 8, 0, 3, 2, 0, WaterCycle},                //  4 water
    {Piece::WaterfallFrame, 14, 0, 3, 0, 1, WaterfallCycle},  //  5 its waterfall
    {Piece::Floor, 8, 3, 3, 2, 0, WaterCycle},                //  6
    {Piece::WaterfallFrame, 14, 3, 3, 0, 1, WaterfallCycle},  //  7
    {Piece::Floor, 0, 6, 3, 2, 0, WaterCycle},                //  8
    {Piece::WaterfallFrame, 6, 6, 3, 0, 1, WaterfallCycle},   //  9
    {Piece::Floor, 0, 9, 3, 2, 0, WaterCycle},                // 10
    {Piece::WaterfallFrame, 6, 9, 3, 0, 1, WaterfallCycle},   // 11
    {Piece::Floor, 8, 6, 3, 2, 0, WaterCycle},                // 12
    {Piece::WaterfallFrame, 14, 6, 3, 0, 1, WaterfallCycle},  // 13
    {Piece::Floor, 8, 9, 3, 2, 0, WaterCycle},                // 14
    {Piece::WaterfallFrame, 14, 9, 3, 0, 1, WaterfallCycle},  // 15
}};

// A2: 8 x 4 floor autotiles.
inline constexpr std::array<PieceRun, 4> A2Runs{{
    {Piece::Floor, 0, 0, 8, 2, 0},
    {Piece::Floor, 0, 3, 8, 2, 0},
    {Piece::Floor, 0, 6, 8, 2, 0},
    {Piece::Floor, 0, 9, 8, 2, 0},
}};

// A3: 8 x 4 walls, roofs in rows 0 and 2, walls of buildings in rows 1 and 3.
inline constexpr std::array<PieceRun, 4> A3Runs{{
    {Piece::Wall, 0, 0, 8, 2, 0},
    {Piece::Wall, 0, 2, 8, 2, 0},
    {Piece::Wall, 0, 4, 8, 2, 0},
    {Piece::Wall, 0, 6, 8, 2, 0},
}};

// A4: rows of 8 wall tops (floor autotiles) and rows of 8 walls, in turn.
inline constexpr std::array<PieceRun, 6> A4Runs{{
    {Piece::Floor, 0, 0, 8, 2, 0},
    {Piece::Wall, 0, 3, 8, 2, 0},
    {Piece::Floor, 0, 5, 8, 2, 0},
    {Piece::Wall, 0, 8, 8, 2, 0},
    {Piece::Floor, 0, 10, 8, 2, 0},
    {Piece::Wall, 0, 13, 8, 2, 0},
}};

struct SheetLayout {
    SheetKind kind;
    std::span<const PieceRun> runs;
};

inline constexpr std::array<SheetLayout, 4> SheetLayouts{{
    {SheetKind::A1, A1Runs},
    {SheetKind::A2, A2Runs},
    {SheetKind::A3, A3Runs},
    {SheetKind::A4, A4Runs},
}};

// The runs of a sheet of that kind; none for SheetKind::None.
constexpr std::span<const PieceRun> runsOf(SheetKind kind)
{
    for (const SheetLayout &layout : SheetLayouts)
        if (layout.kind == kind)
            return layout.runs;
    return {};
}

constexpr int sheetSetCount(SheetKind kind)
{
    int sets = 0;
    for (const PieceRun &run : runsOf(kind))
        sets += run.count;
    return sets;
}

constexpr std::size_t animatedRunCount(SheetKind kind)
{
    std::size_t count = 0;
    for (const PieceRun &run : runsOf(kind))
        count += run.animated ? 1 : 0;
    return count;
}

// The animated runs of a sheet as groups of its strip, in the order of its sets, each played at
// `speed`.
template <SheetKind Kind>
constexpr std::array<SheetGroup, animatedRunCount(Kind)> animatedRunsOf(int speed)
{
    std::array<SheetGroup, animatedRunCount(Kind)> groups{};
    std::size_t found = 0;
    int firstSet = 0;
    for (const PieceRun &run : runsOf(Kind)) {
        if (run.animated)
            groups[found++] = {{firstSet, run.count}, *run.animated, speed};
        firstSet += run.count;
    }
    return groups;
}

// The editors advance their water and their waterfalls one frame every 500 ms: each frame for
// 1000 / 2 ms.
inline constexpr int A1AnimationSpeed = 2;

// A1's animation groups: every kind of three frames.
inline constexpr auto A1Groups = animatedRunsOf<SheetKind::A1>(A1AnimationSpeed);

} // namespace tessaroll
