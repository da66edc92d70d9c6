#pragma once

// The references a port's boards name their tiles by (board.h: "<tileset file name>.tst<n>", n from
// 1, or "<file name>.tan", file names in the RPG Toolkit project's Tiles folder), as the program that
// writes the tiles names their files. A sheet is named by its slot and its name in the tileset
// (tilesetNames), since the slot decides how it converts.

#include "convert/animation.h"
#include "project/composed_tile_names.h"
#include "project/tile_ids.h"

#include <string>

namespace tessaroll {

class ProjectTileNames : public ComposedTileNames {
public:
    // Tile `tile` (from 0, in the editors' order) of the plain tileset of a sheet in slot A5 or B to E.
    virtual std::string plainTile(SheetSlot slot, const std::string &sheet, int tile) const = 0;

    // Variant `variant` (0 to 46, autotile_expansion.h's) of set `set` (from 0, in the order of the
    // strip the sheet of slot A1 to A4 converts to: tile_ids.h's autotilePlace).
    virtual std::string autotileVariant(SheetSlot slot, const std::string &sheet, int set, int variant) const = 0;

    // The animated tile of variant `variant` of an animation group of the sheet's strip, which plays
    // the variant's records of the group's sets (autotileVariant) as the converter plays the group.
    virtual std::string animatedVariant(SheetSlot slot, const std::string &sheet, const AnimationGroup &group,
                                        int variant) const = 0;
};

} // namespace tessaroll
