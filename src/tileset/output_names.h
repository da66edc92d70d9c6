#pragma once

// The names of the files the programs write, made here from what each file holds and nowhere else. A
// picture's files are named after its base name (convert/base_name.h): "autotiles_" for the tilesets
// of its sets and the animated tiles that play them, "tiles_" for the tilesets of its plain tiles
// and the animated tiles that play those. A name of another kind is a function here.

#include "convert/animation.h"

#include <string>
#include <string_view>

namespace tessaroll {

inline constexpr std::string_view AutotilesPrefix = "autotiles_";
inline constexpr std::string_view PlainTilesPrefix = "tiles_";

// The tileset of set `set` (from 0) of a picture of `setCount` sets: "autotiles_<base>.tst" for the
// one set of a picture, else "autotiles_<base>-f<set + 1>.tst".
std::string proposedFileName(const std::string &baseName, int setCount, int set);

// The animated tile of one variant (0 to 46) of a group: its first frame's tileset name with
// "-<NN>.tan" for ".tst", NN the variant's tile number in two digits ("autotiles_water-f4-08.tan").
// Throws std::invalid_argument for another variant.
std::string animatedTileFileName(const std::string &baseName, int setCount, const AnimationGroup &group,
                                 int variant);

// The PNG pictures of a set: its preview, "<its tileset's name>-preview.png", and its tile sheet,
// "<its tileset's name>.png", both with ".tst" left out.
std::string previewPictureFileName(const std::string &baseName, int setCount, int set);
std::string sheetPictureFileName(const std::string &baseName, int setCount, int set);

// A tileset of plain tiles: "tiles_<base>.tst" of all of a sheet's, or "tiles_<base>-<part>.tst" of
// one part of them (a chipset's "lower", "upper" and "animated").
std::string plainTilesetFileName(const std::string &baseName, std::string_view part = {});

// The animated tile `tile` (from 1) that plays frames of the plain tileset of `part`:
// "tiles_<base>-<part>-<tile>.tan".
std::string plainAnimatedTileFileName(const std::string &baseName, std::string_view part, int tile);

// The tiles a project's port composes (where the editor draws what no converted tile shows) are plain
// tiles of the project, in the part "composed": "tiles_<project>-composed.tst" and its animated tiles
// "tiles_<project>-composed-<n>.tan".
inline constexpr std::string_view ComposedTilesPart = "composed";

// The board of map `mapId`, named as the editor names the map's own file: "Map<id>.brd", the id in at
// least `digits` digits ("Map001.brd" for an MV/MZ, XP or VX Ace map, "Map0001.brd" for a 2000/2003
// one).
std::string boardFileName(int mapId, int digits);

} // namespace tessaroll
