#pragma once

// What the library itself makes of a picture and of a strip, for comparing the window's and the
// converter's results with.

#include "convert/intake.h"
#include "convert/source_format.h"
#include "platform/raster/raster.h"
#include "tileset/output_format.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessaroll::test {

// The strip of the picture file, taken in as `format` with `options`; empty when it is refused.
Raster libraryStrip(const std::string &picture, SourceFormat format, const IntakeOptions &options = {});
Raster libraryStrip(const std::string &picture, const IntakeRequest &request);
// The tile sheet of set `set` (from 0) of a strip, with the guide picture's badge.
Raster librarySheet(SourceFormat format, const Raster &strip, int set);
Raster librarySheet(const std::string &picture, SourceFormat format, int set, const IntakeOptions &options = {});
// The bytes of the tileset written from that sheet.
std::vector<std::uint8_t> libraryTileset(SourceFormat format, const Raster &strip, int set);
std::vector<std::uint8_t> libraryTileset(const std::string &picture, SourceFormat format, int set,
                                         const IntakeOptions &options = {});

// The bytes an output file writes.
std::vector<std::uint8_t> outputBytes(const OutputFile &file);

} // namespace tessaroll::test
