#pragma once

// The files of the rest of an RPG Maker 2000/2003 chipset, beside its 18 autotile sets: the plain
// lower and upper tiles, the animated tiles C1 to C3, and the deep water as three more autotile sets.

#include "convert/animation.h"
#include "platform/raster/raster.h"
#include "tileset/output_format.h"

#include <string>
#include <vector>

namespace tessaroll {

// The editors advance the animated tiles every 100 ms.
inline constexpr int ChipsetAnimatedTileSpeed = 10;
// The deep water's sets are numbered after the chipset's 18, as sets of a picture of 21:
// autotiles_<base>-f19.tst to -f21.tst.
inline constexpr AnimationGroup DeepWaterGroup{18, 3};
inline constexpr int ChipsetAndDeepWaterSets = DeepWaterGroup.firstSet + DeepWaterGroup.frameCount;

// The plain tiles of a flattened 480 x 256 chipset: the lower, upper and animated tiles, each a
// tileset of their part, and the animated tiles C1 to C3, each looping its four frames of the
// animated part at speed 10. Throws std::invalid_argument for a picture of another size.
PlainTiles chipsetPlainTiles(const Raster &chipset, const std::string &baseName);

// The files of the registry's formats of tiles for the rest of a flattened 480 x 256 chipset: those
// of its plain tiles, then those of the deep water's three sets, autotile tilesets with their badge
// composed as any set's, and of their group, played as `deepWater` says. In the registry's order
// that is the lower, upper and animated tilesets, the three .tan of the animated tiles, the deep
// water's three tilesets and its 47 .tan. The files keep what they need of their arguments. Throws
// std::invalid_argument for a picture of another size.
std::vector<OutputFile> chipsetRestFiles(const Raster &chipset, const std::string &baseName,
                                         const Raster &guidePicture, const Playback &deepWater);

} // namespace tessaroll
