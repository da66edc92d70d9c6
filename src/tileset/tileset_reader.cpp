/*
 * Reads a tileset file into a sheet raster, or into a problem text that says why it cannot. The
 * path overload opens the file and hands it to the other one, which checks the header words, then
 * the length, and only then draws the records. Each check returns at the first failure, so the
 * drawing loop can rely on a count of at least 1 and on exactly the bytes that count needs.
 */
#include "tileset_file.h"

#include "tile_sheet.h"

#include "platform/error_text.h"
#include "platform/files/input_file.h"
#include "platform/platform_error.h"

#include <array>

namespace tessaroll {

namespace {

// Little-endian; the casts keep a byte of 0x80 or more from being sign-extended where char is
// signed. Bytes 0x36 0x00 give 54. The caller must have checked that offset + 1 lies within the
// bytes.
int wordAt(const QByteArray &bytes, int offset)
{
    return std::uint8_t(bytes[offset]) | (std::uint8_t(bytes[offset + 1]) << 8);
}

TilesetContents problem(std::string text, int tileCount = 0)
{
    TilesetContents contents;
    contents.problem = std::move(text);
    contents.tileCount = tileCount;
    return contents;
}

} // namespace

TilesetContents readTileset(const std::string &path)
{
    try {
        InputFile file(path);
        return readTileset(file);
    } catch (const PlatformError &) {
        return problem(errorText(std::current_exception(), withSystemReason()));
    }
}

TilesetContents readTileset(InputFile &file)
{
    // The header first, then never more than one byte past the records it names, so that a huge file
    // costs nothing.
    const QByteArray header = file.read(TilesetHeaderSize);
    // Takes the larger, so the reported length is not below the bytes actually read.
    const std::int64_t length = file.size() > header.size() ? file.size() : header.size();
    if (header.size() < TilesetHeaderSize) {
        return problem("File is " + std::to_string(length) + " bytes long, shorter than the "
                       + std::to_string(TilesetHeaderSize) + "-byte tileset header");
    }

    const int tileCount = wordAt(header, 2);
    struct Word {
        int offset;
        const char *name;
        bool good;
        std::string expected;
    };
    const std::array<Word, 3> words{{
        {0, "version", wordAt(header, 0) == TilesetVersionWord, std::to_string(TilesetVersionWord)},
        {2, "tile count", tileCount >= 1 && tileCount <= MaxTilesetTileCount,
         "1 to " + std::to_string(MaxTilesetTileCount)},
        {4, "type", wordAt(header, 4) == TilesetTypeWord, std::to_string(TilesetTypeWord)},
    }};
    for (const Word &w : words) {
        if (!w.good) {
            return problem("Header word at offset " + std::to_string(w.offset) + " (" + w.name + ") is "
                               + std::to_string(wordAt(header, w.offset)) + ", expected " + w.expected,
                           tileCount);
        }
    }
    // The length the file had when it was opened decides; the records are then read with one byte
    // more, to see a file that changed meanwhile.
    const std::int64_t expected = tilesetFileSize(tileCount);
    QByteArray records;
    std::int64_t found = length;
    // For one tile, 3078 bytes are expected and 3073 asked for: a file that grew gives found =
    // 3079, one that shrank gives less than 3078, and both fail the check below.
    if (found == expected) {
        records = file.read(expected - TilesetHeaderSize + 1);
        found = TilesetHeaderSize + records.size();
    }
    if (found != expected) {
        return problem("File is " + std::to_string(found) + " bytes long, expected " + std::to_string(expected)
                           + " for " + std::to_string(tileCount) + (tileCount == 1 ? " tile" : " tiles"),
                       tileCount);
    }

    TilesetContents contents;
    contents.valid = true;
    contents.tileCount = tileCount;
    const int columns = tilesetSheetColumns(tileCount);
    contents.sheet = Raster(columns * TileSize, tilesetSheetRows(tileCount) * TileSize);
    contents.sheet.setFillColour(BlankColour);
    // Ten tiles make an 8 x 2 sheet, so six cells keep this colour.
    contents.sheet.fill(0, 0, contents.sheet.width(), contents.sheet.height());
    for (int t = 0; t < tileCount; ++t) {
        const char *in = records.constData() + std::size_t(t) * TilesetRecordSize;
        const int cellX = TileSize * (t % columns);
        const int cellY = TileSize * (t / columns);
        // x is the outer loop because a record stores whole columns, so `in` just runs forward. In
        // a 54-record set, t = 10 starts at pixel (32, 32).
        for (int x = 0; x < TileSize; ++x) {
            for (int y = 0; y < TileSize; ++y) {
                std::uint8_t *p = contents.sheet.scanLine(cellY + y) + std::size_t(cellX + x) * 3;
                *p++ = std::uint8_t(*in++);
                *p++ = std::uint8_t(*in++);
                *p = std::uint8_t(*in++);
            }
        }
    }
    return contents;
}

} // namespace tessaroll
