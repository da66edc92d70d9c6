#pragma once

#include "project/marshal_reader.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessaroll {

// The RPG Maker generations whose games keep their data in Ruby's Marshal format.
enum class RgssGeneration { Xp, Vx, VxAce };

// What reading one data file gives: the model, or the problem that stopped it, with the byte where it
// lies ("byte 120: RPG::Map's @width is a String, not an Integer"). The caller names the file.
template <typename Model>
struct RgssReading {
    std::optional<Model> model;
    std::string problem;

    bool ok() const { return model.has_value(); }
};

// One map of MapInfos: its name and place in the editor's tree of maps.
struct RgssMapInfo {
    int id = 0;
    std::string name;
    int parentId = 0;
    int order = 0;
};

// RPG::Map. XP and VX keep 3 layers of tile ids in `data`; VX Ace a fourth, of the shadow (low 4 bits)
// and the region (from bit 8). The rest is what a port reports it leaves out.
struct RgssMap {
    int tilesetId = 0;   // not in VX, whose maps all use the one tileset of System
    int width = 0;
    int height = 0;
    RgssTable data;      // width x height x 3 (XP, VX) or 4 (VX Ace)
    int eventCount = 0;
    bool autoplayBgm = false;
    bool autoplayBgs = false;
    int encounterCount = 0;
    int scrollType = 0;  // VX, VX Ace: 0 no loop, 1 loops vertically, 2 horizontally, 3 both
    std::string parallaxName;   // VX, VX Ace
    bool parallaxLoopX = false;
    bool parallaxLoopY = false;
    bool parallaxShow = false;  // VX, VX Ace: the parallax is shown in the editor too
    std::string displayName;    // VX Ace

    int layerCount() const { return data.zSize; }
    std::uint16_t tileAt(int x, int y, int layer) const { return data.at(x, y, layer); }
    // VX Ace's fourth layer.
    int shadowAt(int x, int y) const { return data.at(x, y, 3) & 0x0f; }
    int regionAt(int x, int y) const { return data.at(x, y, 3) >> 8; }
};

// RPG::Tileset of XP: one tileset picture, seven autotiles, and per tile id (the tables run from id 0
// to 384 + 8 x the picture's rows) its passage bits and its priority.
struct XpTileset {
    int id = 0;
    std::string name;
    std::string tilesetName;                  // Graphics/Tilesets/
    std::array<std::string, 7> autotileNames; // Graphics/Autotiles/, for ids 48 to 383
    RgssTable passages;
    RgssTable priorities;
    RgssTable terrainTags;                    // only reported; empty when it is not a good Table
    std::string panoramaName;
    std::string fogName;
};

// RPG::Tileset of VX Ace: nine sheets (A1 to A5, B to E, in Graphics/Tilesets/) and the flags of the
// 8192 tile ids, read as MV and MZ read theirs.
struct VxAceTileset {
    int id = 0;
    std::string name;
    int mode = 1;   // 0 field, 1 area, 2 VX compatible
    std::array<std::string, 9> tilesetNames;
    RgssTable flags;

    std::uint16_t flagsOf(int tileId) const { return flags.atOr(tileId, 0, 0, 0); }
};

// RPG::System: where the player starts.
struct RgssSystem {
    int startMapId = 0;
    int startX = 0;
    int startY = 0;
};

// Each data file read from its bytes (a Marshal stream) or from its root value, as `generation`
// writes it. MapInfos come in id order; tilesets as Tilesets lists them, each with its index as id.
RgssReading<std::vector<RgssMapInfo>> readMapInfos(std::span<const std::uint8_t> bytes);
RgssReading<std::vector<RgssMapInfo>> readMapInfos(const MarshalValue &root);
RgssReading<RgssMap> readMap(std::span<const std::uint8_t> bytes, RgssGeneration generation);
RgssReading<RgssMap> readMap(const MarshalValue &root, RgssGeneration generation);
RgssReading<std::vector<XpTileset>> readXpTilesets(std::span<const std::uint8_t> bytes);
RgssReading<std::vector<XpTileset>> readXpTilesets(const MarshalValue &root);
RgssReading<std::vector<VxAceTileset>> readVxAceTilesets(std::span<const std::uint8_t> bytes);
RgssReading<std::vector<VxAceTileset>> readVxAceTilesets(const MarshalValue &root);
RgssReading<RgssSystem> readSystem(std::span<const std::uint8_t> bytes);
RgssReading<RgssSystem> readSystem(const MarshalValue &root);

} // namespace tessaroll
