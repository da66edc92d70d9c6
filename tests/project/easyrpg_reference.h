#pragma once

// EasyRPG Player's drawing and passage of an RPG Maker 2000/2003 map read line by line for the tests
// (src/tilemap_layer.cpp: TilemapLayer::Draw, CreateTileCacheAt, GenerateAutotileAB and
// GenerateAutotileD with their tables BlockA_Subtiles_IDS and BlockD_Subtiles_IDS as the runtime
// holds them; src/game_map.cpp: CheckWay, IsPassableTile and IsPassableLowerTile for a player on
// foot), with its own arithmetic of tile ids and chipset positions, sharing nothing with the
// library's drawing. Bitmaps are Rasters whose BlankColour pixels are transparent.

#include "project/lcf_data.h"
#include "platform/raster/raster.h"

#include <cstdint>

namespace tessaroll::test {

class EasyRpgTilemap {
public:
    // `chipset` as the runtime holds its bitmap (480 x 256); `data` the chipset's passage and
    // animation settings.
    EasyRpgTilemap(const Raster &chipset, const LcfChipset &data);

    // The tile of a lower layer's id at the runtime's frame counter (60 a second), 16 x 16, over nothing.
    Raster lowerTile(int tileId, std::uint32_t frames) const;
    Raster upperTile(int tileId) const;

    // A cell as the screen shows it without characters: the tiles of both layers in the order of their
    // sublayers (below the characters the lower layer's, then the upper's; above them alike).
    Raster shownCell(int lowerId, int upperId, std::uint32_t frames) const;

    // Whether the player on foot may step from cell (x, y) to (x + dx, y + dy): CheckWay without
    // events, which asks IsPassableTile of the cell left and of the cell entered.
    bool canStep(const LcfMap &map, int x, int y, int dx, int dy) const;

private:
    bool isPassableTile(const LcfMap &map, int bit, int x, int y) const;
    bool isPassableLowerTile(const LcfMap &map, int bit, int tileIndex) const;
    bool lowerIsAbove(int tileId) const;
    bool upperIsAbove(int tileId) const;

    const Raster &m_chipset;
    const LcfChipset &m_data;
};

// A 16-pixel tile doubled to 32, as a board shows it.
Raster doubledTile(const Raster &tile);

} // namespace tessaroll::test
