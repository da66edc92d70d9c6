#pragma once

// The pictures of a project's sheets that a port draws its composed tiles from: the same pictures,
// taken in the same way, as the conversion of the sheets makes its tiles of, so that a composed tile
// and a converted one show a sheet's pixels alike. The program that converts the sheets implements it.

#include "project/tile_ids.h"
#include "platform/raster/raster.h"

#include <string>

namespace tessaroll {

class ProjectSheets {
public:
    virtual ~ProjectSheets() = default;

    // The picture of the sheet named `sheet` (a tileset's tilesetNames entry, MV/MZ's or VX Ace's) in
    // `slot`, as the conversion takes it in (intake.h's preparePicture or preparePlainSheet): flattened
    // onto BlankColour, an MV/MZ sheet reduced to 32-pixel tiles as --scale says, a VX Ace sheet as it
    // is. None when the sheet could not be taken in; a map that draws from it is then not ported.
    virtual const Raster *picture(SheetSlot slot, const std::string &sheet) const = 0;

    // The tiles the plain tileset of a sheet in slot A5 or B to E holds (plain_sheets.h's count for
    // its size): a tile past them has no record, and draws nothing.
    virtual int plainTileCount(SheetSlot slot, const std::string &sheet) const = 0;
};

} // namespace tessaroll
