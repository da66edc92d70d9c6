#pragma once

// The data of an RPG Maker MV/MZ project that a port reads, as the project's data/*.json files hold
// it (the fields as the MV corescript's rpg_objects/Game_Map.js and rpg_managers/DataManager.js use
// them; MZ's rmmz_objects.js and rmmz_managers.js read the same).

#include "project/tile_ids.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessaroll {

// One entry of MapInfos.json: a map the editor's map tree lists.
struct MapInfo {
    int id = 0;
    std::string name;
    int parentId = 0;   // 0: at the top of the tree
    int order = 0;      // its place among all maps in the tree
};

// A tile's flags (Tilesets.json "flags", one per tile id), as Game_Map and Tilemap read them.
enum TileFlag : std::uint16_t {
    BlocksDown = 0x0001,   // the passage bits of Game_Map.isPassable, (1 << (d / 2 - 1))
    BlocksLeft = 0x0002,
    BlocksRight = 0x0004,
    BlocksUp = 0x0008,
    AboveCharacters = 0x0010,   // the editor's star: drawn above characters, no effect on passage
    Ladder = 0x0020,
    Bush = 0x0040,
    Counter = 0x0080,           // on an A2 tile also a table (Tilemap._isTableTile)
    DamageFloor = 0x0100,
    BlocksBoat = 0x0200,
    BlocksShip = 0x0400,
    BlocksAirshipLanding = 0x0800,
};
inline constexpr std::uint16_t PassageBits = BlocksDown | BlocksLeft | BlocksRight | BlocksUp;
inline constexpr int TerrainTagShift = 12;   // the terrain tag, 0 to 15, is flags >> 12

// One entry of Tilesets.json.
struct Tileset {
    int id = 0;
    std::string name;
    int mode = 0;   // 0 world, 1 area, 2 VX compatible: how the editor offers A1 and A2; the runtime
                    // draws every mode alike
    std::array<std::string, SheetSlotCount> sheetNames;   // tilesetNames; empty: the slot is empty
    std::vector<std::uint16_t> flags;                     // TileIdMax entries, those not given 0

    bool hasSheet(SheetSlot slot) const { return !sheetNames[std::size_t(slot)].empty(); }
    // The flags of a tile id; 0 for one beyond the table, as the game reads a missing entry.
    std::uint16_t flag(int tileId) const
    {
        return tileId >= 0 && std::size_t(tileId) < flags.size() ? flags[std::size_t(tileId)] : 0;
    }
};

// A vehicle's start on the maps (System.json "boat", "ship", "airship").
struct VehicleStart {
    int mapId = 0;   // 0: none
    int x = 0;
    int y = 0;
};

// What System.json tells a port.
struct SystemData {
    int startMapId = 0;   // where the player starts a new game
    int startX = 0;
    int startY = 0;
    std::string gameTitle;
    // MZ from 1.5.0: the size of a tile in pixels (16, 24, 32 or 48), of which the sheets are made;
    // none when the project does not say, and then it is 48.
    std::optional<int> tileSize;
    std::array<VehicleStart, 3> vehicles{};   // boat, ship, airship
};

// A map's six layers of data: tiles on layers 1 to 4, shadows on 5, regions on 6.
inline constexpr int MapTileLayers = 4;
inline constexpr int ShadowLayer = 4;
inline constexpr int RegionLayer = 5;
inline constexpr int MapLayerCount = 6;

// scrollType: how a map loops (Game_Map.isLoopHorizontal, isLoopVertical).
enum class MapLoop { None = 0, Vertical = 1, Horizontal = 2, Both = 3 };

// One MapNNN.json.
struct MapData {
    int id = 0;
    int width = 0;
    int height = 0;
    int tilesetId = 0;
    // MapLayerCount x height x width values, z-major: the value of layer z at cell (x, y) is at
    // (z * height + y) * width + x (Game_Map.tileId). Tiles are ids 0 to 8191, shadows 4 bits, regions
    // 0 to 255 in the editor.
    std::vector<std::uint16_t> data;
    std::string displayName;
    std::string parallaxName;   // empty: none
    std::string note;
    MapLoop loop = MapLoop::None;
    int eventCount = 0;       // the events the map holds (its non-null "events")
    int tileEventCount = 0;   // of them, those with a page whose image is a tile
    // The layers of tiles, from layer 1, that the game reads for passage and the cells' flags
    // (Game_Map.layeredTiles): all 4 for MV/MZ; 3 for a VX Ace map read into this shape, whose game
    // reads its layers 3, 2 and 1 (layer 4 then holds nothing).
    int tileLayers = MapTileLayers;

    std::uint16_t at(int x, int y, int z) const
    {
        return data[(std::size_t(z) * std::size_t(height) + std::size_t(y)) * std::size_t(width) + std::size_t(x)];
    }
    bool contains(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    bool loopsHorizontally() const { return loop == MapLoop::Horizontal || loop == MapLoop::Both; }
    bool loopsVertically() const { return loop == MapLoop::Vertical || loop == MapLoop::Both; }
};

// The largest map a project may hold: 32767 tiles on a side, and 1048576 cells (16 times the 256 x 256
// that the editors make at most). A map over either is refused before anything is made for its data.
inline constexpr int MostMapSide = 32767;
inline constexpr std::int64_t MostMapCells = std::int64_t{1} << 20;

// The tileset of that id among those read; none when there is none.
inline const Tileset *findTileset(const std::vector<Tileset> &tilesets, int id)
{
    for (const Tileset &tileset : tilesets)
        if (tileset.id == id)
            return &tileset;
    return nullptr;
}

} // namespace tessaroll
