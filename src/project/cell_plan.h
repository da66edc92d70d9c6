#pragma once

// Where a port puts each tile of an MV/MZ map cell on the board, and what it must compose. Board
// layers 1 to 4 hold the editor's layers 1 to 4, but a tile drawn above characters (the star, flag
// 0x10) goes 4 layers above its own, to 5 to 8, so that the player, who starts on layer 4, walks
// under it. Where the editor draws a shadow or the edge of a table above, it draws them between
// layers 2 and 3 (Tilemap._paintTiles): the cell's layers 1 and 2 and they become one composed tile
// on layer 1, and layer 2 stays empty. A tile that no converted tile shows (a table whose side
// changes its lower quarters, an autotile shape without a variant) is composed alone.

#include "project/project_data.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tessaroll {

inline constexpr int StarLayerOffset = 4;       // a star of editor layer z goes to board layer z + 4
inline constexpr int PlayerLayer = 4;           // the board layer the player starts on
inline constexpr int BaseBoardLayers = 4;       // layers 1 to 4, always there

// A cell's lower part, as the editor draws it before its layers 3 and 4: the tiles of layers 1 and 2
// that are not stars (0 where there is none), the shadowed quarters, and the table tile of the cell
// above whose edge it draws (0 for none).
struct CellBase {
    int lower = 0;
    int upper = 0;
    int shadow = 0;
    int tableEdge = 0;

    // Whether the editor draws something here that no converted tile shows.
    bool drawsBetweenLayers() const { return shadow != 0 || tableEdge != 0; }
    // One number for each base, for a cache: 13 bits for each tile, 4 for the shadow.
    std::uint64_t key() const
    {
        return std::uint64_t(lower) | std::uint64_t(upper) << 13 | std::uint64_t(tableEdge) << 26
               | std::uint64_t(shadow) << 39;
    }
    friend constexpr bool operator==(const CellBase &, const CellBase &) = default;
};

CellBase cellBase(const MapData &map, const Tileset &tileset, int x, int y);

// Whether the editor draws the tile otherwise than any converted tile shows it, so that it is
// composed: an autotile whose shape has no variant (shapeToVariant), a table whose shape takes a
// quarter from the rows that its side replaces (tableShapeDiffers).
bool needsComposing(const Tileset &tileset, int tileId);

// One tile of a cell on its board layer.
struct PlannedTile {
    int layer = 0;    // 1 to 8
    int tileId = 0;
    bool composed = false;   // needsComposing: drawn into a composed tile of its own
    friend constexpr bool operator==(const PlannedTile &, const PlannedTile &) = default;
};

struct CellPlan {
    std::optional<CellBase> base;          // on layer 1, composed, when it drawsBetweenLayers
    std::array<PlannedTile, MapTileLayers> tiles{};   // the first tileCount, from layer 1 up
    int tileCount = 0;
};

CellPlan planCell(const MapData &map, const Tileset &tileset, int x, int y);

// How many layers above 4 the map's board needs: the highest editor layer that holds a star (a tile
// other than 0 with flag 0x10), 0 when none does.
int starLayerCount(const MapData &map, const Tileset &tileset);

} // namespace tessaroll
