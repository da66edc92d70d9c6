/*
 * Keeps a board's cells in one flat array of look-up indices, beside a table of the distinct names
 * they stand for. Access to a cell goes through cellAt, which checks the position and turns it
 * into an offset. Names become indices through lookUpIndex, and since entries are never removed,
 * an index stored in a cell stays good.
 */
#include "board.h"

#include <stdexcept>

namespace tessaroll {

namespace {

void checkLayerCount(int layerCount)
{
    if (layerCount < 1)
        throw std::invalid_argument("a board has at least one layer, not " + std::to_string(layerCount));
}

} // namespace

Board::Board(int width, int height, int layerCount)
    : width_(width), height_(height), layerCount_(layerCount)
{
    if (width < 1 || height < 1) {
        throw std::invalid_argument("a board is at least 1 x 1 cells, not " + std::to_string(width) + " x "
                                    + std::to_string(height));
    }
    checkLayerCount(layerCount);
    tiles_.assign(std::size_t(width) * std::size_t(height) * std::size_t(layerCount), 0);
}

void Board::setLayerCount(int layerCount)
{
    checkLayerCount(layerCount);
    layerCount_ = layerCount;
    // Layers lie whole, one after another, so changing the count moves no kept cell: resize only
    // cuts or zero-fills the end.
    tiles_.resize(std::size_t(width_) * std::size_t(height_) * std::size_t(layerCount), 0);
}

int Board::lookUpIndex(const std::string &reference)
{
    // The candidate index is one past the current size, as 0 means no tile; a known name keeps its
    // old index.
    const auto [found, added] = indexOf_.try_emplace(reference, int(lookUp_.size()) + 1);
    if (added)
        lookUp_.push_back(reference);
    return found->second;
}

std::size_t Board::cellAt(int x, int y, int layer) const
{
    if (x < 0 || x >= width_ || y < 0 || y >= height_ || layer < 1 || layer > layerCount_) {
        throw std::out_of_range("cell (" + std::to_string(x) + ", " + std::to_string(y) + ") on layer "
                                + std::to_string(layer) + " is outside the board of " + std::to_string(width_)
                                + " x " + std::to_string(height_) + " cells and " + std::to_string(layerCount_)
                                + " layers");
    }
    // On a 4 x 3 board, cell (1, 2) of layer 2 is at (1 * 3 + 2) * 4 + 1 = 21.
    return (std::size_t(layer - 1) * std::size_t(height_) + std::size_t(y)) * std::size_t(width_) + std::size_t(x);
}

int Board::tile(int x, int y, int layer) const
{
    return tiles_[cellAt(x, y, layer)];
}

void Board::setTile(int x, int y, int layer, int index)
{
    const std::size_t cell = cellAt(x, y, layer);
    if (index < 0 || std::size_t(index) > lookUp_.size()) {
        throw std::out_of_range("look-up index " + std::to_string(index) + " is neither 0 nor one of the table's "
                                + std::to_string(lookUp_.size()) + " entries");
    }
    tiles_[cell] = index;
}

void Board::setTile(int x, int y, int layer, const std::string &reference)
{
    cellAt(x, y, layer);   // a cell outside adds no entry
    setTile(x, y, layer, lookUpIndex(reference));
}

void Board::addVectors(const std::vector<BoardVector> &vectors)
{
    vectors_.insert(vectors_.end(), vectors.begin(), vectors.end());
}

} // namespace tessaroll
