#pragma once

// The files of an RPG Maker 2000/2003 game folder: RPG_RT.ldb, RPG_RT.lmt, MapNNNN.lmu and the
// chipsets' pictures in ChipSet/, found as the runtime finds them on Windows, in any case of their
// letters.

#include "project/lcf_data.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaroll {

inline constexpr std::string_view LcfDatabaseFileName = "RPG_RT.ldb";
inline constexpr std::string_view LcfMapTreeFileName = "RPG_RT.lmt";
inline constexpr std::string_view LcfChipsetFolderName = "ChipSet";

// The largest LCF file read; the largest map (500 x 500, two layers) takes 1 MB before its events.
inline constexpr std::uintmax_t LcfMostFileBytes = std::uintmax_t{64} << 20;

// The entry of `folder` named `name`: that name itself, else the first, in the order of their names,
// whose name matches it in any case of ASCII letters; none when there is no such entry.
std::optional<std::filesystem::path> findInFolder(const std::filesystem::path &folder, std::string_view name);

// Whether the folder holds a game's database and map tree.
bool isLcfGameFolder(const std::filesystem::path &folder);

// A file's bytes. Throws LcfError naming the file by `shownName` when it cannot be read or is longer
// than LcfMostFileBytes.
std::vector<std::uint8_t> readLcfFileBytes(const std::filesystem::path &path, const std::string &shownName);

// The game's files, read and checked; each throws LcfError naming the file ("RPG_RT.ldb", "Map0003.lmu")
// when it is missing, cannot be read, or is not what it should be.
LcfDatabase readLcfDatabaseFile(const std::filesystem::path &gameFolder);
LcfMapTree readLcfMapTreeFile(const std::filesystem::path &gameFolder);
LcfMap readLcfMapFile(const std::filesystem::path &gameFolder, int mapId);

enum class ChipsetPictureKind { Png, Bmp };

struct ChipsetPicture {
    std::filesystem::path path;
    ChipsetPictureKind kind = ChipsetPictureKind::Png;
};

// The picture of a chipset in the game's ChipSet/ folder: its name with .png or .bmp (in any case),
// the name tried as its bytes are and then read as Windows-1252 and as Shift-JIS, each that is a plain
// file name. Throws LcfError naming the picture ("ChipSet/Town") when the chipset names none, when no
// reading of its name is a plain file name, when there is only an .xyz picture (a format the port does
// not read), or when there is none (a chipset of the runtime package is not in the game's own folder).
ChipsetPicture findChipsetPicture(const std::filesystem::path &gameFolder, const LcfChipset &chipset);

} // namespace tessaroll
