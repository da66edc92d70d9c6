/*
 * Shortens the path from a picture to a strip, a tile sheet and a tileset's bytes, each step built
 * on the one before. The overloads that start from a picture take it in first, then hand the strip
 * to the overload that starts from one.
 */
#include "support/library_results.h"

#include "tileset/guide_picture.h"
#include "tileset/tile_sheet.h"
#include "tileset/tileset_file.h"

#include <memory>

namespace tessaroll::test {

Raster libraryStrip(const std::string &picture, SourceFormat format, const IntakeOptions &options)
{
    return libraryStrip(picture, {format, options});
}

Raster libraryStrip(const std::string &picture, const IntakeRequest &request)
{
    Intake intake;
    takeInPicture(picture, request, intake);
    // The strip is a member of a local, which a plain return would copy, hence the explicit move.
    return std::move(intake.strip);
}

Raster librarySheet(SourceFormat format, const Raster &strip, int set)
{
    Raster sheet = newTileSheet();
    composeSheet(sheet, format, strip, set, guidePictureRaster());
    return sheet;
}

Raster librarySheet(const std::string &picture, SourceFormat format, int set, const IntakeOptions &options)
{
    return librarySheet(format, libraryStrip(picture, format, options), set);
}

std::vector<std::uint8_t> libraryTileset(SourceFormat format, const Raster &strip, int set)
{
    const auto bytes = std::make_unique<TilesetBytes>();
    encodeTileset(librarySheet(format, strip, set), *bytes);
    return {bytes->begin(), bytes->end()};
}

std::vector<std::uint8_t> outputBytes(const OutputFile &file)
{
    OutputBuffer buffer;
    // The span may look into the local buffer, so its bytes are copied out before the buffer goes.
    const std::span<const std::uint8_t> bytes = file.write(buffer);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> libraryTileset(const std::string &picture, SourceFormat format, int set,
                                         const IntakeOptions &options)
{
    return libraryTileset(format, libraryStrip(picture, format, options), set);
}

} // namespace tessaroll::test
