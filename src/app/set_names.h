#pragma once

// What a set of the strip is, in words, where the layout knows it: the kind of water or ground of a
// VX/Ace or MV/MZ sheet's piece, and the frame of an animated autotile.

#include "convert/sheet_kind.h"
#include "convert/source_format.h"

#include <QString>

namespace tessaroll {

// "water 1, frame 1", "ground 5", "frame 2"; empty where the layout says nothing of the set. `sheet`
// is the kind of sheet the picture was read as.
QString setDescription(SourceFormat format, SheetKind sheet, int setCount, int set);

} // namespace tessaroll
