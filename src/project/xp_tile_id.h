#pragma once

#include "project/rgss_data.h"

#include <vector>

namespace tessaroll {

// What an RPG Maker XP tile id names, as its Tilemap draws it: below 48 nothing; 48 to 383 one of the
// tileset's seven autotiles (autotile id / 48 - 1) in shape id mod 48; from 384 tile id - 384 of the
// tileset picture, 8 to a row.
struct XpTile {
    enum class Kind { Empty, Autotile, Tileset };

    Kind kind = Kind::Empty;
    int autotile = -1;   // Autotile: 0 to 6, the index into autotile_names
    int shape = -1;      // Autotile: 0 to 47
    int tile = -1;       // Tileset: the picture's tile, (tile mod 8, tile div 8) in 32-pixel cells

    bool operator==(const XpTile &) const = default;
};

inline constexpr int XpAutotileFirstId = 48;
inline constexpr int XpTilesetFirstId = 384;
inline constexpr int XpShapeCount = 48;
// The shape that is the autotile's own top-left tile, which no variant of a converted set shows.
inline constexpr int XpShapeWithoutVariant = 47;

XpTile decodeXpTile(int tileId);

// The variant of our converted set (AutotileVariants' row) that an XP shape is: shape 0, the plain
// middle, is variant 46, and shape s from 1 to 46 is variant s - 1, so (s + 46) mod 47; -1 for shape 47
// and anything out of range. Checked quarter by quarter against mkxp's table of the shapes: the same
// edges and inner corners, where mkxp sometimes takes a middle quarter from the next edge tile and we
// take it from the plain tile.
constexpr int xpShapeVariant(int shape)
{
    return shape >= 0 && shape < XpShapeWithoutVariant ? (shape + 46) % 47 : -1;
}

// A cell's tile that names nothing its tileset holds.
struct MissingXpTile {
    int x = 0;
    int y = 0;
    int layer = 0;
    int tileId = 0;
    bool autotile = false;   // an autotile whose name the tileset leaves empty; else a tile past the picture

    bool operator==(const MissingXpTile &) const = default;
};

// The cells, row by row and layer by layer, whose tile is an autotile the tileset leaves unnamed or a
// tile past its passages table (which the editor sizes to the picture's rows).
std::vector<MissingXpTile> xpMissingTiles(const RgssMap &map, const XpTileset &tileset);

} // namespace tessaroll
