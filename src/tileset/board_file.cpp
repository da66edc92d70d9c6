#include "board_file.h"

#include "animated_tile.h"
#include "windows_1252.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string_view>

// The fields in the order tagBoard::open (vc/trans3/common/board.cpp, its 3.1 branch for minor
// version 4) reads them; "word" is a little-endian 16-bit signed integer, "long" a 32-bit one, a
// string its bytes and a 0 byte. A "last index" is a count less one, so -1 means none.
//
//   string   "RPGTLKIT BOARD"      (its 0 byte at offset 14 tells the engine this is no 2.0 board)
//   word     major version 2       (the editor refuses any other; the engine does not look)
//   word     minor version 4       (0 and 1 are refused, 2 and 3 are the tile-type boards)
//   word     width, height, layer count, co-ordinate type (0: 2D, 32 x 32 pixels a tile)
//   word     the look-up table's last index n, then n + 1 strings: entry 0 is empty, entry i names
//            what index i draws ("<tileset>.tst<tile>" or "<file>.tan" in the Tiles folder)
//   words    the cells, layer 1 first, each layer row by row from the top, each row left to right:
//            an index >= 0 is one cell; a negative word -c and an index are c cells of that index,
//            running on over the ends of rows and layers
//   word     the shading layers' last index (0: one layer), then for each:
//     long     the highest layer it shades (1), then runs of
//     words    cell count, red, green, blue: count > 1 cells of the shade (a run wraps rows but
//              ends at the layer's end), else one cell
//   word     the lights' last index (-1)
//   word     the vectors' last index, then for each:
//     word     its points' last index, then longs x, y of each point in board pixels
//     word     attributes (0), closed (nonzero closes it), layer, type (1: solid)
//     string   handle (empty)
//   word     the programs', sprites' and images' last indices (-1 each)
//   word     the threads' last index, then that many strings + 1: the editor writes 0 and one empty
//            name for a board without threads, and reads no fewer, so do we; the same for constants
//   strings  layer titles 0 to the layer count (all empty), the links north, south, east, west
//   string   background image (empty), long its drawing type (0), long background colour (0)
//   strings  background music, entry program, battle background (all empty)
//   words    battle skill, battles allowed, saving disabled, ambient red, green, blue (all 0)
//   words    the player's start x, y in pixels and its layer (the engine takes 0 as unset)

namespace tessaroll {

namespace {

constexpr std::string_view Magic = "RPGTLKIT BOARD";
constexpr std::int16_t CoordinatesTwoD = 0;     // TILE_NORMAL in vc/tkCommon/board/coords.h
constexpr std::int32_t ShadedUpToLayer = 1;     // the editor's default for its one shading layer

// The player's base point in a cell, from its top-left corner: BASE_POINT_X and _Y in
// vc/tkCommon/board/coords.h, where the editor's start tool and the engine's upgrade of older boards
// (coords::tileToPixel with the base point) put the start. The engine places the player's base
// point at the start pixel.
constexpr int StartOffsetX = 16;
constexpr int StartOffsetY = 31;

class FileBytes {
public:
    void word(int value) { append(std::uint32_t(std::int16_t(value)), 2); }
    void longWord(std::int32_t value) { append(std::uint32_t(value), 4); }
    void string(std::string_view text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    void emptyStrings(int count)
    {
        bytes.insert(bytes.end(), std::size_t(count), 0);
    }
    BoardBytes bytes;

private:
    void append(std::uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(std::uint8_t(value >> (8 * i)));
    }
};

bool endsWithTan(std::string_view name)
{
    constexpr std::string_view Tan = ".tan";
    if (name.size() <= Tan.size())
        return false;
    const std::string_view end = name.substr(name.size() - Tan.size());
    return std::equal(end.begin(), end.end(), Tan.begin(), [](char a, char b) { return (a | 0x20) == b; });
}

// Why the engine cannot open an entry; empty when it can. A ".tan" entry is an animated tile by the
// extension after its last dot (tagBoard::open); any other is split at its first dot into a tileset
// and a tile number (util::getTileNum in vc/tkCommon/tkGfx/CUtil.h), as splitReference does.
std::string entryProblem(const std::string &entry)
{
    if (entry.find('\0') != std::string::npos)
        return "it holds a 0 byte";
    if (endsWithTan(entry)) {
        if (entry.find_first_of("/\\:") != std::string::npos)
            return "it names a folder; an entry is a file name in the Tiles folder";
        return {};
    }
    const TileReference split = splitReference(entry);
    if (!split.valid)
        return split.problem;
    if (split.tileNumber < 1)
        return "tiles count from 1";
    return {};
}

std::string sideProblem(const char *what, int value)
{
    if (value <= MaxBoardSide)
        return {};
    return std::string("the board's ") + what + " " + std::to_string(value) + " is more than the file's "
           + std::to_string(MaxBoardSide);
}

std::string startProblem(const Board &board)
{
    const BoardStart &start = *board.start();
    if (start.x < 0 || start.x >= board.width() || start.y < 0 || start.y >= board.height() || start.layer < 1
        || start.layer > board.layerCount()) {
        return "the start, cell (" + std::to_string(start.x) + ", " + std::to_string(start.y) + ") on layer "
               + std::to_string(start.layer) + ", is outside the board";
    }
    constexpr int Limit = std::numeric_limits<std::int16_t>::max();
    if (std::int64_t(start.x) * BoardTileSize + StartOffsetX > Limit
        || std::int64_t(start.y) * BoardTileSize + StartOffsetY > Limit) {
        return "the start, cell (" + std::to_string(start.x) + ", " + std::to_string(start.y)
               + "), lies beyond the 16-bit pixels the file holds it in";
    }
    return {};
}

std::string vectorProblem(const Board &board, std::size_t number, const BoardVector &vector)
{
    const std::string name = "vector " + std::to_string(number + 1);
    if (vector.layer < 1 || vector.layer > board.layerCount()) {
        return name + " is on layer " + std::to_string(vector.layer) + ", which the board of "
               + std::to_string(board.layerCount()) + " layers lacks";
    }
    const std::size_t least = vector.closed ? 3 : 2;
    if (vector.points.size() < least) {
        return name + " has " + std::to_string(vector.points.size()) + " points; "
               + (vector.closed ? "a closed" : "an open") + " vector needs at least " + std::to_string(least);
    }
    if (vector.points.size() > std::size_t(MaxBoardVectorPoints)) {
        return name + " has " + std::to_string(vector.points.size()) + " points, more than the file's "
               + std::to_string(MaxBoardVectorPoints);
    }
    return {};
}

// The cells in the file's order as runs: equal neighbours of two or more as one run (as the editor's
// boardFindConsecutiveTiles finds them), up to MaxBoardRun cells each.
void writeCells(FileBytes &file, const Board &board)
{
    const int width = board.width();
    const int height = board.height();
    int previous = 0;
    int run = 0;
    const auto flush = [&] {
        if (run > 1)
            file.word(-run);
        if (run > 0)
            file.word(previous);
        run = 0;
    };
    for (int layer = 1; layer <= board.layerCount(); ++layer) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int index = board.tile(x, y, layer);
                if (run > 0 && (index != previous || run == MaxBoardRun))
                    flush();
                previous = index;
                ++run;
            }
        }
    }
    flush();
}

// One shading layer, all of it no shade (0, 0, 0), in runs as long as the file allows.
void writeShading(FileBytes &file, const Board &board)
{
    file.word(0);
    file.longWord(ShadedUpToLayer);
    std::int64_t cells = std::int64_t(board.width()) * board.height();
    while (cells > 0) {
        const int count = int(std::min<std::int64_t>(cells, MaxBoardRun));
        file.word(count);
        file.word(0);
        file.word(0);
        file.word(0);
        cells -= count;
    }
}

void writeVectors(FileBytes &file, const Board &board)
{
    file.word(int(board.vectors().size()) - 1);
    for (const BoardVector &vector : board.vectors()) {
        file.word(int(vector.points.size()) - 1);
        for (const BoardPoint &point : vector.points) {
            file.longWord(point.x);
            file.longWord(point.y);
        }
        file.word(0);                          // attributes
        file.word(vector.closed ? 1 : 0);      // the Java editor takes only 1 for closed
        file.word(vector.layer);
        file.word(int(vector.type));
        file.string("");                       // handle
    }
}

void writeTail(FileBytes &file, const Board &board)
{
    file.word(-1);            // programs
    file.word(-1);            // sprites
    file.word(-1);            // images
    file.word(0);             // threads: one empty name
    file.string("");
    file.word(0);             // constants: one empty constant
    file.string("");
    file.emptyStrings(board.layerCount() + 1);   // layer titles
    file.emptyStrings(4);                        // links
    file.string("");          // background image
    file.longWord(0);         // its drawing type
    file.longWord(0);         // background colour
    file.emptyStrings(3);     // music, entry program, battle background
    for (int i = 0; i < 6; ++i)
        file.word(0);         // battle skill, battles, saving disabled, ambient red, green, blue
    if (const std::optional<BoardStart> &start = board.start()) {
        file.word(start->x * BoardTileSize + StartOffsetX);
        file.word(start->y * BoardTileSize + StartOffsetY);
        file.word(start->layer);
    } else {
        file.word(0);
        file.word(0);
        file.word(0);
    }
}

} // namespace

std::string boardProblem(const Board &board)
{
    for (const auto &[what, value] : {std::pair{"width", board.width()}, std::pair{"height", board.height()},
                                      std::pair{"layer count", board.layerCount()}}) {
        if (std::string problem = sideProblem(what, value); !problem.empty())
            return problem;
    }
    const std::vector<std::string> &lookUp = board.lookUp();
    if (lookUp.size() > std::size_t(MaxBoardLookUpEntries)) {
        return "the board needs " + std::to_string(lookUp.size()) + " look-up entries, more than the "
               + std::to_string(MaxBoardLookUpEntries) + " the engine can index";
    }
    for (std::size_t i = 0; i < lookUp.size(); ++i) {
        if (const std::string problem = entryProblem(lookUp[i]); !problem.empty())
            return "look-up entry " + std::to_string(i + 1) + " \"" + lookUp[i] + "\" cannot be opened: " + problem;
    }
    if (board.vectors().size() > std::size_t(MaxBoardVectors)) {
        return "the board has " + std::to_string(board.vectors().size()) + " vectors, more than the file's "
               + std::to_string(MaxBoardVectors);
    }
    for (std::size_t i = 0; i < board.vectors().size(); ++i) {
        if (std::string problem = vectorProblem(board, i, board.vectors()[i]); !problem.empty())
            return problem;
    }
    if (board.start())
        return startProblem(board);
    return {};
}

BoardBytes encodeBoard(const Board &board)
{
    if (const std::string problem = boardProblem(board); !problem.empty())
        throw std::invalid_argument(problem);

    FileBytes file;
    file.string(Magic);
    file.word(BoardMajorVersion);
    file.word(BoardMinorVersion);
    file.word(board.width());
    file.word(board.height());
    file.word(board.layerCount());
    file.word(CoordinatesTwoD);

    file.word(int(board.lookUp().size()));
    file.string("");
    for (const std::string &entry : board.lookUp())
        file.string(toWindows1252(entry).bytes);

    writeCells(file, board);
    writeShading(file, board);
    file.word(-1);            // lights
    writeVectors(file, board);
    writeTail(file, board);
    return std::move(file.bytes);
}

} // namespace tessaroll
