#pragma once

// The shapes that RPG Maker VX, VX Ace, MV and MZ draw an autotile piece in, and the variant of our
// 47-variant expansion that shows each of them. A map cell names its shape by number (the tile id's
// (id - 2048) mod 48); the editors' runtime draws it quarter by quarter from these tables
// (Tilemap.FLOOR_AUTOTILE_TABLE, WALL_AUTOTILE_TABLE and WATERFALL_AUTOTILE_TABLE in the MV
// corescript's rpg_core/Tilemap.js, the same in MZ's rmmz_core.js).

#include "convert/vx_sheets.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tessaroll {

// A source quarter of a piece, in half-tile units: columns 0..3, rows 0..5 of a floor autotile, 0..3
// of a wall, 0..1 of a waterfall frame.
struct QuarterSource {
    std::uint8_t column;
    std::uint8_t row;
    friend constexpr bool operator==(const QuarterSource &, const QuarterSource &) = default;
};

// A shape's quarters: top-left, top-right, bottom-left, bottom-right.
using AutotileShape = std::array<QuarterSource, 4>;

// Floor shape s: shape 0 is surrounded on every side, shapes 1 to 46 show edges and inner corners,
// shape 47 is the lone tile (the autotile's top-left tile).
inline constexpr std::array<AutotileShape, 48> FloorAutotileShapes{{
    {{{2, 4}, {1, 4}, {2, 3}, {1, 3}}}, {{{2, 0}, {1, 4}, {2, 3}, {1, 3}}},   //  0,  1
    {{{2, 4}, {3, 0}, {2, 3}, {1, 3}}}, {{{2, 0}, {3, 0}, {2, 3}, {1, 3}}},   //  2,  3
    {{{2, 4}, {1, 4}, {2, 3}, {3, 1}}}, {{{2, 0}, {1, 4}, {2, 3}, {3, 1}}},   //  4,  5
    {{{2, 4}, {3, 0}, {2, 3}, {3, 1}}}, {{{2, 0}, {3, 0}, {2, 3}, {3, 1}}},   //  6,  7
    {{{2, 4}, {1, 4}, {2, 1}, {1, 3}}}, {{{2, 0}, {1, 4}, {2, 1}, {1, 3}}},   //  8,  9
    {{{2, 4}, {3, 0}, {2, 1}, {1, 3}}}, {{{2, 0}, {3, 0}, {2, 1}, {1, 3}}},   // 10, 11
    {{{2, 4}, {1, 4}, {2, 1}, {3, 1}}}, {{{2, 0}, {1, 4}, {2, 1}, {3, 1}}},   // 12, 13
    {{{2, 4}, {3, 0}, {2, 1}, {3, 1}}}, {{{2, 0}, {3, 0}, {2, 1}, {3, 1}}},   // 14, 15
    {{{0, 4}, {1, 4}, {0, 3}, {1, 3}}}, {{{0, 4}, {3, 0}, {0, 3}, {1, 3}}},   // 16, 17
    {{{0, 4}, {1, 4}, {0, 3}, {3, 1}}}, {{{0, 4}, {3, 0}, {0, 3}, {3, 1}}},   // 18, 19
    {{{2, 2}, {1, 2}, {2, 3}, {1, 3}}}, {{{2, 2}, {1, 2}, {2, 3}, {3, 1}}},   // 20, 21
    {{{2, 2}, {1, 2}, {2, 1}, {1, 3}}}, {{{2, 2}, {1, 2}, {2, 1}, {3, 1}}},   // 22, 23
    {{{2, 4}, {3, 4}, {2, 3}, {3, 3}}}, {{{2, 4}, {3, 4}, {2, 1}, {3, 3}}},   // 24, 25
    {{{2, 0}, {3, 4}, {2, 3}, {3, 3}}}, {{{2, 0}, {3, 4}, {2, 1}, {3, 3}}},   // 26, 27
    {{{2, 4}, {1, 4}, {2, 5}, {1, 5}}}, {{{2, 0}, {1, 4}, {2, 5}, {1, 5}}},   // 28, 29
    {{{2, 4}, {3, 0}, {2, 5}, {1, 5}}}, {{{2, 0}, {3, 0}, {2, 5}, {1, 5}}},   // 30, 31
    {{{0, 4}, {3, 4}, {0, 3}, {3, 3}}}, {{{2, 2}, {1, 2}, {2, 5}, {1, 5}}},   // 32, 33
    {{{0, 2}, {1, 2}, {0, 3}, {1, 3}}}, {{{0, 2}, {1, 2}, {0, 3}, {3, 1}}},   // 34, 35
    {{{2, 2}, {3, 2}, {2, 3}, {3, 3}}}, {{{2, 2}, {3, 2}, {2, 1}, {3, 3}}},   // 36, 37
    {{{2, 4}, {3, 4}, {2, 5}, {3, 5}}}, {{{2, 0}, {3, 4}, {2, 5}, {3, 5}}},   // 38, 39
    {{{0, 4}, {1, 4}, {0, 5}, {1, 5}}}, {{{0, 4}, {3, 0}, {0, 5}, {1, 5}}},   // 40, 41
    {{{0, 2}, {3, 2}, {0, 3}, {3, 3}}}, {{{0, 2}, {1, 2}, {0, 5}, {1, 5}}},   // 42, 43
    {{{0, 4}, {3, 4}, {0, 5}, {3, 5}}}, {{{2, 2}, {3, 2}, {2, 5}, {3, 5}}},   // 44, 45
    {{{0, 2}, {3, 2}, {0, 5}, {3, 5}}}, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}},   // 46, 47
}};

// Wall shape s = W + 2 N + 4 E + 8 S, each bit set where that neighbour is not the same autotile.
inline constexpr std::array<AutotileShape, 16> WallAutotileShapes{{
    {{{2, 2}, {1, 2}, {2, 1}, {1, 1}}}, {{{0, 2}, {1, 2}, {0, 1}, {1, 1}}},   //  0,  1
    {{{2, 0}, {1, 0}, {2, 1}, {1, 1}}}, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}},   //  2,  3
    {{{2, 2}, {3, 2}, {2, 1}, {3, 1}}}, {{{0, 2}, {3, 2}, {0, 1}, {3, 1}}},   //  4,  5
    {{{2, 0}, {3, 0}, {2, 1}, {3, 1}}}, {{{0, 0}, {3, 0}, {0, 1}, {3, 1}}},   //  6,  7
    {{{2, 2}, {1, 2}, {2, 3}, {1, 3}}}, {{{0, 2}, {1, 2}, {0, 3}, {1, 3}}},   //  8,  9
    {{{2, 0}, {1, 0}, {2, 3}, {1, 3}}}, {{{0, 0}, {1, 0}, {0, 3}, {1, 3}}},   // 10, 11
    {{{2, 2}, {3, 2}, {2, 3}, {3, 3}}}, {{{0, 2}, {3, 2}, {0, 3}, {3, 3}}},   // 12, 13
    {{{2, 0}, {3, 0}, {2, 3}, {3, 3}}}, {{{0, 0}, {3, 0}, {0, 3}, {3, 3}}},   // 14, 15
}};

// Waterfall shape s = W + 2 E.
inline constexpr std::array<AutotileShape, 4> WaterfallAutotileShapes{{
    {{{2, 0}, {1, 0}, {2, 1}, {1, 1}}}, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}},   //  0,  1
    {{{2, 0}, {3, 0}, {2, 1}, {3, 1}}}, {{{0, 0}, {3, 0}, {0, 1}, {3, 1}}},   //  2,  3
}};

// The table a piece is drawn from.
constexpr std::span<const AutotileShape> autotileShapes(Piece piece)
{
    switch (piece) {
    case Piece::Floor:
        return FloorAutotileShapes;
    case Piece::Wall:
        return WallAutotileShapes;
    case Piece::WaterfallFrame:
        break;
    }
    return WaterfallAutotileShapes;
}

inline constexpr std::int8_t NoVariant = -1;

// The variant that shows each shape, once the conversions (vx_autotiles.h) have placed the piece as
// an AutotileSet. Floor shape s is variant s - 1, shape 0 variant 46; the lone tile (47) has none. A
// wall or waterfall shape is the variant of the floor shape with the same edges and no inner corner.
inline constexpr std::array<std::int8_t, 48> FloorShapeVariants{
    46, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
    15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
    31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, NoVariant,
};
inline constexpr std::array<std::int8_t, 16> WallShapeVariants{
    46, 15, 19, 33, 23, 31, 35, 41, 27, 39, 32, 42, 37, 43, 44, 45,
};
inline constexpr std::array<std::int8_t, 4> WaterfallShapeVariants{46, 15, 23, 31};

// The variant our expansion of a piece draws shape `shape` of the editors' table in; none for a shape
// no variant shows (floor shape 47), and none beyond the piece's table (walls have 16 shapes,
// waterfalls 4), where the runtime finds no table row and draws nothing.
constexpr std::optional<int> shapeToVariant(Piece piece, int shape)
{
    std::span<const std::int8_t> variants = FloorShapeVariants;
    if (piece == Piece::Wall)
        variants = WallShapeVariants;
    else if (piece == Piece::WaterfallFrame)
        variants = WaterfallShapeVariants;
    if (shape < 0 || std::size_t(shape) >= variants.size() || variants[std::size_t(shape)] == NoVariant)
        return std::nullopt;
    return variants[std::size_t(shape)];
}

} // namespace tessaroll
