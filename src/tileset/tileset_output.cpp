/*
 * Turns a set or a group of plain tiles into named output files whose bytes are computed only when
 * the stored function is called with an OutputBuffer. The span it returns points into the buffer's
 * tileset, so it holds only until that tileset is changed or destroyed.
 */
#include "tileset_output.h"

#include "tileset/output_names.h"
#include "tileset/tile_sheet.h"

namespace tessaroll {

std::vector<OutputFile> TilesetOutput::filesOfSet(const ConvertedPicture &picture, int set) const
{
    return {{this, proposedFileName(picture.baseName, picture.setCount, set),
             [picture, set](OutputBuffer &buffer) -> std::span<const std::uint8_t> {
                 composeSheet(buffer.sheet, picture.format, picture.strip, picture.stripSet(set), picture.guidePicture,
                              buffer.addTile);
                 encodeTileset(buffer.sheet, *buffer.tileset);
                 return *buffer.tileset;
             }}};
}

std::vector<OutputFile> TilesetOutput::filesOfSheet(const PlainTiles &tiles) const
{
    std::vector<OutputFile> files;
    for (const PlainTiles::Tileset &tileset : tiles.tilesets) {
        // Copies the handle into the function instead of referring to the loop's tileset, because
        // the function is called after this loop.
        files.push_back({this, plainTilesetFileName(tiles.baseName, tileset.part),
                         [kept = tileset.tiles](OutputBuffer &buffer) -> std::span<const std::uint8_t> {
                             encodeTiles(*kept, *buffer.tileset);
                             return *buffer.tileset;
                         }});
    }
    return files;
}

} // namespace tessaroll
