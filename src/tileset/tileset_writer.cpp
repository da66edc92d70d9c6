#include "tileset_file.h"

#include "tile_sheet.h"

#include <cstring>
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
    // Stored column by column: pixel (x, y) of a tile goes to 96 x + 3 y, so the file is written in
    // order, reading down each column of the tile. A pixel is copied as four bytes, the fourth
    // overwritten by the next pixel, except the last of each column, which is copied as three so
    // that nothing past the sheet's last row or the file's end is touched.
    const std::size_t sheetStride = std::size_t(sheet.bytesPerLine());
    std::uint8_t *out = bytes.data() + TilesetHeaderSize;
    for (int row = 0; row < SheetRows; ++row) {
        for (int column = 0; column < SheetColumns; ++column) {
            for (int x = 0; x < TileSize; ++x) {
                const std::uint8_t *in = sheet.scanLine(TileSize * row) + std::size_t(TileSize * column + x) * 3;
                for (int y = 0; y < TileSize - 1; ++y, in += sheetStride, out += 3)
                    std::memcpy(out, in, 4);
                std::memcpy(out, in, 3);
                out += 3;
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
