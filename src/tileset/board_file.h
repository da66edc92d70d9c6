#pragma once

#include "tileset/board.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessaroll {

// The RPG Toolkit 3.1 board file (.brd), version 2.4, as the engine's tagBoard::open
// (vc/trans3/common/board.cpp) and the editor's openBoard (vb/tkCommon/modules/CommonBoard.bas) read
// it: little-endian 16-bit words, 32-bit words for pixel positions, strings as Windows-1252 bytes
// ended by a 0 byte. In order: "RPGTLKIT BOARD", the version words 2 and 4, the width, height, layer
// count and the 2D co-ordinate type 0; the look-up table; the cells as runs; one shading layer of no
// shade; no lights; the vectors; no programs, sprites or images; one empty thread and constant; the
// layer titles (one more than the layers) and the four links, all empty; no background, colour 0, no
// music, entry program or battle background, battles and saving settings 0, no ambient effect; the
// player's start in pixels and its layer. board_file.cpp lists every field.
inline constexpr std::uint16_t BoardMajorVersion = 2;
inline constexpr std::uint16_t BoardMinorVersion = 4;

// The bounds of the engine's 16-bit fields. Look-up indices are 16-bit and a negative value starts a
// run, so a table holds entries 1 to 32767; sides, layers, vector counts and start pixels are 16-bit
// too (a count is written as its last index, so up to 32768 vectors of up to 32768 points).
inline constexpr int MaxBoardLookUpEntries = 32767;
inline constexpr int MaxBoardSide = 32767;          // the width, height and layer count
inline constexpr int MaxBoardVectors = 32768;
inline constexpr int MaxBoardVectorPoints = 32768;
// A run covers at most this many cells (the editor's limit; the engine cannot negate -32768).
inline constexpr int MaxBoardRun = 32767;

using BoardBytes = std::vector<std::uint8_t>;

// What keeps the engine from reading the board as it stands, in one sentence naming the first such
// thing: a side or layer count beyond the file's, more than 32767 look-up entries, an entry that is
// not a tileset record or an animated tile the engine can open, a vector of too few points or on a
// layer the board lacks, too many vectors or points, a start outside the board or beyond 16-bit
// pixels. Empty when there is none.
std::string boardProblem(const Board &board);

// The board file's bytes. Throws std::invalid_argument with boardProblem's sentence when it names
// one: the engine could not read such a file as it was meant.
//
// The engine adds the frames of every animated tile that a cell names to the table when it loads the
// board (those not in it already), into the same 16-bit indices: a table near the bound leaves them
// no room, which the caller, who knows the frames, may check.
BoardBytes encodeBoard(const Board &board);

} // namespace tessaroll
