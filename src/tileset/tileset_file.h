#pragma once

#include "platform/raster.h"

#include <cstdint>
#include <string>

namespace tessaroll {

// The tk3 tileset: three little-endian words 20, 54, 1, then 54 records of 32 x 32 RGB pixels, each
// stored column by column. Record t holds sheet cell (t mod 9, t div 9).
inline constexpr std::uint16_t TilesetVersionWord = 20;
inline constexpr std::uint16_t TilesetTypeWord = 1;
inline constexpr int TilesetHeaderSize = 6;
inline constexpr int TilesetRecordSize = 32 * 32 * 3;   // 3072
inline constexpr std::int64_t TilesetFileSize = TilesetHeaderSize + 54 * TilesetRecordSize; // 165894

// Writes the 288 x 192 sheet as a tileset. The target is replaced only once every byte is on disk:
// on failure it is untouched and no temporary file is left. A link is followed (the file it names is
// replaced); a folder, device or pipe is refused, since replacing it would destroy the node itself.
// Throws PlatformError with "Cannot create file <path>" or "Stream write error".
void saveTileset(const Raster &sheet, const std::string &path);

// What a tileset file holds, or what is wrong with it: an expected outcome, not an exception.
struct TilesetContents {
    bool valid = false;
    std::string problem;   // when not valid: what is wrong (cannot open, header words, length)
    int tileCount = 0;     // the header's record count, when the header could be read
    Raster sheet;          // the 288 x 192 sheet, when valid
};

TilesetContents readTileset(const std::string &path);

} // namespace tessaroll
