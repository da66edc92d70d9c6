/*
 * Turns one XP map into a board in two stages: checks that only read and report, then building
 * that relies on what they ruled out. portXpMap finds the tileset, checks the size of the data,
 * collects the pictures once and runs checkTiles and checkPictures. With no errors, it sizes the
 * board by aboveLayerCount and lets XpBoardCells fill it cell by cell, on the layers planXpCell
 * chooses. The plan, the tally and the layer count share isDrawn, so they agree on what is drawn.
 * Solid edges and the player's start go in when the board is finished.
 */
#include "xp_map_port.h"

#include "convert/plain_sheets.h"
#include "project/board_builder.h"
#include "project/rgss_passage.h"
#include "project/rgss_project.h"
#include "project/tile_drawing.h"
#include "project/xp_tile_id.h"
#include "tileset/board.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace tessaroll {

namespace {

constexpr int XpMapLayers = 3;
constexpr int XpAutotileCount = 7;
// Priorities 0 to 5 are drawn, 0 under characters and 1 to 5 over them; a tile of 6 or more gets a
// warning and no place on the board.
constexpr int MostDrawnPriority = 5;
constexpr int XpSetWidth = 96;
constexpr std::uint16_t BushFlag = 0x40;
constexpr std::uint16_t CounterFlag = 0x80;

std::string mapText(int mapId)
{
    return "map " + std::to_string(mapId) + ": ";
}

std::string pictureFile(std::string_view folder, const std::string &name)
{
    return std::string(folder) + "/" + name;
}

// The tileset's pictures as the port draws from them, asked once.
struct XpPictures {
    // Borrowed from the XpSheets, which must outlive this struct; null means the tileset names no
    // picture or the sheets have none.
    const Raster *tileset = nullptr;
    int tilesetTiles = 0;   // of a picture of a tileset picture's size
    std::array<const Raster *, XpAutotileCount> autotiles{};
    // Empty both where there is no picture and where its size makes no autotile, so a form implies
    // a picture to read.
    std::array<std::optional<XpAutotileForm>, XpAutotileCount> forms{};
};

// Entry a of both arrays belongs to autotile name a. An unnamed slot stays null without asking the
// sheets; checkTiles reports the tiles that use it.
XpPictures xpPictures(const XpTileset &tileset, const XpSheets &sheets)
{
    XpPictures pictures;
    if (!tileset.tilesetName.empty()) {
        pictures.tileset = sheets.tilesetPicture(tileset.tilesetName);
        if (pictures.tileset)
            pictures.tilesetTiles = xpTilesetTileCount(pictures.tileset->width(), pictures.tileset->height());
    }
    for (std::size_t a = 0; a < pictures.autotiles.size(); ++a) {
        if (tileset.autotileNames[a].empty())
            continue;
        pictures.autotiles[a] = sheets.autotilePicture(tileset.autotileNames[a]);
        if (pictures.autotiles[a])
            pictures.forms[a] = xpAutotileForm(pictures.autotiles[a]->width(), pictures.autotiles[a]->height());
    }
    return pictures;
}

int priorityOf(const XpTileset &tileset, int tileId)
{
    return tileset.priorities.atOr(tileId, 0, 0, 0);
}

// Ids below XpAutotileFirstId are empty cells, so they are never placed, whatever priority the
// table gives them.
bool isDrawn(const XpTileset &tileset, int tileId)
{
    return tileId >= XpAutotileFirstId && priorityOf(tileset, tileId) <= MostDrawnPriority;
}

bool isAboveCharacters(const XpTileset &tileset, int tileId)
{
    return isDrawn(tileset, tileId) && priorityOf(tileset, tileId) > 0;
}

// The errors of tiles the tileset does not hold (xpMissingTiles), one for each cell.
void checkTiles(const RgssMap &map, int mapId, const XpTileset &tileset, const std::string &file,
                ProjectProblems &problems)
{
    CellProblems cells(problems, file, mapId);
    const std::string tilesetText = "tileset " + std::to_string(tileset.id) + " (" + tileset.name + ")";
    for (const MissingXpTile &missing : xpMissingTiles(map, tileset)) {
        const std::string id = "tile id " + std::to_string(missing.tileId);
        if (missing.autotile) {
            cells.error(missing.x, missing.y, missing.layer,
                        id + " is on autotile " + std::to_string(decodeXpTile(missing.tileId).autotile + 1) + ", which "
                            + tilesetText + " leaves without a picture");
        } else {
            cells.error(missing.x, missing.y, missing.layer,
                        id + " is past the ids of " + tilesetText + ", which end at "
                            + std::to_string(tileset.passages.xSize - 1));
        }
    }
    cells.finish();
}

// The errors of tiles that draw from a picture that could not be taken in or is of the wrong size,
// and the warnings of tiles that draw nothing; one line for each picture and each.
void checkPictures(const RgssMap &map, int mapId, const XpTileset &tileset, const std::string &file,
                   const XpPictures &pictures, ProjectProblems &problems)
{
    // Index 0 the tileset picture, 1 to 7 the autotiles.
    std::array<CountedCells, 1 + XpAutotileCount> missing{}, misshapen{};
    CountedCells pastTheEnd, undrawn;
    for (int z = 0; z < XpMapLayers; ++z) {
        for (int y = 0; y < map.height; ++y) {
            for (int x = 0; x < map.width; ++x) {
                const int tileId = map.tileAt(x, y, z);
                const XpTile tile = decodeXpTile(tileId);
                // Ids past the passages table are already errors from checkTiles and would only be
                // reported twice.
                if (tile.kind == XpTile::Kind::Empty || tileId >= tileset.passages.xSize)
                    continue;
                // Priority is tested before the pictures, so a tile of priority 6 from a missing
                // picture gives a warning and no error: nothing of that picture is needed for it.
                if (priorityOf(tileset, tileId) > MostDrawnPriority) {
                    undrawn.add(x, y, z);
                } else if (tile.kind == XpTile::Kind::Tileset) {
                    // Each case depends on the one before: the size can be judged only once there
                    // is a picture, and the tile number only once the size is right. A picture of
                    // 800 tiles holds 0 to 799, so tile 800 is past the end.
                    if (!pictures.tileset)
                        missing[0].add(x, y, z);
                    else if (pictures.tilesetTiles == 0)
                        misshapen[0].add(x, y, z);
                    else if (tile.tile >= pictures.tilesetTiles)
                        pastTheEnd.add(x, y, z);
                } else if (const std::size_t a = std::size_t(tile.autotile); !tileset.autotileNames[a].empty()) {
                    // The condition above leaves out an unnamed autotile because checkTiles
                    // already reports it.
                    if (!pictures.autotiles[a])
                        missing[1 + a].add(x, y, z);
                    else if (!pictures.forms[a])
                        misshapen[1 + a].add(x, y, z);
                }
            }
        }
    }
    const std::string text = mapText(mapId);
    for (std::size_t i = 0; i < missing.size(); ++i) {
        const bool isTileset = i == 0;
        const std::string picture = isTileset ? pictureFile(RgssTilesetFolder, tileset.tilesetName)
                                              : pictureFile(RgssAutotileFolder, tileset.autotileNames[i - 1]);
        const std::string drawFrom = " from " + picture;
        if (const CountedCells &cells = missing[i]; cells.count() > 0) {
            problems.error(file, text + countedText(cells.count(), "tile draws", "tiles draw") + drawFrom
                                     + ", which could not be taken in " + cells.firstText());
        }
        if (const CountedCells &cells = misshapen[i]; cells.count() > 0) {
            // Cells are counted as misshapen only after the picture was found, so the pointer is
            // not null here.
            const Raster &shown = isTileset ? *pictures.tileset : *pictures.autotiles[i - 1];
            const std::string size = std::to_string(shown.width()) + " x " + std::to_string(shown.height());
            const std::string rule = isTileset ? "a tileset picture is 256 wide and a multiple of 32 high, up to "
                                                     + std::to_string(TallestTilesetSheet)
                                               : "an autotile is 96 x 128, or frames of that size side by side, "
                                                 "or a single tile 32 high and a multiple of 32 wide";
            problems.error(file, text + countedText(cells.count(), "tile draws", "tiles draw") + drawFrom
                                     + ", which is " + size + ": " + rule + " " + cells.firstText());
        }
    }
    if (pastTheEnd.count() > 0) {
        problems.warning(file, text + countedText(pastTheEnd.count(), "tile is", "tiles are") + " past the "
                                   + std::to_string(pictures.tilesetTiles) + " tiles of "
                                   + pictureFile(RgssTilesetFolder, tileset.tilesetName)
                                   + (pastTheEnd.count() == 1 ? " and draws" : " and draw") + " nothing "
                                   + pastTheEnd.firstText());
    }
    if (undrawn.count() > 0) {
        problems.warning(file, text + countedText(undrawn.count(), "tile has", "tiles have")
                                   + " a priority above 5, which the game draws nowhere, and "
                                   + (undrawn.count() == 1 ? "draws" : "draw") + " nothing " + undrawn.firstText());
    }
}

// A tile of a cell on its board layer.
struct PlacedTile {
    int layer = 0;   // 1 to 6
    int tileId = 0;
};

// The drawn tiles of one cell, at most one from each map layer, so three entries are enough;
// entries from count on keep layer 0 and must not be placed.
struct XpCellPlan {
    std::array<PlacedTile, XpMapLayers> tiles{};   // the first count
    int count = 0;
};

// The cell's drawn tiles on their board layers: those of priority 0 on their own layer; those above
// characters on the layers 3 above theirs, given out in the order XP draws them, by priority and then
// by layer.
XpCellPlan planXpCell(const RgssMap &map, const XpTileset &tileset, int x, int y)
{
    XpCellPlan plan;
    struct Above {
        int priority, z, tileId;
    };
    // above and aboveLayers are filled side by side in layer order, but only above is sorted
    // afterwards, which hands the lowest of the layers to the tile drawn first. With priority 2 on
    // map layer 1 and priority 1 on map layer 3, the layers are 4 and 6; after sorting, the tile
    // of map layer 3 takes 4 and that of map layer 1 takes 6.
    std::array<Above, XpMapLayers> above{};
    std::array<int, XpMapLayers> aboveLayers{};
    int aboveCount = 0;
    for (int z = 0; z < XpMapLayers; ++z) {
        const int tileId = map.tileAt(x, y, z);
        if (!isDrawn(tileset, tileId))
            continue;
        if (const int priority = priorityOf(tileset, tileId); priority > 0) {
            aboveLayers[std::size_t(aboveCount)] = z + 1 + XpAboveLayerOffset;
            above[std::size_t(aboveCount++)] = {priority, z, tileId};
        } else {
            plan.tiles[std::size_t(plan.count++)] = {z + 1, tileId};
        }
    }
    // The sort must be stable: tiles of equal priority keep their layer order, which is the order
    // XP draws them in.
    std::stable_sort(above.begin(), above.begin() + aboveCount,
                     [](const Above &a, const Above &b) { return a.priority < b.priority; });
    for (int i = 0; i < aboveCount; ++i)
        plan.tiles[std::size_t(plan.count++)] = {aboveLayers[std::size_t(i)], above[std::size_t(i)].tileId};
    return plan;
}

// The layers above the base ones that the map's board needs: those of the highest map layer that
// holds a tile above characters.
int aboveLayerCount(const RgssMap &map, const XpTileset &tileset)
{
    // Searching from the top layer down lets the first hit decide. If map layer 2 is the highest
    // with a tile above characters, the result is 2, so the board gets 5 layers and that tile's
    // layer, 2 + 3 = 5, is the last.
    for (int z = XpMapLayers - 1; z >= 0; --z)
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x)
                if (isAboveCharacters(tileset, map.tileAt(x, y, z)))
                    return z + 1;
    return 0;
}

// Bushes, counters and terrain tags are counted by cell, tiles above characters and lone autotiles
// by tile: a cell with the bush flag on two layers adds 1 to bushes, while one with two tiles
// above characters adds 2 to starTiles.
MapTally tallyXpMap(const RgssMap &map, const XpTileset &tileset)
{
    MapTally tally;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            bool bush = false, counter = false, tagged = false;
            for (int z = 0; z < XpMapLayers; ++z) {
                const int tileId = map.tileAt(x, y, z);
                const std::uint16_t passage = tileset.passages.atOr(tileId, 0, 0, 0);
                bush = bush || (passage & BushFlag) != 0;
                counter = counter || (passage & CounterFlag) != 0;
                tagged = tagged || tileset.terrainTags.atOr(tileId, 0, 0, 0) > 0;
                tally.starTiles += isAboveCharacters(tileset, tileId) ? 1 : 0;
                const XpTile tile = decodeXpTile(tileId);
                const bool lone = tile.kind == XpTile::Kind::Autotile && tile.shape == XpShapeWithoutVariant;
                tally.loneAutotiles += lone ? 1 : 0;
            }
            tally.bushes += bush ? 1 : 0;
            tally.counters += counter ? 1 : 0;
            tally.terrainTagged += tagged ? 1 : 0;
        }
    }
    return tally;
}

// Makes the board's cells: each tile id's look-up index is found once.
class XpBoardCells {
public:
    // Keeps references only, so the tileset, pictures, names and board must outlive this object.
    // The map must have passed its checks first, since findIndex opens the autotile forms without
    // testing them.
    XpBoardCells(const XpTileset &tileset, const XpPictures &pictures, const XpTileNames &names, BoardBuilder &board)
        : m_tileset(tileset), m_pictures(pictures), m_names(names), m_board(board)
    {
    }

    void place(const RgssMap &map, int x, int y)
    {
        const XpCellPlan plan = planXpCell(map, m_tileset, x, y);
        for (int i = 0; i < plan.count; ++i) {
            const PlacedTile &tile = plan.tiles[std::size_t(i)];
            m_board.setTile(x, y, tile.layer, tileIndex(tile.tileId));
        }
    }

private:
    int tileIndex(int tileId)
    {
        // try_emplace inserts a 0 only for an id not seen yet, so names are looked up and pictures
        // composed once for each id. An index of 0 is remembered like any other.
        const auto [found, added] = m_tiles.try_emplace(tileId, 0);
        if (added)
            found->second = findIndex(decodeXpTile(tileId));
        return found->second;
    }

    int findIndex(const XpTile &tile)
    {
        if (tile.kind == XpTile::Kind::Tileset) {
            // checkPictures has warned of such a tile, and index 0 makes it draw nothing.
            if (tile.tile >= m_pictures.tilesetTiles)
                return 0;
            return m_board.convertedTile(m_names.tilesetTile(m_tileset.tilesetName, tile.tile));
        }
        const std::size_t a = std::size_t(tile.autotile);
        // A drawn autotile has its form here: checkPictures makes a missing or misshapen picture
        // an error, checkTiles does so for an unnamed one, and portXpMap stops on errors.
        const XpAutotileForm form = *m_pictures.forms[a];
        const std::string &name = m_tileset.autotileNames[a];
        const int variant = xpShapeVariant(tile.shape);
        // Neither case has a converted tile to name: the converter has no layout for a single
        // tile, and a negative variant marks a shape that no variant shows.
        if (form.kind == XpAutotileForm::Kind::SingleTile || variant < 0)
            return composedIndex(*m_pictures.autotiles[a], form);
        // With one frame there is nothing to animate, so the variant is named directly, as frame 0
        // of 1.
        if (form.frames == 1)
            return m_board.convertedTile(m_names.autotileVariant(name, 1, 0, variant));
        std::vector<std::string> frames;
        for (int frame = 0; frame < form.frames; ++frame)
            frames.push_back(m_names.autotileVariant(name, form.frames, frame, variant));
        const AnimationGroup group{0, form.frames};
        return m_board.animatedTile(m_names.animatedAutotileVariant(name, group, variant), frames);
    }

    // What XP draws of the autotile where no variant shows it, at each of its frames: the top-left
    // tile of each frame of a set (shape 47), the whole of each tile of a single tile.
    int composedIndex(const Raster &picture, const XpAutotileForm &form)
    {
        const int pitch = form.kind == XpAutotileForm::Kind::Set ? XpSetWidth : BoardTileSize;
        std::vector<Raster> frames;
        // Frame 2 of a set is cut at x = 2 * 96 = 192, while the frames of a single tile lie one
        // board tile apart; y is 0 for both.
        for (int frame = 0; frame < form.frames; ++frame) {
            Raster cell = blankCell(BoardTileSize);
            blockCopy(picture, frame * pitch, 0, BoardTileSize, BoardTileSize, cell, 0, 0);
            frames.push_back(std::move(cell));
        }
        return m_board.composedTile(frames, frameTiming(XpAutotileFrameMs));
    }

    const XpTileset &m_tileset;
    const XpPictures &m_pictures;
    const XpTileNames &m_names;
    BoardBuilder &m_board;
    std::unordered_map<int, int> m_tiles;   // look-up indices by tile id
};

} // namespace

MapPort portXpMap(const RgssMap &map, int mapId, const std::vector<XpTileset> &tilesets, const RgssSystem &system,
                  const std::string &mapFile, const XpSheets &sheets, const XpTileNames &names,
                  ComposedTiles &composed)
{
    MapPort port;
    // Filled in before the first check, so a port that ends with an error still tells the map's
    // id, size and event count.
    port.mapId = mapId;
    port.width = map.width;
    port.height = map.height;
    port.baseLayers = XpBaseBoardLayers;
    port.eventCount = map.eventCount;
    const auto found = std::find_if(tilesets.begin(), tilesets.end(),
                                    [&](const XpTileset &tileset) { return tileset.id == map.tilesetId; });
    if (found == tilesets.end()) {
        port.problems.error(mapFile, mapText(mapId) + "its tileset " + std::to_string(map.tilesetId) + " is not in "
                                         + rgssDataFile(RgssGeneration::Xp, "Tilesets"));
        return port;
    }
    const XpTileset &tileset = *found;
    port.panoramaName = tileset.panoramaName;
    port.fogName = tileset.fogName;
    // The later loops run over width x height x 3 cells, so the table must have just that shape: a
    // 20 x 15 map whose data is 20 x 15 x 4 is refused here.
    if (map.width < 1 || map.height < 1 || map.data.xSize != map.width || map.data.ySize != map.height
        || map.data.zSize != XpMapLayers) {
        port.problems.error(mapFile, mapText(mapId) + "its data of " + std::to_string(map.data.xSize) + " x "
                                         + std::to_string(map.data.ySize) + " x " + std::to_string(map.data.zSize)
                                         + " makes no board of its " + std::to_string(map.width) + " x "
                                         + std::to_string(map.height) + " cells in 3 layers");
        return port;
    }
    const XpPictures pictures = xpPictures(tileset, sheets);
    // Both checks run before the stop, so one port reports the errors of tiles and pictures
    // together; warnings let it go on.
    checkTiles(map, mapId, tileset, mapFile, port.problems);
    checkPictures(map, mapId, tileset, mapFile, pictures, port.problems);
    if (port.problems.hasErrors())
        return port;

    port.tally = tallyXpMap(map, tileset);
    // Needed before the board is made, since it sets the layer count: 0 to 3 layers on top of the
    // 3 base ones.
    port.starLayers = aboveLayerCount(map, tileset);
    BoardBuilder board(map.width, map.height, XpBaseBoardLayers + port.starLayers, names, composed);
    XpBoardCells cells(tileset, pictures, names, board);
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x)
            cells.place(map, x, y);
    port.composedTiles = board.composedCount();

    const MapPassage passage = xpPassage(map, tileset);
    port.blockedEdges = passage.edges.size();
    std::optional<BoardStart> start;
    // Only the map that the system names as the start gets a start position; another map's board
    // is finished without one.
    if (system.startMapId == mapId)
        start = BoardStart{system.startX, system.startY, XpPlayerLayer};
    FinishedBoard finished = board.finish(passage.edges, XpPlayerLayer, start);
    // Finishing can still refuse the board; the port then keeps its tally and counts but carries
    // the problem in place of a board.
    if (!finished.board) {
        port.problems.error(mapFile, mapText(mapId) + finished.problem);
        return port;
    }
    port.board = std::move(finished.board);
    return port;
}

} // namespace tessaroll
