#pragma once

#include "project/rgss_data.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessaroll {

// The generation a project folder holds, or why none could be told.
struct RgssGenerationGuess {
    std::optional<RgssGeneration> generation;
    std::string problem;
    bool packed = false;   // the folder holds a game whose data is packed into an archive
    bool ambiguous = false;   // the folder holds the files of several generations
};

// Tells the generation from the editor's project file (Game.rxproj XP, Game.rvproj VX, Game.rvproj2
// VX Ace) or, without one, from the MapInfos in Data/ (.rxdata, .rvdata, .rvdata2). Names are matched in
// any case of ASCII letters, as the games, made on Windows, find them. Several kinds, or none, are a
// problem; so is a game whose data is packed into an archive (Game.rgssad, .rgss2a, .rgss3a).
RgssGenerationGuess detectRgssGeneration(const std::filesystem::path &folder);

// "RPG Maker XP", "RPG Maker VX", "RPG Maker VX Ace".
std::string_view rgssGenerationName(RgssGeneration generation);

// Whether this port reads the generation's maps. VX is told but not read: it keeps one passage bit per
// tile in System.rvdata (Game_Map#passable? of RGSS2 checks the one bit 0x01) and tells a table by its
// place on the sheet, so neither MV's nor VX Ace's reading serves; VxNotRead says so.
bool isRgssGenerationRead(RgssGeneration generation);
extern const std::string_view VxNotRead;

// "rxdata", "rvdata", "rvdata2".
std::string_view rgssDataExtension(RgssGeneration generation);
// The data file of `stem` ("MapInfos", "Tilesets", "System") inside the project: "Data/MapInfos.rxdata".
std::string rgssDataFile(RgssGeneration generation, std::string_view stem);
// A map's file as the editor names it, the id in three digits at least: "Data/Map001.rvdata2".
std::string rgssMapFile(RgssGeneration generation, int mapId);

// Where the pictures are: XP's tileset pictures and VX Ace's sheets in Graphics/Tilesets, XP's
// autotiles in Graphics/Autotiles, VX's fixed sheets (VxSheetNames, A1 to E) in Graphics/System.
inline constexpr std::string_view RgssTilesetFolder = "Graphics/Tilesets";
inline constexpr std::string_view RgssAutotileFolder = "Graphics/Autotiles";
inline constexpr std::string_view VxSheetFolder = "Graphics/System";
inline constexpr std::array<std::string_view, 9> VxSheetNames = {"TileA1", "TileA2", "TileA3", "TileA4", "TileA5",
                                                                 "TileB",  "TileC",  "TileD",  "TileE"};

// The file that `relative` ("Data/Map001.rxdata") names inside `folder`, each part matched in any case
// (an exact match first), or nullopt when there is none.
std::optional<std::filesystem::path> findInAnyCase(const std::filesystem::path &folder, std::string_view relative);

// The picture a data file names ("Graphics/Tilesets" and "Outside"): as the games find one, the name
// without its extension, here a .png, .jpg, .jpeg or .bmp in that order, in any case. nullopt when
// none is there (the game may take it from the RPG Maker runtime's standard pictures).
std::optional<std::filesystem::path> findRgssPicture(const std::filesystem::path &folder, std::string_view pictureFolder,
                                                     std::string_view name);

} // namespace tessaroll
