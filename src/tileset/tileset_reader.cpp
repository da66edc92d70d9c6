/*
 * Reads a tileset file back into a sheet, reporting bad content as a problem text in the result
 * instead of throwing. The path overload opens the file and passes it to the InputFile overload,
 * which checks the header words, then the total length, and only then unpacks pixels. The
 * unpacking loops can therefore run without bounds checks of their own.
 */
#include "tileset_file.h"

#include "tile_sheet.h"

#include "platform/error_text.h"
#include "platform/input_file.h"
#include "platform/platform_error.h"

#include <array>

namespace tessaroll {

namespace {

std::uint16_t wordAt(const QByteArray &bytes, int offset)
{
    // The low byte comes first. Casting each char to unsigned stops a byte of 0x80 or more from
    // being sign-extended into the other half.
    return std::uint16_t(std::uint8_t(bytes[offset]) | (std::uint8_t(bytes[offset + 1]) << 8));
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
        // The handler also covers a PlatformError thrown while the opened file is read; a direct
        // caller of the InputFile overload gets that one as an exception.
        return problem(errorText(std::current_exception(), withSystemReason()));
    }
}

TilesetContents readTileset(InputFile &file)
{
    // Never more than one byte past a whole tileset, so a huge file costs nothing.
    const QByteArray bytes = file.read(TilesetFileSize + 1);
    // The read is capped, so size() gives the true length of an oversized file. When size()
    // reports less than was read, the bytes read count instead.
    const std::int64_t length = file.size() > bytes.size() ? file.size() : bytes.size();
    if (bytes.size() < TilesetHeaderSize) {
        return problem("File is " + std::to_string(length) + " bytes long, shorter than the "
                       + std::to_string(TilesetHeaderSize) + "-byte tileset header");
    }

    struct Word {
        int offset;
        const char *name;
        std::uint16_t expected;
    };
    constexpr std::array<Word, 3> header{{
        {0, "version", TilesetVersionWord},
        {2, "tile count", std::uint16_t(TilesetTileCount)},
        {4, "type", TilesetTypeWord},
    }};
    // Taken before the loop so that a wrong version word is still reported together with the tile
    // count.
    const int tileCount = wordAt(bytes, 2);
    for (const Word &w : header) {
        const std::uint16_t found = wordAt(bytes, w.offset);
        if (found != w.expected) {
            return problem("Header word at offset " + std::to_string(w.offset) + " (" + w.name + ") is "
                               + std::to_string(found) + ", expected " + std::to_string(w.expected),
                           tileCount);
        }
    }
    if (length != TilesetFileSize) {
        return problem("File is " + std::to_string(length) + " bytes long, expected "
                           + std::to_string(TilesetFileSize) + " for 54 tiles",
                       tileCount);
    }

    TilesetContents contents;
    contents.valid = true;
    contents.tileCount = tileCount;
    contents.sheet = newTileSheet();
    for (int t = 0; t < TilesetTileCount; ++t) {
        const char *in = bytes.constData() + TilesetHeaderSize + std::size_t(t) * TilesetRecordSize;
        const int cellX = TileSize * (t % SheetColumns);
        const int cellY = TileSize * (t / SheetColumns);
        for (int x = 0; x < TileSize; ++x) {
            for (int y = 0; y < TileSize; ++y) {
                // The input runs down each column while the sheet is stored by rows, so every
                // pixel needs its own row lookup. Record 10 has its top-left at (32, 32).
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
