#pragma once

// Where an RPG Maker MV/MZ project keeps its files, and the one way they are read: through InputFile
// (regular files only, never blocking), parsed by Qt's JSON classes.

#include "project/project_problems.h"

#include <QJsonDocument>

#include <cstdint>
#include <optional>
#include <string>

namespace tessaroll {

// A JSON file larger than this is refused unread: a map of MostMapCells cells with long events
// stays far below it.
inline constexpr std::int64_t MostDataFileBytes = std::int64_t{256} << 20;

// "<project>/data/<name>", the project folder as given.
std::string dataFilePath(const std::string &projectFolder, const std::string &name);

// "Map001.json": the editor's name for the data of map `id`, its id in three digits or more
// (DataManager.loadMapData).
std::string mapFileName(int id);

// "<project>/img/tilesets/<name>.png" (ImageManager.loadTileset). A name may hold folders and spaces:
// "LPC/Terrain and Outside" is img/tilesets/LPC/Terrain and Outside.png. None for a name that would
// lead out of img/tilesets (one that starts with "/" or holds a ".." folder).
std::optional<std::string> sheetPicturePath(const std::string &projectFolder, const std::string &name);

// The JSON document of a file, or none with an error naming `path` in `problems`: a file that cannot
// be opened or read, is empty or larger than MostDataFileBytes, or does not parse.
std::optional<QJsonDocument> readJsonFile(const std::string &path, ProjectProblems &problems);

} // namespace tessaroll
