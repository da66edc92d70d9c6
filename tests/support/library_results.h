#pragma once

// What the library itself makes of a strip, for comparing the window's and the converter's files with.

#include "convert/source_format.h"
#include "platform/raster.h"

#include <cstdint>
#include <vector>

namespace tessaroll::test {

// The tile sheet of set `set` (from 0) of a strip, with the guide picture's badge.
Raster librarySheet(SourceFormat format, const Raster &strip, int set);
// The bytes of the tileset written from that sheet.
std::vector<std::uint8_t> libraryTileset(SourceFormat format, const Raster &strip, int set);

} // namespace tessaroll::test
