#pragma once

// RPG Maker XP's Tilemap as mkxp-z draws it (src/display/tilemap.cpp: handleTile, handleAutotile,
// samplePriority, the ground layer and the z layers, the autotile frames of the atlas and the
// tilemap shader's animation), read for the tests with its own arithmetic and XP's table of the 48
// autotile shapes, sharing nothing with the library's port. Bitmaps are Rasters whose BlankColour
// pixels are transparent.

#include "platform/raster/raster.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace tessaroll::test {

// What the Tilemap is given: the map's data (x + width * (y + height * z), 3 layers), the tileset
// picture, the seven autotiles (none: not drawn) and the priorities by tile id.
struct XpTilemapInput {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> data;
    const Raster *tileset = nullptr;
    std::array<const Raster *, 7> autotiles{};
    std::vector<std::uint16_t> priorities;
};

class XpTilemap {
public:
    explicit XpTilemap(XpTilemapInput input) : m_in(std::move(input)) {}

    // The autotiles' animation index, one step for each 400 ms of the game.
    int animationIndex = 0;

    // The cell as the screen shows it without characters: its tiles of priority 0 (the ground
    // layer), then those of priorities 1 to 5 in the order of their z layers (the row plus the
    // priority), each in the order of the map's layers.
    Raster shownCell(int x, int y) const;

private:
    int tileAt(int x, int y, int z) const;
    int priorityOf(int tileId) const;
    void drawTile(Raster &cell, int tileId) const;
    void drawAutotile(Raster &cell, int tileId) const;

    XpTilemapInput m_in;
};

} // namespace tessaroll::test
