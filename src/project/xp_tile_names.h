#pragma once

// The references an XP map's board names its tiles by, as the program that writes the tiles names
// their files (project_tile_names.h tells the form of a reference): the tiles converted from the
// tileset's picture and its autotiles, each picture named by its name in the tileset (tileset_name,
// autotile_names), and the project's composed tiles.

#include "convert/animation.h"
#include "project/project_tile_names.h"

#include <string>

namespace tessaroll {

class XpTileNames : public ComposedTileNames {
public:
    // Tile `tile` (from 0, the picture's tiles row by row, 8 to a row) of the tileset that `tiles`
    // converts the tileset picture to.
    virtual std::string tilesetTile(const std::string &tilesetName, int tile) const = 0;

    // Variant `variant` (0 to 46, autotile_expansion.h's) of frame `frame` (from 0) of the sets that
    // `convert --animate` converts an autotile picture of `frameCount` frames to (set-form pictures
    // only, xp_sheets.h).
    virtual std::string autotileVariant(const std::string &autotileName, int frameCount, int frame,
                                        int variant) const = 0;

    // The animated tile of variant `variant` of an autotile picture whose frames are `group` (all of
    // them, two or more), which plays the variant's records of the frames in a loop as `convert
    // --animate --frame-ms 400` plays them.
    virtual std::string animatedAutotileVariant(const std::string &autotileName, const AnimationGroup &group,
                                                int variant) const = 0;
};

} // namespace tessaroll
