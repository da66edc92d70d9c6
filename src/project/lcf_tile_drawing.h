#pragma once

// Drawing the tiles of an RPG Maker 2000/2003 chipset as EasyRPG Player's TilemapLayer draws them
// (src/tilemap_layer.cpp: Draw for the lower, upper and animated tiles, GenerateAutotileAB for the
// waters and their shores, GenerateAutotileD for the ground autotiles, each autotile quarter by
// quarter, 8 x 8 pixels from a 16-pixel tile of the chipset), from the 480 x 256 chipset as the
// conversion takes it in: flattened onto BlankColour, a BlankColour pixel drawing nothing.

#include "project/lcf_tiles.h"
#include "platform/raster/raster.h"

namespace tessaroll {

inline constexpr int LcfChipsetWidth = 480;
inline constexpr int LcfChipsetHeight = 256;
inline constexpr int LcfTileSize = 16;        // a chipset's tiles, doubled on a board
inline constexpr int LcfWaterFrames = 3;      // the waters' frames, one per step of their animation
inline constexpr int LcfAnimatedTileFrames = 4;

// The tile as the runtime draws it, 16 x 16: a water at frame `waterFrame` (0 to 2), an animated tile
// C1-C3 at frame `animatedFrame` (0 to 3), every other tile as it always is. Throws
// std::invalid_argument for a chipset of another size, or a frame outside those.
Raster drawLcfTile(const Raster &chipset, const LcfTile &tile, int waterFrame = 0, int animatedFrame = 0);

// The frames the tile shows in turn: 3 for a water, 4 for an animated tile, 1 for any other.
int lcfTileFrameCount(const LcfTile &tile);

// Whether the tile draws a pixel in any of its frames, one that is not BlankColour.
bool lcfTileDrawsSomething(const Raster &chipset, const LcfTile &tile);

} // namespace tessaroll
