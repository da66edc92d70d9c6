#pragma once

// What the port reads of an RPG Maker 2000/2003 game: a map (MapNNNN.lmu), the database's chipsets
// (RPG_RT.ldb) and the map tree (RPG_RT.lmt). Chunk ids, defaults and layouts are liblcf's
// (generator/csv/fields.csv; the records' layout in src/reader_struct_impl.h, the map tree's in
// src/lmt_treemap.cpp); every other chunk is skipped by its length.

#include "convert/animation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaroll {

// How a map loops (fields.csv Map scroll_type, chunk 0x0B; enums.csv Map_ScrollType).
enum class LcfScrollType { None = 0, Vertical = 1, Horizontal = 2, Both = 3 };

inline constexpr int LcfDefaultMapWidth = 20;    // Map width, chunk 0x02, when absent
inline constexpr int LcfDefaultMapHeight = 15;   // Map height, chunk 0x03, when absent
inline constexpr int LcfMostMapCells = 500;      // the editors' largest width and height

// The map's panorama (fields.csv Map chunks 0x1F to 0x26): a picture of Panorama/ behind the map.
struct LcfParallax {
    bool shown = false;         // 0x1F
    std::string name;           // 0x20, in the game's encoding
    bool loopX = false;         // 0x21
    bool loopY = false;         // 0x22
    bool autoScrollX = false;   // 0x23
    int speedX = 0;             // 0x24
    bool autoScrollY = false;   // 0x25
    int speedY = 0;             // 0x26
};

// One map: its chipset, size, loop, panorama, its two layers of tile ids (x + y * width each) and how
// many events it holds.
struct LcfMap {
    int chipsetId = 1;                     // 0x01
    int width = LcfDefaultMapWidth;        // 0x02
    int height = LcfDefaultMapHeight;      // 0x03
    LcfScrollType scroll = LcfScrollType::None;   // 0x0B
    LcfParallax parallax;
    std::vector<std::uint16_t> lowerLayer;   // 0x47
    std::vector<std::uint16_t> upperLayer;   // 0x48
    int eventCount = 0;                      // 0x51, counted, not converted
    // What was read otherwise than the file holds it, each a whole message naming the file.
    std::vector<std::string> warnings;

    int lowerTile(int x, int y) const { return lowerLayer[std::size_t(x + y * width)]; }
    int upperTile(int x, int y) const { return upperLayer[std::size_t(x + y * width)]; }
};

// Reads a map file's bytes; `file` names it in messages ("Map0001.lmu"). Throws LcfError for bytes that
// are not a map, a chunk cut short or longer than what holds it, a width or height outside 1 to 500, a
// layer missing or shorter than width x height ids, or an id that names no tile (naming its cell). A
// layer longer than that is read as the runtime reads it, its first width x height ids, with a warning.
LcfMap readLcfMap(std::span<const std::uint8_t> bytes, const std::string &file);

inline constexpr int LcfLowerPassageCount = 162;   // 3 waters, C1-C3, D1-D12, 144 lower tiles
inline constexpr int LcfUpperPassageCount = 144;

// The database's defaults where a chipset has no passage chunk (liblcf's rpg::Chipset), and the
// runtime's for entries that a shorter chunk leaves out (EasyRPG Player's Game_Map::SetChipset).
inline constexpr std::uint8_t LcfDefaultPassage = 0x0F;
inline constexpr std::uint8_t LcfDefaultFirstUpperPassage = 0x1F;

// liblcf's Chipset_AnimType (chunk 0x0B): how the waters play their three frames.
enum class LcfWaterCycle { Reciprocating = 0, Cyclic = 1 };

// One chipset of the database (fields.csv Chipset).
struct LcfChipset {
    int id = 0;                  // the record's id
    std::string name;            // 0x01, in the game's encoding
    std::string pictureName;     // 0x02: a picture of ChipSet/, without its extension
    std::array<std::uint8_t, LcfLowerPassageCount> lowerPassage{};   // 0x04
    std::array<std::uint8_t, LcfUpperPassageCount> upperPassage{};   // 0x05
    int animationType = 0;       // 0x0B: 0 reciprocating, any other cyclic
    int animationSpeed = 0;      // 0x0C: 0 slow, any other fast

    LcfChipset();

    // How the waters' three frames play: 1, 2, 3, 2 (pingpong) for type 0, else 1, 2, 3 (loop), as
    // EasyRPG Player's TilemapLayer::Draw steps them.
    AnimationCycle waterCycle() const;
    // How long each water frame shows: the runtime steps the waters every 24 frames at 60 a second
    // (400 ms), every 12 (200 ms) for a chipset whose speed is not 0 (Game_Map::GetAnimationSpeed).
    int waterFrameMilliseconds() const;
};

// The animated tiles C1-C3 step every 6 frames at 60 a second, whatever the chipset says.
inline constexpr int LcfAnimatedTileFrameMilliseconds = 100;

struct LcfDatabase {
    std::vector<LcfChipset> chipsets;   // in the file's order

    // The chipset a map's id names: the id-th record, counted from 1, as the runtime finds it
    // (liblcf's ReaderUtil::GetElement, called by Game_Map::ReloadChipset); none for any other id.
    const LcfChipset *chipset(int id) const;
};

// Reads a database file's chipsets (database chunk 0x14); `file` names it in messages. Throws LcfError
// for bytes that are not a database, a chunk cut short or longer than what holds it, or a database
// without chipsets.
LcfDatabase readLcfDatabase(std::span<const std::uint8_t> bytes, const std::string &file);

// The chipset a map uses. Throws LcfError naming the map's file when the database lacks it.
const LcfChipset &mapChipset(const LcfDatabase &database, const LcfMap &map, const std::string &mapFile,
                             const std::string &databaseFile);

// What an entry of the map tree is (liblcf's TreeMap_MapType, MapInfo chunk 0x04, -1 when absent).
enum class LcfTreeEntryType { Unknown = -1, Root = 0, Map = 1, Area = 2 };

struct LcfTreeEntry {
    int id = 0;
    std::string name;   // 0x01, in the game's encoding
    int parentId = 0;   // 0x02
    LcfTreeEntryType type = LcfTreeEntryType::Unknown;   // 0x04

    bool isMap() const { return type == LcfTreeEntryType::Map; }
};

// Where the party starts a new game (fields.csv Start 0x01 to 0x03).
struct LcfStart {
    int mapId = 0;
    int x = 0;
    int y = 0;
};

struct LcfMapTree {
    std::vector<LcfTreeEntry> entries;   // in the file's order: the root, maps and areas
    LcfStart start;

    const LcfTreeEntry *entry(int id) const;
};

// Reads a map tree file; `file` names it in messages. Throws LcfError for bytes that are not a map
// tree, a chunk cut short or longer than what holds it, or two entries of one id.
LcfMapTree readLcfMapTree(std::span<const std::uint8_t> bytes, const std::string &file);

// "Map0001.lmu": the file of map `id`, as the runtime names it (Game_Map::ConstructMapName).
std::string lcfMapFileName(int id);

// A name of the game's data as UTF-8 for messages: UTF-8 as it is, else read as Windows-1252, else
// every byte above 0x7F as '?'.
std::string lcfTextForDisplay(std::string_view bytes);

} // namespace tessaroll
