#include "tileset_file.h"

#include "tile_sheet.h"

#include <memory>
#include <stdexcept>

namespace tessaroll {

void encodeTileset(const Raster &sheet, TilesetBytes &bytes)
{
    if (sheet.width() != SheetWidth || sheet.height() != SheetHeight)
        throw std::invalid_argument("a tileset needs a 288 x 192 sheet");
    bytes[0] = TilesetVersionWord & 0xff;
    bytes[1] = TilesetVersionWord >> 8;
    bytes[2] = TilesetTileCount & 0xff;
    bytes[3] = TilesetTileCount >> 8;
    bytes[4] = TilesetTypeWord & 0xff;
    bytes[5] = TilesetTypeWord >> 8;
    std::uint8_t *record = bytes.data() + TilesetHeaderSize;
    for (int row = 0; row < SheetRows; ++row) {
        for (int column = 0; column < SheetColumns; ++column, record += TilesetRecordSize) {
            // Stored column by column: pixel (x, y) of the tile goes to 96 x + 3 y.
            for (int y = 0; y < TileSize; ++y) {
                const std::uint8_t *in = sheet.scanLine(TileSize * row + y) + std::size_t(TileSize * column) * 3;
                std::uint8_t *out = record + 3 * y;
                for (int x = 0; x < TileSize; ++x, in += 3, out += 3 * TileSize) {
                    out[0] = in[0];
                    out[1] = in[1];
                    out[2] = in[2];
                }
            }
        }
    }
}

void saveTileset(const Raster &sheet, const std::string &path, Replace replace, const FileIdentities &inputs)
{
    const auto bytes = std::make_unique<TilesetBytes>();
    encodeTileset(sheet, *bytes);
    writeFileAtomically(path, *bytes, replace, inputs);
}

} // namespace tessaroll
