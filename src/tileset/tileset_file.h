#pragma once

#include "platform/raster/raster.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tessaroll {

class InputFile;

// The tk3 tileset: three little-endian words 20, the tile count, 1, then that many records of
// 32 x 32 RGB pixels, each stored column by column. A set's tileset holds 54: record t is sheet cell
// (t mod 9, t div 9).
inline constexpr std::uint16_t TilesetVersionWord = 20;
inline constexpr std::uint16_t TilesetTypeWord = 1;
inline constexpr int TilesetHeaderSize = 6;
inline constexpr int TilesetRecordSize = 32 * 32 * 3;   // 3072
inline constexpr int MaxTilesetTileCount = 32767;
inline constexpr std::int64_t TilesetFileSize = TilesetHeaderSize + 54 * TilesetRecordSize; // 165894

// The length of a tileset of `tileCount` tiles.
constexpr std::int64_t tilesetFileSize(int tileCount)
{
    return TilesetHeaderSize + std::int64_t(tileCount) * TilesetRecordSize;
}

// A whole tileset file, as it is written in one call; encoding sizes it to the file's length.
using TilesetBytes = std::vector<std::uint8_t>;

// Lays the 288 x 192 sheet out as a tileset file of its 54 cells.
void encodeTileset(const Raster &sheet, TilesetBytes &bytes);

// Lays out a tileset of the given tiles in order, each a 32 x 32 raster, with the same records as
// encodeTileset. Throws std::invalid_argument for no tiles, more than 32767, or a tile of another size.
void encodeTiles(std::span<const Raster> tiles, TilesetBytes &bytes);

// How a tileset of `count` records is drawn: a 54-record set as its 9 x 6 sheet, any other count 8
// tiles to a row, record t in cell (t mod columns, t div columns).
constexpr int tilesetSheetColumns(int count) { return count == 54 ? 9 : 8; }
constexpr int tilesetSheetRows(int count)
{
    return (count + tilesetSheetColumns(count) - 1) / tilesetSheetColumns(count);
}

// What a tileset file holds, or what is wrong with it: an expected outcome, not an exception.
struct TilesetContents {
    bool valid = false;
    std::string problem;   // when not valid: what is wrong (cannot open, header words, length)
    int tileCount = 0;     // the header's record count, when the header could be read
    Raster sheet;          // when valid: the records drawn as tilesetSheetColumns says, blank cells left
                           // BlankColour (a 54-record set gives the 288 x 192 sheet)
};

// Reads a tileset of any count from 1 to 32767 whose length is exactly that of its records; a file
// that cannot be opened (missing, not a regular file) gives the problem "Cannot open file <path>
// (<reason>)".
TilesetContents readTileset(const std::string &path);
TilesetContents readTileset(InputFile &file);

} // namespace tessaroll
