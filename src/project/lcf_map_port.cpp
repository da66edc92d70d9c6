/*
 * Builds one board from a map, its chipset and the chipset's picture. portLcfMap first fills the
 * report and collects problems from the sizes, the chipset, the cell ids and the picture, and goes
 * on to build only when there are none. LcfBoardCells then turns each tile id into a look-up index
 * through the BoardBuilder, which places the tiles and finally receives the blocked edges and the
 * start. The checks have to come first, because the building loop dereferences the decoded tiles
 * and the picture without testing them again.
 */
#include "lcf_map_port.h"

#include "project/board_builder.h"
#include "project/lcf_files.h"
#include "project/lcf_passage.h"
#include "project/lcf_reader.h"
#include "project/lcf_tile_drawing.h"
#include "tileset/board_vectors.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace tessaroll {

namespace {

// The tile of a cell's id, from its layer's decoding.
std::optional<LcfTile> decoded(int id, bool upper)
{
    return upper ? decodeUpperTile(id) : decodeLowerTile(id);
}

// The errors of cells whose id names no tile of their layer.
void checkCells(const LcfMap &map, int mapId, const std::string &file, ProjectProblems &problems)
{
    CellProblems cells(problems, file, mapId);
    for (int layer = 0; layer < 2; ++layer) {
        const bool upper = layer == 1;
        for (int y = 0; y < map.height; ++y) {
            for (int x = 0; x < map.width; ++x) {
                const int id = upper ? map.upperTile(x, y) : map.lowerTile(x, y);
                // The loop carries on after a bad cell, so that one run reports the bad ids of
                // both layers.
                if (!decoded(id, upper))
                    cells.error(x, y, layer, "tile id " + std::to_string(id) + " names no "
                                                 + (upper ? "upper" : "lower") + " tile");
            }
        }
    }
    cells.finish();
}

// Makes the board's tiles: each tile id's look-up index is found once.
class LcfBoardCells {
public:
    // The chipset, picture, names and board are held by reference and must outlive this object;
    // the playback is worked out once here and kept by value.
    LcfBoardCells(const LcfChipset &chipset, const Raster &picture, const LcfTileNames &names, BoardBuilder &board)
        : m_chipset(chipset), m_picture(picture), m_playback(lcfWaterPlayback(chipset)), m_names(names),
          m_board(board)
    {
    }

    // The look-up index of the tile: 0 for one that draws nothing.
    int index(int id, const LcfTile &tile)
    {
        // The id is entered with index 0 before the tile is examined, so a tile that draws nothing
        // is remembered as well and its pixels are not tested again. One table serves both layers,
        // hence an id must not stand for different tiles in the two.
        const auto [found, added] = m_indices.try_emplace(id, 0);
        if (added && lcfTileDrawsSomething(m_picture, tile))
            found->second = find(tile);
        return found->second;
    }

private:
    // Converted tiles are referred to by name, animated ones by their name and those of their
    // frames; a picture is composed only for shores and for the autotile shape that no record
    // holds.
    int find(const LcfTile &tile)
    {
        switch (tile.kind) {
        case LcfTileKind::Water:
            // Quarters of 0 mean that no corner shows a shore, and such a water can use the
            // converted sets.
            return tile.quarters == 0 ? waterIndex(tile) : shoreIndex(tile);
        case LcfTileKind::AnimatedTile: {
            std::vector<std::string> frames;
            for (int frame = 0; frame < LcfAnimatedTileFrames; ++frame)
                frames.push_back(m_names.animatedTileFrame(m_chipset, tile.index, frame));
            return m_board.animatedTile(m_names.animatedTile(m_chipset, tile.index), frames);
        }
        case LcfTileKind::GroundAutotile: {
            // Several shapes are not told apart by the name but by this variant number, which is
            // also the record looked for in the set's tileset.
            const int variant = autotileVariant(tile.shape);
            // The autotile's own top-left tile is in no record: the conversion leaves record 53 of a
            // set's tileset blank.
            if (variant == AutotileTopLeftTile)
                return m_board.composedTile({enlarge2x(drawLcfTile(m_picture, tile))});
            const int set = GroundAutotileSets[std::size_t(tile.index)];
            return m_board.convertedTile(m_names.autotileVariant(m_chipset, set, variant));
        }
        case LcfTileKind::LowerTile:
            return m_board.convertedTile(m_names.lowerTile(m_chipset, tile.index));
        case LcfTileKind::UpperTile:
            return m_board.convertedTile(m_names.upperTile(m_chipset, tile.index));
        }
        // Reached only by a kind outside the enumeration; 0 is the index that places nothing.
        return 0;
    }

    // A water without a shore: its variant's animated tile, which plays the variant of its sets.
    int waterIndex(const LcfTile &tile)
    {
        const AnimationGroup &group = WaterGroups[std::size_t(tile.index)];
        const int variant = autotileVariant(tile.shape);
        std::vector<std::string> frames;
        // Each set of the group is one frame, and the same variant is taken from every one. A
        // group with firstSet 4 and frameCount 3 would give the frames of sets 4, 5 and 6.
        for (int set = group.firstSet; set < group.firstSet + group.frameCount; ++set)
            frames.push_back(m_names.autotileVariant(m_chipset, set, variant));
        return m_board.animatedTile(m_names.waterVariant(m_chipset, group, variant), frames);
    }

    // A shore, composed frame by frame in the order and for the time the waters play theirs.
    int shoreIndex(const LcfTile &tile)
    {
        std::vector<Raster> frames;
        // The repeat is already spent here, in the list of frames, which is why the timing below
        // carries 1 in its place. Passing m_playback.repeat there again would count it twice and
        // put the shores out of step with the waters.
        for (const int frame : playOrder({0, LcfWaterFrames}, m_playback.cycle, m_playback.repeat))
            frames.push_back(enlarge2x(drawLcfTile(m_picture, tile, frame)));
        return m_board.composedTile(frames, FrameTiming{m_playback.speed, 1});
    }

    const LcfChipset &m_chipset;
    const Raster &m_picture;
    const Playback m_playback;
    const LcfTileNames &m_names;
    BoardBuilder &m_board;
    std::unordered_map<int, int> m_indices;   // by tile id
};

MapLoop loopOf(LcfScrollType scroll)
{
    switch (scroll) {
    case LcfScrollType::Vertical:
        return MapLoop::Vertical;
    case LcfScrollType::Horizontal:
        return MapLoop::Horizontal;
    case LcfScrollType::Both:
        return MapLoop::Both;
    case LcfScrollType::None:
        break;
    }
    // Also the answer for a value outside the enumeration, so an unknown scroll type makes a map
    // that does not loop.
    return MapLoop::None;
}

// What the map's layers and chipset give that the board does not need to be made: the report's.
void describe(int mapId, const LcfMap &map, MapPort &port)
{
    // Filled in before any check, so a map that ends without a board still has its size, events
    // and looping in the report.
    port.mapId = mapId;
    port.width = map.width;
    port.height = map.height;
    port.baseLayers = LcfBaseBoardLayers;
    port.eventCount = map.eventCount;
    if (map.parallax.shown)
        port.parallaxName = lcfTextForDisplay(map.parallax.name);
    port.loop = loopOf(map.scroll);
}

std::int64_t counterCells(const LcfMap &map, const LcfChipset &chipset)
{
    // Counts cells, not different tiles: one counter tile used in five cells adds five. An id that
    // does not decode is left out before its passage entry is looked up.
    return std::count_if(map.upperLayer.begin(), map.upperLayer.end(), [&](std::uint16_t id) {
        const std::optional<LcfTile> tile = decodeUpperTile(id);
        return tile && (chipset.upperPassage[std::size_t(passageEntry(*tile))] & PassCounter) != 0;
    });
}

} // namespace

std::string lcfBoardFileName(int id)
{
    char name[32];
    // Four digits are the least, not the most: 3 gives "Map0003.brd" and 12345 gives
    // "Map12345.brd". The longest int still fits the buffer.
    std::snprintf(name, sizeof name, "Map%04d.brd", id);
    return name;
}

Playback lcfWaterPlayback(const LcfChipset &chipset)
{
    const FrameTiming timing = frameTiming(chipset.waterFrameMilliseconds());
    // The order is cycle, speed, repeat. A water step of 400 ms gives speed 5 and repeat 2, one of
    // 200 ms the same speed and repeat 1.
    return {chipset.waterCycle(), timing.speed, timing.repeat};
}

MapPort portLcfMap(int mapId, const LcfMap &map, const LcfDatabase &database, const LcfStart &start,
                   const std::string &mapFile, const LcfChipsetSheets &sheets, const LcfTileNames &names,
                   ComposedTiles &composed)
{
    MapPort port;
    describe(mapId, map, port);
    const std::string mapText = "map " + std::to_string(mapId) + ": ";
    // This has to precede the multiplication below, where a negative size would turn into a huge
    // unsigned one.
    if (map.width < 1 || map.height < 1) {
        port.problems.error(mapFile, mapText + "its " + std::to_string(map.width) + " x " + std::to_string(map.height)
                                         + " tiles make no board, which needs a cell each way");
        return port;
    }
    const std::size_t cells = std::size_t(map.width) * std::size_t(map.height);
    // Every later access by x + y * width relies on this equality, so a mismatch returns at once
    // instead of being collected with the other problems.
    if (map.lowerLayer.size() != cells || map.upperLayer.size() != cells) {
        port.problems.error(mapFile, mapText + "its lower layer holds " + std::to_string(map.lowerLayer.size())
                                         + " ids and its upper layer " + std::to_string(map.upperLayer.size())
                                         + ", not the " + std::to_string(cells) + " of its "
                                         + std::to_string(map.width) + " x " + std::to_string(map.height) + " cells");
        return port;
    }
    // Null after the try block means that the map's chipset was not found. The function does not
    // return yet, so that the cells are still checked and both sorts of problem appear together.
    const LcfChipset *chipset = nullptr;
    try {
        chipset = &mapChipset(database, map, mapFile, std::string(LcfDatabaseFileName));
    } catch (const LcfError &error) {
        port.problems.error(error.file(), mapText + error.text());
    }
    checkCells(map, mapId, mapFile, port.problems);
    if (!chipset)
        return port;

    const LcfChipsetSheet &sheet = sheets.sheet(*chipset);
    const Raster *picture = sheet.chipset();
    if (!picture) {
        port.problems.error(sheet.file, mapText + sheet.problem);
    } else if (picture->width() != LcfChipsetWidth || picture->height() != LcfChipsetHeight) {
        port.problems.error(sheet.file, mapText + "the chipset taken in for chipset " + std::to_string(chipset->id)
                                            + " is " + std::to_string(picture->width()) + " x "
                                            + std::to_string(picture->height()) + " pixels; a chipset is "
                                            + std::to_string(LcfChipsetWidth) + " x "
                                            + std::to_string(LcfChipsetHeight));
    }
    // The gate between checking and building. Past it the picture exists in the right size and
    // each id decodes, and nothing has touched the composed tiles before it.
    if (port.problems.hasErrors())
        return port;

    // Room for 2 + 2 = 4 layers, the highest that boardLayers gives; the count is lowered once the
    // layers in use are known.
    BoardBuilder board(map.width, map.height, LcfBaseBoardLayers + LcfStarLayerOffset, names, composed);
    LcfBoardCells tiles(*chipset, *picture, names, board);
    const LcfBoardLayers layers = boardLayers(map, *chipset);
    // Starts at the base layers, so that a map without starred tiles, or without any visible tile,
    // keeps both of them.
    int topLayer = LcfBaseBoardLayers;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            const std::size_t i = std::size_t(x + y * map.width);
            for (const bool upper : {false, true}) {
                const int id = upper ? map.upperLayer[i] : map.lowerLayer[i];
                // The dereference holds because checkCells found no undecodable id in either
                // layer.
                const int index = tiles.index(id, *decoded(id, upper));
                // Skipped before topLayer is raised: a starred tile that draws nothing adds no
                // layer to the board.
                if (index == 0)
                    continue;
                const int layer = upper ? layers.upper[i] : layers.lower[i];
                board.setTile(x, y, layer, index);
                topLayer = std::max(topLayer, layer);
            }
        }
    }
    // If the highest tile lies on layer 3, the board keeps 3 layers and the report counts 3 - 2 =
    // 1 star layer.
    board.setLayerCount(topLayer);
    port.starLayers = topLayer - LcfBaseBoardLayers;
    port.composedTiles = board.composedCount();
    port.tally.counters = counterCells(map, *chipset);

    const std::vector<BlockedEdge> edges = blockedEdges(map, *chipset);
    port.blockedEdges = edges.size();
    std::optional<BoardStart> boardStart;
    // Only the map that the start names gets a start position; for the others it stays empty.
    if (start.mapId == mapId)
        boardStart = BoardStart{start.x, start.y, LcfPlayerLayer};
    FinishedBoard finished = board.finish(edges, LcfPlayerLayer, boardStart);
    // finish() can still refuse the board; port.board then stays empty, which tells the caller
    // that the map failed.
    if (!finished.board) {
        port.problems.error(mapFile, mapText + finished.problem);
        return port;
    }
    port.board = std::move(finished.board);
    return port;
}

} // namespace tessaroll
