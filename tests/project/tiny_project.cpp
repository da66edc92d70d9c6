/*
 * Writes a small project's JSON into a temporary folder, and builds maps and tilesets directly in
 * memory for tests that need no files. The constructor writes all the data files at once; a test
 * may then replace or add some through write, and the folder goes away with the object. The flags
 * of tinyFlags reach the files through tilesetsText, which a test can also call with flags of its
 * own. mapOf and tilesetOf touch neither the folder nor the JSON.
 */
#include "tiny_project.h"

#include "support/files.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace tessaroll::test {

namespace {

// The nulls keep each map at the index of its id. The cave is the village's child but comes first
// by "order", so sorting by order and by id give different results.
const char *const MapInfos = R"([
null,
{"id":1,"expanded":false,"name":"Village","order":2,"parentId":0,"scrollX":0,"scrollY":0},
null,
{"id":3,"expanded":false,"name":"Cave","order":1,"parentId":1,"scrollX":0,"scrollY":0}
]
)";

// The boat starts at (3, 0) of map 1, which is a sea tile there. The ship's map 0 is no map of the
// tree, and the airship is on the other map.
const char *const System = R"({
"gameTitle":"Tiny","startMapId":1,"startX":2,"startY":1,"tileSize":48,
"boat":{"bgm":{"name":"Ship1","pan":0,"pitch":100,"volume":90},"characterIndex":0,"characterName":"Vehicle",
        "startMapId":1,"startX":3,"startY":0},
"ship":{"characterIndex":1,"characterName":"Vehicle","startMapId":0,"startX":0,"startY":0},
"airship":{"characterIndex":3,"characterName":"Vehicle","startMapId":3,"startX":5,"startY":6},
"versionId":1
}
)";

// Map 1: its six layers one after the other, each row by row (z-major, as Game_Map.tileId reads
// them). Layer 1: ground, a wall, the sea; layer 2: a table, a bush, a ladder and a counter; layer 3:
// a star; layer 5: shadows (16 at (0, 2) shades nothing: only its low 4 bits count); layer 6: regions.
const char *const Map001 = R"({
"autoplayBgm":false,"autoplayBgs":false,"battleback1Name":"","battleback2Name":"",
"bgm":{"name":"","pan":0,"pitch":100,"volume":90},"bgs":{"name":"","pan":0,"pitch":100,"volume":90},
"disableDashing":false,"displayName":"Village","encounterList":[],"encounterStep":30,
"height":3,"note":"<boss>","parallaxLoopX":false,"parallaxLoopY":false,"parallaxName":"Sky",
"parallaxShow":true,"parallaxSx":0,"parallaxSy":0,"scrollType":2,
"tilesetId":1,"width":4,
"data":[
1,2,1,2048,
3,1,1,2095,
8,9,1,2048,

0,0,2844,0,
0,6,0,0,
0,5,7,0,

4,0,0,0,
0,0,0,0,
0,0,0,0,

0,0,0,0,
0,0,0,0,
0,0,0,0,

0,0,0,0,
0,5,0,0,
16,0,0,15,

1,1,0,0,
0,0,0,0,
0,0,7,0
],
"events":[
null,
{"id":1,"name":"Door","note":"","x":1,"y":1,"pages":[
  {"image":{"tileId":0,"characterName":"Door","direction":2,"pattern":0,"characterIndex":0},"priorityType":1}]},
null,
{"id":3,"name":"Chest","note":"","x":2,"y":2,"pages":[
  {"image":{"tileId":0,"characterName":"","direction":2,"pattern":0,"characterIndex":0},"priorityType":0},
  {"image":{"tileId":5,"characterName":"","direction":2,"pattern":0,"characterIndex":0},"priorityType":0}]},
{"id":4,"name":"Sign","note":"","x":0,"y":0,"pages":[
  {"image":{"tileId":6,"characterName":"","direction":2,"pattern":0,"characterIndex":0},"priorityType":1}]}
]
}
)";

// Map 3: one cell, all of it 0 but a ground tile, and nothing else the port needs is given.
const char *const Map003 = R"({"width":1,"height":1,"tilesetId":1,"data":[1,0,0,0,0,0]})";

} // namespace

TinyProject::TinyProject()
{
    // The path of a folder that could not be made is empty, and the writes would then go to /data
    // at the root. Tests should ask isValid() before they use the project.
    if (!m_folder.isValid())
        return;
    QDir(m_folder.path()).mkpath("data");
    // Nothing is written here, so this call is what makes the folder exist; the data folder would
    // also be made by write.
    QDir(m_folder.path()).mkpath("img/tilesets");
    writeData("MapInfos.json", MapInfos);
    writeData("Tilesets.json", tilesetsText(tinyFlags()));
    writeData("System.json", System);
    writeData("Map001.json", Map001);
    writeData("Map003.json", Map003);
}

std::string TinyProject::folder() const
{
    return m_folder.path().toStdString();
}

std::string TinyProject::dataFile(const std::string &name) const
{
    return folder() + "/data/" + name;
}

void TinyProject::write(const std::string &path, const std::string &text) const
{
    const std::string full = folder() + "/" + path;
    // Makes the folders above the file first, so that a path such as "img/tilesets/a/b.txt" works
    // without preparation.
    QDir().mkpath(QFileInfo(QString::fromStdString(full)).path());
    writeText(full, text);
}

std::map<int, int> TinyProject::tinyFlags()
{
    std::map<int, int> flags{
        {0, 0x0010},
        {tiny::Ground, 0x0600},
        {tiny::Wall, 0x060f},
        {tiny::OneWay, 0x0601},
        {tiny::Star, 0x0010},
        {tiny::LadderTile, 0x0020},
        {tiny::BushTile, 0x0040},
        {tiny::CounterTile, 0x0080},
        {tiny::Damage, 0x0700},
        {tiny::Tagged, 0x3600},
    };
    // An autotile's flags are the same for all its 48 shapes, as the editor writes them.
    for (int shape = 0; shape < 48; ++shape) {
        // Covers ids 2048 to 2095 and 2816 to 2863, and with them LoneSea (shape 47) and Table
        // (shape 28).
        flags[tiny::Sea + shape] = 0x080f;
        flags[2816 + shape] = 0x0680;
    }
    return flags;
}

std::string TinyProject::tilesetsText(const std::map<int, int> &flags)
{
    std::string list;
    // The map is sorted, so its last key is the highest id. Without flags, -1 keeps the loop from
    // running and the list is empty.
    const int last = flags.empty() ? -1 : flags.rbegin()->first;
    for (int id = 0; id <= last; ++id) {
        const auto found = flags.find(id);
        if (id > 0)
            list += ',';
        // JSON has no hexadecimal numbers, so flags are written in decimal: {0: 0x10, 2: 0x20}
        // gives "16,0,32".
        list += std::to_string(found == flags.end() ? 0 : found->second);
    }
    return "[\nnull,\n"
           R"({"id":1,"name":"Field","mode":0,"note":"",)"
           R"("tilesetNames":["World_A1","Ship2_A1","","","","LPC/Terrain and Outside","","",""],)"
           R"("flags":[)"
           + list + "]}\n]\n";
}

// A cell's tile is at (z * height + y) * width + x; on a 5 x 2 map the second layer starts at
// index 10. A layer may be shorter than width * height, but a longer one would run into the next
// layer, and there may be at most MapLayerCount of them.
MapData mapOf(int width, int height, std::initializer_list<std::vector<int>> layers)
{
    MapData map;
    map.id = 1;
    map.width = width;
    map.height = height;
    map.data.assign(std::size_t(MapLayerCount * width * height), 0);
    int z = 0;
    for (const std::vector<int> &layer : layers) {
        for (std::size_t i = 0; i < layer.size(); ++i)
            map.data[std::size_t(z * width * height) + i] = std::uint16_t(layer[i]);
        // An empty layer counts too, so a caller can write {} to leave one at 0 and fill a later
        // one.
        ++z;
    }
    return map;
}

// Ids must be from 0 to TileIdMax - 1, as they index the flags directly; each flag is cut to 16
// bits.
Tileset tilesetOf(const std::map<int, int> &flags)
{
    Tileset tileset;
    tileset.id = 1;
    tileset.name = "Made";
    tileset.flags.assign(TileIdMax, 0);
    for (const auto &[id, flag] : flags)
        tileset.flags[std::size_t(id)] = std::uint16_t(flag);
    return tileset;
}

} // namespace tessaroll::test
