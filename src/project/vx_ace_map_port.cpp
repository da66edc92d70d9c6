/*
 * Reshapes a VX Ace map and its tileset into the MV/MZ structures and hands them to portMvMap for
 * porting. portVxAceMap picks the tileset by id first and stops with an error when there is none,
 * then works out the passage from the original map and tileset, not from the reshaped copies. The
 * two reshaping functions keep no state between calls.
 */
#include "vx_ace_map_port.h"

#include "project/rgss_passage.h"
#include "project/rgss_project.h"

#include <algorithm>

namespace tessaroll {

namespace {

constexpr int VxAceTileLayers = 3;
constexpr int VxAceExtraLayer = 3;   // the data's fourth layer: shadow and region

} // namespace

MapData vxAceMapData(const RgssMap &map, int mapId)
{
    MapData shaped;
    shaped.id = mapId;
    shaped.width = map.width;
    shaped.height = map.height;
    shaped.tilesetId = map.tilesetId;
    shaped.tileLayers = VxAceTileLayers;
    shaped.displayName = map.displayName;
    shaped.parallaxName = map.parallaxName;
    // Only 0 to 3 are cast to MapLoop; a scroll type outside them, such as -1 or 4, becomes no
    // looping.
    shaped.loop = map.scrollType >= 0 && map.scrollType <= 3 ? MapLoop(map.scrollType) : MapLoop::None;
    shaped.eventCount = map.eventCount;
    // A negative side counts as 0, which gives no cells and keeps the conversion to size_t from
    // wrapping to a huge number; the loops below then visit nothing.
    const std::size_t cells = std::size_t(std::max(map.width, 0)) * std::size_t(std::max(map.height, 0));
    shaped.data.assign(cells * MapLayerCount, 0);
    // Layers lie one after another, each row by row: on a 20 x 15 map, z 1, x 2, y 3 is (1 * 15 +
    // 3) * 20 + 2 = 362.
    const auto at = [&](int z, int x, int y) -> std::uint16_t & {
        return shaped.data[(std::size_t(z) * std::size_t(map.height) + std::size_t(y)) * std::size_t(map.width)
                           + std::size_t(x)];
    };
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            for (int z = 0; z < VxAceTileLayers; ++z)
                at(z, x, y) = map.data.atOr(x, y, z, 0);
            // A value of 0x0503 gives shadow bits 3 and region 5; bits 4 to 7 are dropped.
            const std::uint16_t extra = map.data.atOr(x, y, VxAceExtraLayer, 0);
            at(ShadowLayer, x, y) = std::uint16_t(extra & 0x0f);
            at(RegionLayer, x, y) = std::uint16_t(extra >> 8);
        }
    }
    return shaped;
}

Tileset vxAceTileset(const VxAceTileset &tileset)
{
    Tileset shaped;
    shaped.id = tileset.id;
    shaped.name = tileset.name;
    shaped.mode = tileset.mode;
    std::copy(tileset.tilesetNames.begin(), tileset.tilesetNames.end(), shaped.sheetNames.begin());
    shaped.flags.resize(TileIdMax);
    for (int tileId = 0; tileId < TileIdMax; ++tileId)
        shaped.flags[std::size_t(tileId)] = tileset.flagsOf(tileId);
    return shaped;
}

MapPort portVxAceMap(const RgssMap &map, int mapId, const std::vector<VxAceTileset> &tilesets,
                     const RgssSystem &system, const std::string &mapFile, const ProjectSheets &sheets,
                     const ProjectTileNames &names, ComposedTiles &composed)
{
    const auto found = std::find_if(tilesets.begin(), tilesets.end(),
                                    [&](const VxAceTileset &tileset) { return tileset.id == map.tilesetId; });
    if (found == tilesets.end()) {
        MapPort port;
        port.mapId = mapId;
        port.width = map.width;
        port.height = map.height;
        port.problems.error(mapFile, "map " + std::to_string(mapId) + ": its tileset "
                                         + std::to_string(map.tilesetId) + " is not in "
                                         + rgssDataFile(RgssGeneration::VxAce, "Tilesets"));
        return port;
    }
    SystemData shapedSystem;
    shapedSystem.startMapId = system.startMapId;
    shapedSystem.startX = system.startX;
    shapedSystem.startY = system.startY;
    const MapPassage passage = vxAcePassage(map, *found);
    return portMvMap(vxAceMapData(map, mapId), vxAceTileset(*found), shapedSystem, mapFile, sheets, names,
                     composed, passage.edges);
}

} // namespace tessaroll
