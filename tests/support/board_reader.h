#pragma once

// A reader of RPG Toolkit 3.1 boards (version 2.4), written from the engine's reader (tagBoard::open
// in trans3's common/board.cpp) for the tests to check written boards with: it shares nothing with
// the library's writer. Where the engine would read on past a fault, it stops with the offset.

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessaroll::test {

struct ReadBoardPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const ReadBoardPoint &) const = default;
};

struct ReadBoardVector {
    std::vector<ReadBoardPoint> points;
    int attributes = 0;
    int closed = 0;          // as stored; the engine closes any nonzero
    int layer = 0;
    int type = 0;
    std::string handle;
};

// Every field of the file as stored. Strings are the file's bytes, without their 0 byte.
struct ReadBoard {
    std::string magic;
    int majorVersion = 0;
    int minorVersion = 0;
    int width = 0;
    int height = 0;
    int layerCount = 0;
    int coordinateType = 0;
    std::vector<std::string> lookUp;        // entries 0 to the last index, entry 0 among them
    std::vector<int> cells;                 // layer by layer from 1, row by row, as the engine fills them
    // How the cells were stored: the length of each run (a negative word and an index) and the count
    // of cells stored one word each.
    std::vector<int> runLengths;
    int singleCells = 0;
    int shadingLastIndex = 0;
    int shadedUpToLayer = 0;
    std::vector<std::array<int, 3>> shades; // one per cell of the shading layer, row by row
    int shadeRecords = 0;
    int lightsLastIndex = 0;
    std::vector<ReadBoardVector> vectors;
    int programsLastIndex = 0;
    int spritesLastIndex = 0;
    int imagesLastIndex = 0;
    std::vector<std::string> threads;
    std::vector<std::string> constants;
    std::vector<std::string> layerTitles;   // the layer count + 1 of them
    std::vector<std::string> links;         // north, south, east, west
    std::string backgroundImage;
    std::int32_t backgroundType = 0;
    std::int32_t backgroundColour = 0;
    std::string backgroundMusic;
    std::string entryProgram;
    std::string battleBackground;
    int battleSkill = 0;
    int battlesAllowed = 0;
    int savingDisabled = 0;
    std::array<int, 3> ambient{};
    int startX = 0;
    int startY = 0;
    int startLayer = 0;

    // The look-up index of cell (x, y) of a layer, x and y from 0, the layer from 1.
    int cell(int x, int y, int layer) const { return cells[std::size_t(((layer - 1) * height + y) * width + x)]; }
};

struct BoardReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a whole board; throws BoardReadError naming the offset where the bytes end early, where a
// count, run or version is one the engine cannot read, or where bytes are left over. Lights,
// programs, sprites and images, which the tests' boards never hold, are refused.
ReadBoard readBoard(std::span<const std::uint8_t> bytes);

} // namespace tessaroll::test
