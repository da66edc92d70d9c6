#pragma once

// The references a 2000/2003 port's boards name their tiles by (board.h: "<tileset file name>.tst<n>",
// n from 1, or "<file name>.tan", file names in the RPG Toolkit project's Tiles folder), as the program
// that converts a game's chipsets names their files. A chipset is named by its record in the database:
// its picture names the files, and its waters' timing (LcfChipset::waterCycle and
// waterFrameMilliseconds) how the waters' animated tiles play, so that a program that converts a
// picture once for each timing the chipsets give it can tell the files of each timing apart.

#include "convert/animation.h"
#include "project/composed_tile_names.h"
#include "project/lcf_data.h"

#include <string>

namespace tessaroll {

class LcfTileNames : public ComposedTileNames {
public:
    // Variant `variant` (0 to 46, autotile_expansion.h's) of set `set` of the chipset, counted from 0:
    // 0 to 17 the sets of its strip (convertRpgMaker2k), 18 to 20 those of its deep water
    // (DeepWaterGroup, the files' -f19 to -f21).
    virtual std::string autotileVariant(const LcfChipset &chipset, int set, int variant) const = 0;

    // The animated tile of variant `variant` of a water (one of lcf_tiles.h's WaterGroups), which
    // plays the variant's records of the group's sets (autotileVariant) in the chipset's water cycle,
    // each for its water step, as --cycle and --frame-ms play them.
    virtual std::string waterVariant(const LcfChipset &chipset, const AnimationGroup &group, int variant) const = 0;

    // Tile `tile` (0 to 143, in the editors' order) of the chipset's lower tiles (tiles_<base>-lower.tst),
    // and of its upper tiles (tiles_<base>-upper.tst).
    virtual std::string lowerTile(const LcfChipset &chipset, int tile) const = 0;
    virtual std::string upperTile(const LcfChipset &chipset, int tile) const = 0;

    // The animated tile C<tile + 1> (tile 0 to 2: tiles_<base>-animated-<tile + 1>.tan), and frame
    // `frame` (0 to 3) of it, which the animated tile plays: record 4 tile + frame of
    // tiles_<base>-animated.tst, counted from 0.
    virtual std::string animatedTile(const LcfChipset &chipset, int tile) const = 0;
    virtual std::string animatedTileFrame(const LcfChipset &chipset, int tile, int frame) const = 0;
};

} // namespace tessaroll
