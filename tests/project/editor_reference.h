#pragma once

// The MV corescript's Tilemap (rpg_core/Tilemap.js) read line by line for the tests: _paintTiles,
// _drawTile, _drawNormalTile, _drawAutotile, _drawTableEdge and _drawShadow as the runtime has them,
// with its own arithmetic of tile ids and sheet positions and the shape tables of the reference data
// (tests/data), sharing nothing with the library's drawing. Bitmaps are Rasters whose BlankColour
// pixels are transparent; bltImage draws a source's other pixels over what is there.

#include "project/project_data.h"
#include "platform/raster/raster.h"

#include <array>
#include <vector>

namespace tessaroll::test {

class EditorTilemap {
public:
    // bitmaps[0..8]: A1, A2, A3, A4, A5, B, C, D, E, as Tilemap.bitmaps holds them (none: not drawn).
    EditorTilemap(const Tileset &tileset, std::array<const Raster *, 9> bitmaps, int tileSize = 32);

    int animationFrame = 0;

    void drawTile(Raster &bitmap, int tileId, int dx, int dy) const;
    void drawShadow(Raster &bitmap, int shadowBits, int dx, int dy) const;
    void drawTableEdge(Raster &bitmap, int tileId, int dx, int dy) const;

    // _paintTiles for cell (mx, my) of the map: its lower and its upper bitmap, of one tile each.
    struct Painted {
        Raster lower;
        Raster upper;
    };
    Painted paintTiles(const MapData &map, int mx, int my) const;

    // The cell as the screen shows it without characters: the upper bitmap over the lower.
    Raster shownCell(const MapData &map, int mx, int my) const;

private:
    void drawNormalTile(Raster &bitmap, int tileId, int dx, int dy) const;
    void drawAutotile(Raster &bitmap, int tileId, int dx, int dy) const;
    bool isHigherTile(int tileId) const;
    bool isTableTile(int tileId) const;

    const Tileset &m_tileset;
    std::array<const Raster *, 9> m_bitmaps;
    int m_tileWidth;
    int m_tileHeight;
    // FLOOR_AUTOTILE_TABLE, WALL_AUTOTILE_TABLE, WATERFALL_AUTOTILE_TABLE: [shape][quarter] = {x, y}
    std::vector<std::array<std::array<int, 2>, 4>> m_floor, m_wall, m_waterfall;
};

// A tile-sized raster of BlankColour.
Raster clearedBitmap(int size = 32);

// Draws `source` over `bitmap` (BlankColour transparent), the same size.
void drawOverWhole(const Raster &source, Raster &bitmap);

} // namespace tessaroll::test
