#pragma once

// The files of the rest of an RPG Maker 2000/2003 chipset, beside its 18 autotile sets: the plain
// lower and upper tiles, the animated tiles C1 to C3, and the deep water as three more autotile sets.

#include "convert/animation.h"
#include "platform/raster/raster.h"
#include "tileset/output_format.h"

#include <memory>
#include <string>
#include <vector>

namespace tessaroll {

// The editors advance the animated tiles every 100 ms.
inline constexpr int ChipsetAnimatedTileSpeed = 10;
// The deep water's sets are numbered after the chipset's 18, as sets of a picture of 21:
// autotiles_<base>-f19.tst to -f21.tst.
inline constexpr AnimationGroup DeepWaterGroup{18, 3};
inline constexpr int ChipsetAndDeepWaterSets = DeepWaterGroup.firstSet + DeepWaterGroup.frameCount;

// A tileset of plain tiles, 32 x 32 each, in the order given, without a badge. Throws as encodeTiles
// when it is written.
OutputFile plainTilesetFile(std::string name, std::shared_ptr<const std::vector<Raster>> tiles);

// The files of the rest of a flattened 480 x 256 chipset, in this order: the lower, upper and
// animated tilesets; the animated tiles' three .tan, each playing its four frames in a loop at speed
// 10; the deep water's three tilesets, autotile tilesets with their badge composed as any set's; its
// 47 .tan, played as `deepWater` says. The files keep what they need of their arguments. Throws
// std::invalid_argument for a picture of another size.
std::vector<OutputFile> chipsetRestFiles(const Raster &chipset, const std::string &baseName,
                                         const Raster &guidePicture, const Playback &deepWater);

} // namespace tessaroll
