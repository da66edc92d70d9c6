#pragma once

// The data files of small RPG Maker XP and VX Ace projects, written for the tests with MarshalWriter
// in the shapes of the RGSS's RPG module (mkxp's binding/module_rpg1.rb and module_rpg3.rb name
// every instance variable).

#include "project/marshal_writer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tessaroll::test {

enum class Maker { Xp, VxAce };

struct MapSpec {
    int tilesetId = 1;
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> data;   // x + width * (y + height * z); 3 layers (XP) or 4 (VX Ace)
    int events = 0;
    int scrollType = 0;
    std::string parallaxName;
};

struct MapInfoSpec {
    int id = 0;
    std::string name;
    int parentId = 0;
    int order = 0;
};

struct XpTilesetSpec {
    std::string name = "Grass";
    std::string tilesetName = "Outside";
    std::array<std::string, 7> autotileNames{"Water", "", "", "", "", "", ""};
    std::vector<std::uint16_t> passages = std::vector<std::uint16_t>(384 + 8);
    std::vector<std::uint16_t> priorities = editorPriorities();
    std::vector<std::uint16_t> terrainTags;   // empty: as many as the passages, all 0
    std::string panoramaName;
    std::string fogName;

    // As the editor makes them: tile 0 of priority 5.
    static std::vector<std::uint16_t> editorPriorities()
    {
        std::vector<std::uint16_t> priorities(384 + 8);
        priorities[0] = 5;
        return priorities;
    }
};

struct VxAceTilesetSpec {
    std::string name = "Field";
    int mode = 0;
    std::array<std::string, 9> tilesetNames{"World_A1", "World_A2", "", "", "", "World_B", "", "", ""};
    std::vector<std::uint16_t> flags = editorFlags();

    // As the editor makes them: tile 0 a star.
    static std::vector<std::uint16_t> editorFlags()
    {
        std::vector<std::uint16_t> flags(8192);
        flags[0] = 0x10;
        return flags;
    }
};

// Strings as each maker writes them: XP's Ruby 1.8 plain, VX Ace's with their encoding.
MarshalWriter::Text textOf(Maker maker);

void writeMap(MarshalWriter &out, Maker maker, const MapSpec &map);
void writeMapInfos(MarshalWriter &out, Maker maker, const std::vector<MapInfoSpec> &infos);
// Tilesets as the editor writes them: nil first, then one per id.
void writeXpTilesets(MarshalWriter &out, const std::vector<XpTilesetSpec> &tilesets);
void writeVxAceTilesets(MarshalWriter &out, const std::vector<VxAceTilesetSpec> &tilesets);
void writeSystem(MarshalWriter &out, Maker maker, int startMapId, int startX, int startY);

std::vector<std::uint8_t> mapFile(Maker maker, const MapSpec &map);
std::vector<std::uint8_t> mapInfosFile(Maker maker, const std::vector<MapInfoSpec> &infos);
std::vector<std::uint8_t> xpTilesetsFile(const std::vector<XpTilesetSpec> &tilesets);
std::vector<std::uint8_t> vxAceTilesetsFile(const std::vector<VxAceTilesetSpec> &tilesets);
std::vector<std::uint8_t> systemFile(Maker maker, int startMapId, int startX, int startY);

// A whole small project in `folder`: the editor's project file, Data/MapInfos, one Map001 of `map`,
// Tilesets with one tileset and System starting on map 1.
void writeXpProject(const std::string &folder, const MapSpec &map, const XpTilesetSpec &tileset);
void writeVxAceProject(const std::string &folder, const MapSpec &map, const VxAceTilesetSpec &tileset);

// The fuzz target's seeds, by file name: the files above and a stream of every kind of value.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> marshalSeeds();

} // namespace tessaroll::test
