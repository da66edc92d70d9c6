#pragma once

// A board in the making for the port of one map, of any generation: the look-up entries its cells
// name (converted tiles by their references, animated tiles with the frames that the engine adds to
// the look-up table when it loads the board, composed tiles added to the project's composed tiles),
// and at the end its vectors, its start and the check that the engine can load it.

#include "convert/animation.h"
#include "platform/raster/raster.h"
#include "project/composed_tiles.h"
#include "project/project_tile_names.h"
#include "tileset/board.h"
#include "tileset/board_vectors.h"

#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace tessaroll {

// The board, or why the engine could not load it.
struct FinishedBoard {
    std::optional<Board> board;
    std::string problem;
};

// Why the engine could not load the board in one sentence, or nothing: boardProblem's, or a look-up
// table that the engine would take past MaxBoardLookUpEntries when it adds the frames of the board's
// animated tiles to it (`frames`, the references they play, in any order, repeats allowed).
std::string loadedBoardProblem(const Board &board, std::span<const std::string> frames);

class BoardBuilder {
public:
    // An empty board; what the board adds to `composed` from now on is taken back when it cannot be
    // made. Throws std::invalid_argument as Board does.
    BoardBuilder(int width, int height, int layerCount, const ComposedTileNames &names, ComposedTiles &composed);

    // Sets a cell's layer (from 1) to a look-up index; 0 leaves it as it is.
    void setTile(int x, int y, int layer, int index);
    // Makes the board `layerCount` layers high, as Board::setLayerCount does.
    void setLayerCount(int layerCount) { m_board.setLayerCount(layerCount); }

    // The look-up index of a converted tile.
    int convertedTile(const std::string &reference);
    // The look-up index of a converted animated tile, which plays `frames`.
    int animatedTile(const std::string &reference, const std::vector<std::string> &frames);
    // The look-up index of what `frames` show, one per step of the editor's animation, composed as
    // ComposedTiles::add composes them; 0 when they draw nothing.
    int composedTile(const std::vector<Raster> &frames, FrameTiming timing = MvStepTiming);

    // The distinct composed tiles (records or animations) the board names.
    int composedCount() const { return int(m_composedUsed.size()); }

    // Adds a solid vector on `vectorLayer` along every run of `edges` and the start, and gives the
    // board when the engine can load it: its sides, entries, vectors and start within the file's
    // bounds (boardProblem), and its look-up table, with the frames of its animated tiles, within
    // MaxBoardLookUpEntries. Otherwise no board, the problem, and the composed tiles as they were
    // before this board. Call it once.
    FinishedBoard finish(std::span<const BlockedEdge> edges, int vectorLayer, std::optional<BoardStart> start);

private:
    Board m_board;
    const ComposedTileNames &m_names;
    ComposedTiles &m_composed;
    ComposedTiles::Mark m_mark;
    std::set<ComposedTile> m_composedUsed;
    std::vector<std::string> m_frames;   // of the animated tiles named
};

} // namespace tessaroll
