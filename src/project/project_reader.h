#pragma once

// The readers of an RPG Maker MV/MZ project's data files. Each reads one file of the project folder
// (the one that holds data/ and img/), and reads it as the game does where the game forgives: a map
// whose data is longer or shorter than its size, a tileset with fewer than 8192 flags. Every problem
// is a value in the result, named by its file; nothing throws.

#include "project/project_data.h"
#include "project/project_problems.h"

#include <string>
#include <vector>

namespace tessaroll {

// data/MapInfos.json: the maps of the editor's tree, by id. Null entries are the ids no map has; an
// entry that lacks a field or holds a wrong one is left out, with an error.
ProjectRead<std::vector<MapInfo>> readMapInfos(const std::string &projectFolder);

// data/Tilesets.json: the tilesets, by id, with every flag (those not given read as 0). A sheet name
// that leads out of img/tilesets leaves its slot empty, with an error.
ProjectRead<std::vector<Tileset>> readTilesets(const std::string &projectFolder);

// data/System.json.
ProjectRead<SystemData> readSystem(const std::string &projectFolder);

// data/MapNNN.json of map `id`. A map larger than MostMapSide or MostMapCells, or without a width,
// height, tilesetId or data list, gives no value. Its data's first 6 x width x height values are read
// (a missing one as 0, warned of with the count); a value that is no tile id on layers 1 to 4 (a whole
// number from 0 to 8191), or no whole number from 0 to 65535 on layers 5 and 6, is an error naming
// the cell, and reads as 0.
ProjectRead<MapData> readMap(const std::string &projectFolder, int id);

} // namespace tessaroll
