/*
 * Gathers one board while its map is ported, then checks it as a whole. convertedTile,
 * animatedTile and composedTile turn a reference or drawn frames into a look-up index, which the
 * caller places with setTile. The frames of animations are noted in m_frames, as they count
 * towards the look-up limit too. finish then either moves the board out or rolls the shared
 * composed tiles back.
 */
#include "board_builder.h"

#include "tileset/board_file.h"

#include <unordered_set>

namespace tessaroll {

// Rolling back drops everything added after this mark, so two builders must not add to the same
// composed tiles at the same time. Both references must outlive the builder.
BoardBuilder::BoardBuilder(int width, int height, int layerCount, const ComposedTileNames &names,
                           ComposedTiles &composed)
    : m_board(width, height, layerCount), m_names(names), m_composed(composed), m_mark(composed.mark())
{
}

void BoardBuilder::setTile(int x, int y, int layer, int index)
{
    if (index != 0)
        m_board.setTile(x, y, layer, index);
}

int BoardBuilder::convertedTile(const std::string &reference)
{
    return m_board.lookUpIndex(reference);
}

int BoardBuilder::animatedTile(const std::string &reference, const std::vector<std::string> &frames)
{
    m_frames.insert(m_frames.end(), frames.begin(), frames.end());
    return m_board.lookUpIndex(reference);
}

int BoardBuilder::composedTile(const std::vector<Raster> &frames, FrameTiming timing)
{
    const std::optional<ComposedTile> tile = m_composed.add(frames, timing);
    if (!tile)
        return 0;
    m_composedUsed.insert(*tile);
    if (tile->kind == ComposedTile::Kind::Record)
        return m_board.lookUpIndex(m_names.composedRecord(tile->index));
    // A record may occur several times here, within an animation or across calls; the set in
    // loadedBoardProblem counts it once.
    for (const int record : m_composed.animations()[std::size_t(tile->index)].records)
        m_frames.push_back(m_names.composedRecord(record));
    return m_board.lookUpIndex(m_names.composedAnimation(tile->index));
}

std::string loadedBoardProblem(const Board &board, std::span<const std::string> frames)
{
    if (std::string problem = boardProblem(board); !problem.empty())
        return problem;
    // The entries the engine's look-up table holds once it has loaded the board: the board's own and
    // the frames of each animated tile a cell names.
    std::unordered_set<std::string> entries(board.lookUp().begin(), board.lookUp().end());
    // A frame that the board also names itself counts once: 3 entries and 4 distinct frames with
    // one in common make 6.
    entries.insert(frames.begin(), frames.end());
    if (entries.size() > std::size_t(MaxBoardLookUpEntries)) {
        return "the board needs " + std::to_string(entries.size())
               + " look-up entries with the frames of its animated tiles, more than the "
               + std::to_string(MaxBoardLookUpEntries) + " the engine can index";
    }
    return {};
}

FinishedBoard BoardBuilder::finish(std::span<const BlockedEdge> edges, int vectorLayer,
                                   std::optional<BoardStart> start)
{
    m_board.addVectors(blockedEdgeVectors(edges, vectorLayer));
    m_board.setStart(start);
    FinishedBoard finished;
    finished.problem = loadedBoardProblem(m_board, m_frames);
    if (finished.problem.empty())
        finished.board = std::move(m_board);
    else
        m_composed.rollBack(m_mark);
    return finished;
}

} // namespace tessaroll
