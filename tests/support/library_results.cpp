/*
 * Runs the library's own steps on a strip: a new sheet, composed with the strip's set and the
 * guide picture, then encoded. The tile cursor starts at 0 each time, so calls share no position.
 */
#include "support/library_results.h"

#include "tileset/guide_picture.h"
#include "tileset/tile_sheet.h"
#include "tileset/tileset_file.h"

#include <memory>

namespace tessaroll::test {

Raster librarySheet(SourceFormat format, const Raster &strip, int set)
{
    Raster sheet = newTileSheet();
    int tileCursor = 0;
    composeSheet(sheet, tileCursor, format, strip, set, guidePictureRaster());
    return sheet;
}

std::vector<std::uint8_t> libraryTileset(SourceFormat format, const Raster &strip, int set)
{
    const auto bytes = std::make_unique<TilesetBytes>();
    encodeTileset(librarySheet(format, strip, set), *bytes);
    return {bytes->begin(), bytes->end()};
}

} // namespace tessaroll::test
