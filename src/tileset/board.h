#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessaroll {

// An RPG Toolkit 3.1 board of square tiles, as the engine (trans3) holds one: a grid of cells in
// layers, each cell naming its tile through the board's look-up table, the vectors that stop the
// player, and where the player starts. Cells count from (0, 0) at the top left; layers count from 1
// at the bottom, as the board editor numbers them and as vectors and the start name them.
inline constexpr int BoardTileSize = 32;   // pixels, both ways: the engine's 2D boards

// A point of a vector, in pixels from the top-left corner of the board.
struct BoardPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const BoardPoint &) const = default;
};

// What a vector does to a sprite that meets it: the engine's TT_SOLID stops it.
enum class BoardVectorType : std::int16_t { Solid = 1 };

// A line through its points, or the polygon they outline when closed; the points of a closed vector
// do not repeat the first one at the end (the engine adds it when it closes the vector).
struct BoardVector {
    int layer = 1;
    BoardVectorType type = BoardVectorType::Solid;
    std::vector<BoardPoint> points;
    bool closed = false;
    bool operator==(const BoardVector &) const = default;
};

// The cell and layer the player starts on.
struct BoardStart {
    int x = 0;
    int y = 0;
    int layer = 1;
    bool operator==(const BoardStart &) const = default;
};

class Board {
public:
    // A board of that many cells and layers, every cell empty (look-up index 0). Throws
    // std::invalid_argument for a width, height or layer count below 1.
    Board(int width, int height, int layerCount);

    int width() const { return width_; }
    int height() const { return height_; }
    int layerCount() const { return layerCount_; }

    // Adds empty layers on top, or takes layers off the top; the cells of the layers kept stay.
    // Throws std::invalid_argument for a count below 1.
    void setLayerCount(int layerCount);

    // The look-up table: entry i names what look-up index i draws, a tileset's record
    // "<tileset file name>.tst<n>" (n counts from 1) or an animated tile "<file name>.tan", each a file
    // name in the project's Tiles folder, as the program names the file (UTF-8). Index 0 draws no tile
    // and has no entry: lookUp()[i - 1] is entry i. Entries are kept in the order they were added,
    // whether a cell still names them or not.
    const std::vector<std::string> &lookUp() const { return lookUp_; }
    // The index of the entry of that exact name, added at the end of the table when there is none.
    int lookUpIndex(const std::string &reference);

    // The look-up index of a cell on a layer. Throws std::out_of_range outside the board.
    int tile(int x, int y, int layer) const;
    // Throws std::out_of_range outside the board, or for an index that is neither 0 nor an entry's.
    void setTile(int x, int y, int layer, int index);
    void setTile(int x, int y, int layer, const std::string &reference);

    const std::vector<BoardVector> &vectors() const { return vectors_; }
    void addVector(BoardVector vector) { vectors_.push_back(std::move(vector)); }
    void addVectors(const std::vector<BoardVector> &vectors);

    // Where the player starts when this is the game's first board; none leaves the file's start unset.
    const std::optional<BoardStart> &start() const { return start_; }
    void setStart(std::optional<BoardStart> start) { start_ = start; }

private:
    std::size_t cellAt(int x, int y, int layer) const;

    int width_;
    int height_;
    int layerCount_;
    std::vector<std::string> lookUp_;
    std::unordered_map<std::string, int> indexOf_;
    // The cells layer by layer from layer 1, each layer row by row from the top: the file's order.
    std::vector<std::int32_t> tiles_;
    std::vector<BoardVector> vectors_;
    std::optional<BoardStart> start_;
};

} // namespace tessaroll
