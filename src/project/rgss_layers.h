#pragma once

#include "project/rgss_data.h"

#include <cstdint>
#include <vector>

namespace tessaroll {

// Which tiles of a map's three tile layers are drawn above characters.
struct LayerPlacement {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> above;   // per cell x + width * y: bit z set when layer z's tile is drawn above

    bool isAbove(int x, int y, int layer) const
    {
        return (above[std::size_t(x) + std::size_t(width) * std::size_t(y)] >> layer & 1) != 0;
    }
};

// XP: a tile (an id from 48) whose priority is above 0 is drawn above characters; ids below 48 draw
// nothing, and an id past the priorities reads as priority 0.
LayerPlacement xpPlacement(const RgssMap &map, const XpTileset &tileset);
// VX Ace: a tile (an id from 1) whose flags hold 0x10, the star.
LayerPlacement vxAcePlacement(const RgssMap &map, const VxAceTileset &tileset);

} // namespace tessaroll
