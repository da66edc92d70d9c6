#include "tileset_file.h"

#include "platform/platform_error.h"
#include "tile_sheet.h"

#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <stdexcept>

namespace tessaroll {

namespace {

[[noreturn]] void cannotCreate(const std::string &path)
{
    throw PlatformError("Cannot create file " + path);
}

[[noreturn]] void writeError(QSaveFile &file)
{
    file.cancelWriting();
    throw PlatformError("Stream write error");
}

bool writeAll(QSaveFile &file, const std::uint8_t *data, qint64 size)
{
    return file.write(reinterpret_cast<const char *>(data), size) == size;
}

} // namespace

void saveTileset(const Raster &sheet, const std::string &path)
{
    if (sheet.width() != SheetWidth || sheet.height() != SheetHeight)
        throw std::invalid_argument("saveTileset needs a 288 x 192 sheet");
    const QString name = QString::fromStdString(path);
    // Only a regular file (or a link to one) is replaced; a device, pipe or folder is refused
    // before anything is created beside it.
    const QFileInfo target(name);
    if (path.empty() || (target.exists() && !target.isFile()))
        cannotCreate(path);

    QSaveFile file(name);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        cannotCreate(path);

    const std::array<std::uint8_t, TilesetHeaderSize> header{
        TilesetVersionWord & 0xff, TilesetVersionWord >> 8,
        TilesetTileCount & 0xff,   TilesetTileCount >> 8,
        TilesetTypeWord & 0xff,    TilesetTypeWord >> 8,
    };
    if (!writeAll(file, header.data(), header.size()))
        writeError(file);

    std::array<std::uint8_t, TilesetRecordSize> record;
    for (int row = 0; row < SheetRows; ++row) {
        for (int column = 0; column < SheetColumns; ++column) {
            // Stored column by column: pixel (x, y) of the tile goes to 96 x + 3 y.
            for (int y = 0; y < TileSize; ++y) {
                const std::uint8_t *in = sheet.scanLine(TileSize * row + y) + std::size_t(TileSize * column) * 3;
                std::uint8_t *out = record.data() + 3 * y;
                for (int x = 0; x < TileSize; ++x, in += 3, out += 3 * TileSize) {
                    out[0] = in[0];
                    out[1] = in[1];
                    out[2] = in[2];
                }
            }
            if (!writeAll(file, record.data(), record.size()))
                writeError(file);
        }
    }
    if (!file.commit())
        throw PlatformError("Stream write error");
}

} // namespace tessaroll
