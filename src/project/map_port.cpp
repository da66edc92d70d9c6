/*
 * Turns a map into a board and words the report about it. portMvShapedMap does the work for both
 * portMvMap overloads: it checks the size, gathers the sheets and checks the tiles, and only when
 * no error is recorded lets BoardCells place each cell's tiles on a BoardBuilder, which then
 * finishes the board with the blocked edges and the start. The MapPort filled on the way carries
 * the problems and counts, from which portSummaryLine and portLeftOutLines make their text.
 * composedAnimatedTile stands apart and lists the frames of a composed animation.
 */
#include "map_port.h"

#include "convert/autotile_shapes.h"
#include "project/board_builder.h"
#include "project/cell_plan.h"
#include "project/map_cells.h"
#include "project/map_passage.h"
#include "project/tile_drawing.h"
#include "tileset/windows_1252.h"

#include <numeric>
#include <unordered_map>

namespace tessaroll {

namespace {

std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

// The tileset's sheets as the port draws from them, and the tiles of its plain ones; asked once.
struct MapSheets {
    TilesetSheets pictures;
    // By sheet slot. The count stays 0 for an autotile sheet and for a slot the tileset leaves
    // empty, so it means something only for a plain sheet in use.
    std::array<int, SheetSlotCount> plainCounts{};
};

MapSheets mapSheets(const Tileset &tileset, const ProjectSheets &sheets)
{
    MapSheets found;
    for (std::size_t slot = 0; slot < found.plainCounts.size(); ++slot) {
        if (!tileset.hasSheet(SheetSlot(slot)))
            continue;
        found.pictures.pictures[slot] = sheets.picture(SheetSlot(slot), tileset.sheetNames[slot]);
        if (autotileSheetKind(SheetSlot(slot)) == SheetKind::None)
            found.plainCounts[slot] = sheets.plainTileCount(SheetSlot(slot), tileset.sheetNames[slot]);
    }
    return found;
}

// The errors of tiles that draw from a sheet without a picture, and the warnings of plain tiles past
// their sheet's tiles; one line for each sheet.
void checkSheets(const MapData &map, const Tileset &tileset, const std::string &file, const MapSheets &sheets,
                 ProjectProblems &problems)
{
    // Both arrays are by sheet slot, so however many tiles share a bad sheet, they add up to one
    // line with their count.
    std::array<CountedCells, SheetSlotCount> missing{}, pastTheEnd{};
    for (int z = 0; z < MapTileLayers; ++z) {
        for (int y = 0; y < map.height; ++y) {
            for (int x = 0; x < map.width; ++x) {
                const TileRef tile = decodeTileId(map.at(x, y, z));
                // Tiles of another kind and tiles of an empty slot are left to checkMapTiles,
                // which runs before this; counting them here would report them twice.
                if ((tile.kind != TileKind::Plain && tile.kind != TileKind::Autotile) || !tileset.hasSheet(tile.slot))
                    continue;
                const std::size_t slot = std::size_t(tile.slot);
                // A sheet without a picture takes only the first branch, so its tiles are not also
                // called past the end. Indexes start at 0: in a sheet of 256 tiles, 255 is the
                // last that draws and 256 is past the end.
                if (!sheets.pictures.picture(tile.slot))
                    missing[slot].add(x, y, z);
                else if (tile.kind == TileKind::Plain && tile.index >= sheets.plainCounts[slot])
                    pastTheEnd[slot].add(x, y, z);
            }
        }
    }
    const std::string mapText = "map " + std::to_string(map.id) + ": ";
    for (std::size_t slot = 0; slot < missing.size(); ++slot) {
        const std::string sheet = "the " + std::string(SheetSlotNames[slot]) + " sheet "
                                  + quoted(tileset.sheetNames[slot]);
        if (const CountedCells &cells = missing[slot]; cells.count() > 0) {
            problems.error(file, mapText + countedText(cells.count(), "tile draws", "tiles draw") + " from " + sheet
                                     + ", which could not be taken in " + cells.firstText());
        }
        // This is a warning and not an error, so the map still gets its board; convertedIndex
        // gives such a tile the index 0.
        if (const CountedCells &cells = pastTheEnd[slot]; cells.count() > 0) {
            problems.warning(file, mapText + countedText(cells.count(), "tile is", "tiles are") + " past the "
                                       + std::to_string(sheets.plainCounts[slot]) + " tiles of " + sheet
                                       + (cells.count() == 1 ? " and draws" : " and draw") + " nothing "
                                       + cells.firstText());
        }
    }
}

// Makes the board's cells: each tile's and each composed base's look-up index is found once.
class BoardCells {
public:
    BoardCells(const Tileset &tileset, const MapSheets &sheets, const ProjectTileNames &names, BoardBuilder &board)
        : m_tileset(tileset), m_sheets(sheets.pictures), m_plainCounts(sheets.plainCounts), m_names(names),
          m_board(board)
    {
        // The array starts at -1 and not at 0, because 0 is itself an answer: convertedIndex
        // returns it for a tile that draws nothing.
        m_tiles.fill(-1);
    }

    void place(const MapData &map, int x, int y)
    {
        // The plan decides what goes where: a composed base, if there is one, goes on layer 1, and
        // the other tiles go on the layers they name. Only the first tileCount entries of
        // plan.tiles are read.
        const CellPlan plan = planCell(map, m_tileset, x, y);
        if (plan.base)
            m_board.setTile(x, y, 1, baseIndex(*plan.base));
        for (int i = 0; i < plan.tileCount; ++i) {
            const PlannedTile &tile = plan.tiles[std::size_t(i)];
            m_board.setTile(x, y, tile.layer, tileIndex(tile));
        }
    }

private:
    int baseIndex(const CellBase &base)
    {
        // try_emplace looks the key up once and tells whether it is new, so the frames are drawn
        // for the first cell with this base and later cells reuse the index. Nothing between here
        // and the return changes m_bases, so `found` stays valid while the frames are made.
        const auto [found, added] = m_bases.try_emplace(base.key(), 0);
        if (added) {
            // The base repeats only when both of its parts do. Periods of 1 and 3 need 3 frames, 2
            // and 3 would need 6, and 1 and 1 need a single one.
            const int period = std::lcm(animationPeriod(base.lower), animationPeriod(base.upper));
            std::vector<Raster> frames;
            for (int step = 0; step < period; ++step)
                frames.push_back(drawCellBase(base, m_tileset, m_sheets, step));
            found->second = m_board.composedTile(frames);
        }
        return found->second;
    }

    int tileIndex(const PlannedTile &planned)
    {
        // The tile id is the array index itself, so it must be from 0 to TileIdMax - 1. The first
        // plan for an id settles its index for the whole map, so whether a tile is composed has to
        // depend on its id and not on the cell it stands in.
        int &index = m_tiles[std::size_t(planned.tileId)];
        if (index < 0)
            index = planned.composed ? composedTileIndex(planned.tileId) : convertedIndex(planned.tileId);
        return index;
    }

    int composedTileIndex(int tileId)
    {
        // Each step is drawn on a fresh blank cell, so nothing of the frame before shows through.
        // A tile with a period of 1 gives one frame.
        std::vector<Raster> frames;
        for (int step = 0; step < animationPeriod(tileId); ++step) {
            Raster cell = blankCell(m_sheets.tileSize);
            drawTile(cell, m_sheets, m_tileset, tileId, step);
            frames.push_back(std::move(cell));
        }
        return m_board.composedTile(frames);
    }

    // The converted tile that shows the tile as the editor draws it.
    int convertedIndex(int tileId)
    {
        const TileRef tile = decodeTileId(tileId);
        const std::string &sheet = m_tileset.sheetNames[std::size_t(tile.slot)];
        if (tile.kind == TileKind::Plain) {
            // checkSheets has already warned of this tile. Returning before a name is made keeps
            // the board from naming a tile that its sheet does not have.
            if (tile.index >= m_plainCounts[std::size_t(tile.slot)])
                return 0;
            return m_board.convertedTile(m_names.plainTile(tile.slot, sheet, tile.index));
        }
        const std::optional<AutotilePlace> place = autotilePlace(tile.slot, tile.index);
        const std::optional<int> variant = shapeToVariant(tile.piece, tile.shape);
        // All three conditions are tested before either optional is read below. A tile without a
        // place or without a variant for its shape gets 0.
        if (tile.kind != TileKind::Autotile || !place || !variant)
            return 0;
        if (!place->animation)
            return m_board.convertedTile(m_names.autotileVariant(tile.slot, sheet, place->firstSet, *variant));
        // The sets of an animation lie one after another: a firstSet of 4 and a frameCount of 3
        // give the frames of sets 4, 5 and 6, all in the same variant.
        const AnimationGroup group{place->firstSet, place->frameCount};
        std::vector<std::string> frames;
        for (int set = group.firstSet; set < group.firstSet + group.frameCount; ++set)
            frames.push_back(m_names.autotileVariant(tile.slot, sheet, set, *variant));
        return m_board.animatedTile(m_names.animatedVariant(tile.slot, sheet, group, *variant), frames);
    }

    // The references borrow objects that must outlive this one. m_sheets and m_plainCounts are two
    // parts of the same MapSheets, so their slots match.
    const Tileset &m_tileset;
    const TilesetSheets &m_sheets;
    const std::array<int, SheetSlotCount> &m_plainCounts;
    const ProjectTileNames &m_names;
    BoardBuilder &m_board;
    std::array<int, TileIdMax> m_tiles{};                  // by tile id; -1 until found
    std::unordered_map<std::uint64_t, int> m_bases;        // by CellBase::key
};

// The port of a map in MV/MZ's shape, with the edges its game blocks, found once its cells are known
// to be good.
template <typename BlockedEdgesOf>
MapPort portMvShapedMap(const MapData &map, const Tileset &tileset, const SystemData &system,
                        const std::string &mapFile, const ProjectSheets &sheets, const ProjectTileNames &names,
                        ComposedTiles &composed, BlockedEdgesOf blockedEdgesOf)
{
    MapPort port;
    port.mapId = map.id;
    port.width = map.width;
    port.height = map.height;
    port.eventCount = map.eventCount;
    port.tileEventCount = map.tileEventCount;
    port.parallaxName = map.parallaxName;
    port.loop = map.loop;
    const std::string mapText = "map " + std::to_string(map.id) + ": ";
    // A map without cells is turned away before the sheets are asked for and before a board is
    // made. The facts copied above stay in the port for the report.
    if (map.width < 1 || map.height < 1) {
        port.problems.error(mapFile, mapText + "its " + std::to_string(map.width) + " x " + std::to_string(map.height)
                                         + " tiles make no board, which needs a cell each way");
        return port;
    }
    const MapSheets drawnFrom = mapSheets(tileset, sheets);
    checkMapTiles(map, tileset, mapFile, port.problems);
    checkSheets(map, tileset, mapFile, drawnFrom, port.problems);
    // Both checks run before this test, so one port can report the errors of both. Returning here,
    // before a BoardCells exists, means that a map with bad tiles has added nothing to `composed`.
    if (port.problems.hasErrors())
        return port;

    port.tally = tallyMap(map, tileset);
    port.starLayers = starLayerCount(map, tileset);
    // The number of star layers must be known before the builder is made, since the board's layer
    // count is given here: 4 base layers and 1 star layer make 5.
    BoardBuilder board(map.width, map.height, BaseBoardLayers + port.starLayers, names, composed);
    BoardCells cells(tileset, drawnFrom, names, board);
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x)
            cells.place(map, x, y);
    port.composedTiles = board.composedCount();

    const std::vector<BlockedEdge> edges = blockedEdgesOf();
    port.blockedEdges = edges.size();
    // Stays empty on each map but the one the game starts on.
    std::optional<BoardStart> start;
    if (system.startMapId == map.id)
        start = BoardStart{system.startX, system.startY, PlayerLayer};
    FinishedBoard finished = board.finish(edges, PlayerLayer, start);
    // finish gives either a board or the text of a problem, which becomes an error under the map's
    // name.
    if (!finished.board) {
        port.problems.error(mapFile, mapText + finished.problem);
        return port;
    }
    port.board = std::move(finished.board);
    return port;
}

} // namespace

MapPort portMvMap(const MapData &map, const Tileset &tileset, const SystemData &system, const std::string &mapFile,
                  const ProjectSheets &sheets, const ProjectTileNames &names, ComposedTiles &composed)
{
    // The lambda captures by reference, which holds because portMvShapedMap calls it before it
    // returns and does not keep it.
    return portMvShapedMap(map, tileset, system, mapFile, sheets, names, composed,
                           [&] { return blockedEdges(map, tileset); });
}

MapPort portMvMap(const MapData &map, const Tileset &tileset, const SystemData &system, const std::string &mapFile,
                  const ProjectSheets &sheets, const ProjectTileNames &names, ComposedTiles &composed,
                  std::span<const BlockedEdge> blocked)
{
    // The given edges are copied as they are, in their order, without a check against the map's
    // size; the caller answers for them.
    return portMvShapedMap(map, tileset, system, mapFile, sheets, names, composed, [&] {
        return std::vector<BlockedEdge>(blocked.begin(), blocked.end());
    });
}

std::string portSummaryLine(const std::string &boardFile, const std::string &mapName, const MapPort &port)
{
    const std::string layers = port.starLayers == 0 ? std::to_string(port.baseLayers) + " layers"
                                                    : std::to_string(port.baseLayers) + " + "
                                                          + std::to_string(port.starLayers) + " layers";
    return boardFile + ": " + mapName + ", " + std::to_string(port.width) + " x " + std::to_string(port.height) + ", "
           + layers + ", " + countedText(std::int64_t(port.blockedEdges), "blocked edge", "blocked edges") + ", "
           + countedText(port.composedTiles, "composed tile", "composed tiles");
}

std::vector<std::string> portLeftOutLines(const std::string &boardFile, const MapPort &port)
{
    std::vector<std::string> lines;
    // Each text passed in must end with its own verb, as only the file's name and the closing
    // words are added: `the fog "Mist" is` becomes `Map001.brd: the fog "Mist" is not carried
    // over`.
    auto leftOut = [&](const std::string &what) { lines.push_back(boardFile + ": " + what + " not carried over"); };
    const MapTally &tally = port.tally;
    if (port.eventCount > 0) {
        std::string events = countedText(port.eventCount, "event is", "events are");
        // The verb has to move behind the bracket, so the text is built anew: 5 events, 2 of them
        // tiles, read "5 events (2 of them drawn as tiles) are".
        if (port.tileEventCount > 0)
            events = countedText(port.eventCount, "event", "events") + " (" + std::to_string(port.tileEventCount)
                     + " of them drawn as tiles) " + (port.eventCount == 1 ? "is" : "are");
        leftOut(events);
    }
    // The verb follows the number of distinct regions and not that of the cells: one region on 30
    // cells takes "is".
    if (tally.regionCells > 0)
        leftOut(countedText(tally.regionCount, "region", "regions") + " on "
                + countedText(tally.regionCells, "cell", "cells") + (tally.regionCount == 1 ? " is" : " are"));
    if (!port.parallaxName.empty())
        leftOut("the parallax " + quoted(port.parallaxName) + " is");
    if (!port.panoramaName.empty())
        leftOut("the panorama " + quoted(port.panoramaName) + " is");
    if (!port.fogName.empty())
        leftOut("the fog " + quoted(port.fogName) + " is");
    const struct {
        std::int64_t cells;
        const char *what;
    } flagged[] = {
        {tally.ladders, "ladders"},           {tally.bushes, "bushes"},
        {tally.counters, "counters"},         {tally.damageFloors, "damage floors"},
        {tally.terrainTagged, "terrain tags"},
    };
    for (const auto &[cells, what] : flagged)
        if (cells > 0)
            leftOut(std::string(what) + " on " + countedText(cells, "cell", "cells") + " are");
    // These phrases are singular and take "is", where those of the table above take "are", so the
    // two tables cannot share a loop as they stand. A count of 0 gives no line in either.
    const struct {
        std::int64_t cells;
        const char *what;
    } vehicles[] = {
        {tally.boatPassable, "the boat's passage"},
        {tally.shipPassable, "the ship's passage"},
        {tally.airshipLandable, "the airship's landing"},
    };
    for (const auto &[cells, what] : vehicles)
        if (cells > 0)
            leftOut(std::string(what) + " on " + countedText(cells, "cell", "cells") + " is");
    if (port.loop != MapLoop::None) {
        // "vertical" is what remains once None, Both and Horizontal are ruled out, so a value
        // added to MapLoop would be reported as vertical until it gets a case here.
        const char *how = port.loop == MapLoop::Both         ? "horizontal and vertical"
                          : port.loop == MapLoop::Horizontal ? "horizontal"
                                                             : "vertical";
        leftOut(std::string("the map's ") + how + " looping is");
    }
    return lines;
}

AnimatedTile composedAnimatedTile(const ComposedAnimation &animation, const ComposedTileNames &names)
{
    AnimatedTile tile;
    tile.speed = animation.speed;
    // The references keep the order of the records, which is the order of the frames.
    for (const int record : animation.records)
        tile.references.push_back(toWindows1252(names.composedRecord(record)).bytes);
    return tile;
}

} // namespace tessaroll
