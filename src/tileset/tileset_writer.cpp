#include "tileset_file.h"

#include "tile_sheet.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace tessaroll {

namespace {

// Sizes `bytes` to a tileset of `tileCount` records and writes its header; returns where record 0 goes.
std::uint8_t *startTileset(int tileCount, TilesetBytes &bytes)
{
    bytes.resize(std::size_t(tilesetFileSize(tileCount)));
    const std::uint16_t words[] = {TilesetVersionWord, std::uint16_t(tileCount), TilesetTypeWord};
    for (int i = 0; i < 3; ++i) {
        bytes[std::size_t(2 * i)] = std::uint8_t(words[i] & 0xff);
        bytes[std::size_t(2 * i + 1)] = std::uint8_t(words[i] >> 8);
    }
    return bytes.data() + TilesetHeaderSize;
}

// Writes the 32 x 32 tile at (left, top) of `source` as one record at `out`, column by column: pixel
// (x, y) of the tile goes to 96 x + 3 y, so the record is written in order, reading down each column.
// A pixel is copied as four bytes, the fourth overwritten by the next pixel, except the last of each
// column, which is copied as three so that nothing past the tile's last row or the record's end is
// touched.
void encodeRecord(const Raster &source, int left, int top, std::uint8_t *out)
{
    const std::size_t stride = std::size_t(source.bytesPerLine());
    for (int x = 0; x < TileSize; ++x) {
        const std::uint8_t *in = source.scanLine(top) + std::size_t(left + x) * 3;
        for (int y = 0; y < TileSize - 1; ++y, in += stride, out += 3)
            std::memcpy(out, in, 4);
        std::memcpy(out, in, 3);
        out += 3;
    }
}

} // namespace

void encodeTileset(const Raster &sheet, TilesetBytes &bytes)
{
    if (sheet.width() != SheetWidth || sheet.height() != SheetHeight)
        throw std::invalid_argument("a tileset needs a 288 x 192 sheet");
    std::uint8_t *out = startTileset(TilesetTileCount, bytes);
    for (int row = 0; row < SheetRows; ++row) {
        for (int column = 0; column < SheetColumns; ++column, out += TilesetRecordSize)
            encodeRecord(sheet, TileSize * column, TileSize * row, out);
    }
}

void encodeTiles(std::span<const Raster> tiles, TilesetBytes &bytes)
{
    if (tiles.empty() || tiles.size() > std::size_t(MaxTilesetTileCount)) {
        throw std::invalid_argument("a tileset holds 1 to " + std::to_string(MaxTilesetTileCount) + " tiles, not "
                                    + std::to_string(tiles.size()));
    }
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        if (tiles[t].width() != TileSize || tiles[t].height() != TileSize) {
            throw std::invalid_argument("tile " + std::to_string(t) + " of a tileset is "
                                        + std::to_string(tiles[t].width()) + " x " + std::to_string(tiles[t].height())
                                        + ", not 32 x 32");
        }
    }
    std::uint8_t *out = startTileset(int(tiles.size()), bytes);
    for (const Raster &tile : tiles) {
        encodeRecord(tile, 0, 0, out);
        out += TilesetRecordSize;
    }
}

} // namespace tessaroll
