/*
 * Runs the project reader on small game projects on disk and checks both the values it returns and
 * the problems it reports. Each test makes its own TinyProject, in most cases replaces a data file
 * in it, calls a read function on the folder and compares the result; a read gives an optional
 * value and a list of problems, and the two are checked apart, since a value can come with errors.
 * The first tests cover good projects, the next ones odd but readable files and size limits, and
 * the tables near the end drive one loop over many bad inputs. The problem texts are compared word
 * for word, so a reworded message in the reader must be changed here too.
 */
#include "project/map_cells.h"
#include "project/project_files.h"
#include "project/project_reader.h"

#include "tiny_project.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

// Puts one problem on each line, for the text that a failed expectation prints.
std::string problemLines(const ProjectProblems &problems)
{
    std::string text;
    for (const std::string &line : problems.lines())
        text += line + '\n';
    return text;
}

// The value of layer z at (x, y), from the literal text of map 1 in tiny_project.cpp.
struct CellValue {
    // z counts from 0 here, while the failure text and the reader's messages count layers from 1.
    int x, y, z;
    int value;
};

// A selection of cells from all six layers, not the whole map. It includes cells that hold 0, so a
// value that slipped into a neighbouring empty cell can show as well as a missing one.
const CellValue TinyMapValues[] = {
    {0, 0, 0, tiny::Ground}, {1, 0, 0, tiny::Wall},   {3, 0, 0, tiny::Sea},        {0, 1, 0, tiny::OneWay},
    {3, 1, 0, tiny::LoneSea}, {0, 2, 0, tiny::Damage}, {1, 2, 0, tiny::Tagged},     {2, 0, 1, tiny::Table},
    {1, 1, 1, tiny::BushTile}, {1, 2, 1, tiny::LadderTile}, {2, 2, 1, tiny::CounterTile}, {0, 0, 2, tiny::Star},
    {1, 0, 2, 0},            {3, 2, 3, 0},            {1, 1, 4, 5},                {0, 2, 4, 16},
    {3, 2, 4, 15},           {0, 0, 5, 1},            {1, 0, 5, 1},                {2, 2, 5, 7},
    {3, 2, 5, 0},
};

TEST(ProjectReader, ReadsTheMapTree)
{
    TinyProject project;
    ASSERT_TRUE(project.isValid());
    const ProjectRead<std::vector<MapInfo>> maps = readMapInfos(project.folder());
    EXPECT_TRUE(maps.problems.empty()) << problemLines(maps.problems);
    ASSERT_TRUE(maps.value);
    // The size must be asserted before the entries are taken by index below. Two maps are expected
    // though the highest id is 3, so a place in the list is not a map's id.
    ASSERT_EQ(maps.value->size(), 2u);
    const MapInfo &village = (*maps.value)[0];
    const MapInfo &cave = (*maps.value)[1];
    EXPECT_EQ(village.id, 1);
    EXPECT_EQ(village.name, "Village");
    EXPECT_EQ(village.parentId, 0);
    // The order field is independent of the place in the list: Village comes first in the list
    // with order 2, and Cave second with order 1.
    EXPECT_EQ(village.order, 2);
    EXPECT_EQ(cave.id, 3);
    EXPECT_EQ(cave.name, "Cave");
    EXPECT_EQ(cave.parentId, 1);
    EXPECT_EQ(cave.order, 1);
}

// Tileset 1 gives flags up to tile id 2863; the rest of the 8192 read as 0. Its sheet in the A2 slot
// is named like an A1 sheet, and its B sheet lies in a folder with spaces in its name.
TEST(ProjectReader, ReadsTilesetsWithTheirFlagsAndSheets)
{
    TinyProject project;
    ASSERT_TRUE(project.isValid());
    const ProjectRead<std::vector<Tileset>> tilesets = readTilesets(project.folder());
    EXPECT_TRUE(tilesets.problems.empty()) << problemLines(tilesets.problems);
    ASSERT_TRUE(tilesets.value);
    ASSERT_EQ(tilesets.value->size(), 1u);
    const Tileset &tileset = tilesets.value->front();
    EXPECT_EQ(tileset.id, 1);
    EXPECT_EQ(tileset.name, "Field");
    EXPECT_EQ(tileset.mode, 0);
    // The vector has a flag for each tile id, however few the file gives. The size is asserted
    // first because the loop below reads flags by id.
    ASSERT_EQ(tileset.flags.size(), std::size_t(TileIdMax));
    for (const auto &[id, flag] : TinyProject::tinyFlags())
        EXPECT_EQ(tileset.flag(id), flag) << "tile id " << id;
    // Three ids that should read as 0: one among the low ids, the first past the end of the file's
    // list, and the last id there is.
    EXPECT_EQ(tileset.flag(10), 0);
    EXPECT_EQ(tileset.flag(2864), 0);
    EXPECT_EQ(tileset.flag(TileIdMax - 1), 0);

    // In slot order A1 to E, so the sixth name is that of B. Empty strings are slots without a
    // sheet, which hasSheet tells apart below.
    const std::array<std::string, SheetSlotCount> names{"World_A1", "Ship2_A1", "", "", "", "LPC/Terrain and Outside",
                                                        "", "", ""};
    EXPECT_EQ(tileset.sheetNames, names);
    EXPECT_TRUE(tileset.hasSheet(SheetSlot::A2));
    EXPECT_FALSE(tileset.hasSheet(SheetSlot::A5));
    // The kind comes from the slot alone: the sheet in A2 is called Ship2_A1, and is still cut as
    // an A2 sheet.
    EXPECT_EQ(autotileSheetKind(SheetSlot::A2), SheetKind::A2);
    EXPECT_EQ(sheetPicturePath(project.folder(), tileset.sheetNames[std::size_t(SheetSlot::B)]),
              project.folder() + "/img/tilesets/LPC/Terrain and Outside.png");
    // The address is compared, not the contents: findTileset points into the list it is given, so
    // the list must outlive the pointer. An id that is not listed gives null.
    EXPECT_EQ(findTileset(*tilesets.value, 1), &tileset);
    EXPECT_EQ(findTileset(*tilesets.value, 2), nullptr);
}

TEST(ProjectReader, ReadsTheSystem)
{
    TinyProject project;
    ASSERT_TRUE(project.isValid());
    // The first read has a tile size and vehicles in its file, the second only the start position;
    // together they show which fields may be absent without any problem being reported.
    const ProjectRead<SystemData> system = readSystem(project.folder());
    EXPECT_TRUE(system.problems.empty()) << problemLines(system.problems);
    ASSERT_TRUE(system.value);
    EXPECT_EQ(system.value->startMapId, 1);
    EXPECT_EQ(system.value->startX, 2);
    EXPECT_EQ(system.value->startY, 1);
    EXPECT_EQ(system.value->gameTitle, "Tiny");
    EXPECT_EQ(system.value->tileSize, 48);
    EXPECT_EQ(system.value->vehicles[0].mapId, 1);
    EXPECT_EQ(system.value->vehicles[0].x, 3);
    EXPECT_EQ(system.value->vehicles[1].mapId, 0);
    EXPECT_EQ(system.value->vehicles[2].mapId, 3);
    EXPECT_EQ(system.value->vehicles[2].y, 6);

    // An MV project's System.json says nothing of the tile size.
    project.writeData("System.json", R"({"startMapId":3,"startX":0,"startY":0})");
    const ProjectRead<SystemData> mv = readSystem(project.folder());
    EXPECT_TRUE(mv.problems.empty()) << problemLines(mv.problems);
    ASSERT_TRUE(mv.value);
    // An absent tile size stays absent and is not filled in with 48, so a caller can tell a file
    // that gives the size from one that does not.
    EXPECT_EQ(mv.value->tileSize, std::nullopt);
    EXPECT_EQ(mv.value->gameTitle, "");
    // A vehicle that the file leaves out reads as map 0, the same value that vehicle 1 has above.
    EXPECT_EQ(mv.value->vehicles[0].mapId, 0);
}

// Every value of map 1's six layers is where Game_Map.tileId finds it: (z * height + y) * width + x.
TEST(ProjectReader, ReadsAMapsLayersZMajor)
{
    TinyProject project;
    ASSERT_TRUE(project.isValid());
    const ProjectRead<MapData> read = readMap(project.folder(), 1);
    EXPECT_TRUE(read.problems.empty()) << problemLines(read.problems);
    ASSERT_TRUE(read.value);
    const MapData &map = *read.value;
    EXPECT_EQ(map.id, 1);
    EXPECT_EQ(map.width, 4);
    EXPECT_EQ(map.height, 3);
    EXPECT_EQ(map.tilesetId, 1);
    // 6 layers of 4 x 3 cells. This is asserted before the loop, as at() looks into the vector by
    // a computed index.
    ASSERT_EQ(map.data.size(), 72u);
    // For example, the ladder tile at (1, 2) with z 1 is value (1 * 3 + 2) * 4 + 1 = 21 of the
    // list. With x and y exchanged, or the layer running fastest, other values would turn up at
    // these places.
    for (const CellValue &cell : TinyMapValues)
        EXPECT_EQ(map.at(cell.x, cell.y, cell.z), cell.value)
            << "(" << cell.x << ", " << cell.y << ") layer " << cell.z + 1;
    EXPECT_EQ(map.displayName, "Village");
    EXPECT_EQ(map.parallaxName, "Sky");
    EXPECT_EQ(map.note, "<boss>");
    EXPECT_EQ(map.loop, MapLoop::Horizontal);
    // Loop value Horizontal must switch on one direction only, so both questions are asked.
    EXPECT_TRUE(map.loopsHorizontally());
    EXPECT_FALSE(map.loopsVertically());
    EXPECT_EQ(map.eventCount, 3);
    EXPECT_EQ(map.tileEventCount, 1);   // the chest's second page; the sign's tile stands level with characters

    // Every tile of map 1 is on a sheet its tileset has.
    const ProjectRead<std::vector<Tileset>> tilesets = readTilesets(project.folder());
    ASSERT_TRUE(tilesets.value);
    // Reading a map does not look at its tileset. The two checks below do that afterwards, and add
    // to a list of problems the caller provides.
    ProjectProblems problems;
    const Tileset *tileset = mapTileset(map, *tilesets.value, project.dataFile("Map001.json"), problems);
    // A null tileset has to end the test here, because the next call dereferences it.
    ASSERT_NE(tileset, nullptr);
    checkMapTiles(map, *tileset, project.dataFile("Map001.json"), problems);
    EXPECT_TRUE(problems.empty()) << problemLines(problems);
}

// A map that gives only what the port needs reads the rest as the game's defaults.
TEST(ProjectReader, ReadsAMapOfOnlyItsSizeTilesetAndData)
{
    TinyProject project;
    ASSERT_TRUE(project.isValid());
    const ProjectRead<MapData> read = readMap(project.folder(), 3);
    EXPECT_TRUE(read.problems.empty()) << problemLines(read.problems);
    ASSERT_TRUE(read.value);
    EXPECT_EQ(read.value->id, 3);
    // Six values for a map of one cell, one for each layer: the single tile lies on the lowest.
    EXPECT_EQ(read.value->data, (std::vector<std::uint16_t>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(read.value->loop, MapLoop::None);
    EXPECT_EQ(read.value->eventCount, 0);
    EXPECT_EQ(read.value->parallaxName, "");
}

// Warnings alone are no error; problems of several reads are told of in the order they were found.
TEST(ProjectProblems, GiveTheirLinesInOrderAndAnErrorOnlyWhereThereIsOne)
{
    ProjectProblems first;
    EXPECT_FALSE(first.hasErrors());
    first.warning("game/data/Map001.json", "map 1: \"data\" holds 7 values for 6 x 1 x 1 = 6; the last is not read");
    EXPECT_FALSE(first.hasErrors());
    ProjectProblems second;
    second.error("game/data/Map002.json", "map 2: lacks \"width\"");
    // append adds the second list after the first and brings its error along, which turns
    // hasErrors of the first list from false to true.
    first.append(second);
    EXPECT_TRUE(first.hasErrors());
    // A line is the file, a colon and the message. It does not carry the severity, which is why
    // that is checked separately on the entry itself.
    EXPECT_EQ(first.lines(),
              (std::vector<std::string>{
                  "game/data/Map001.json: map 1: \"data\" holds 7 values for 6 x 1 x 1 = 6; the last is not read",
                  "game/data/Map002.json: map 2: lacks \"width\""}));
    EXPECT_EQ(first.all()[1].severity, Severity::Error);
}

TEST(ProjectFiles, NamesMapFilesAndSheetPictures)
{
    // The number is padded to at least three digits and never cut: 12 becomes 012, while 1000
    // keeps its four digits.
    EXPECT_EQ(mapFileName(1), "Map001.json");
    EXPECT_EQ(mapFileName(12), "Map012.json");
    EXPECT_EQ(mapFileName(999), "Map999.json");
    EXPECT_EQ(mapFileName(1000), "Map1000.json");
    EXPECT_EQ(dataFilePath("game", "System.json"), "game/data/System.json");

    // Two dots are refused only where they make up a whole part of the path. "..hidden" and
    // "a/..b/c" merely begin a name with them and are kept, while "a/.." is refused though it
    // would not leave the folder. An absolute path and an empty name give no path either.
    const struct {
        const char *name;
        std::optional<std::string> path;
    } cases[] = {
        {"World_A1", "game/img/tilesets/World_A1.png"},
        {"LPC/Terrain and Outside", "game/img/tilesets/LPC/Terrain and Outside.png"},
        {"..hidden", "game/img/tilesets/..hidden.png"},
        {"a/..b/c", "game/img/tilesets/a/..b/c.png"},
        {"../Secret", std::nullopt},
        {"a/../../b", std::nullopt},
        {"a/..", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sheetPicturePath("game", c.name), c.path) << c.name;
}

// The quirks of real games, read as the game reads them: a map's data longer or shorter than
// 6 x width x height (the first values read, a missing one as 0, with a warning that counts them),
// more flags than tile ids, a file that starts with a byte order mark.
TEST(ProjectReader, ReadsRealGamesQuirksAsTheGameDoes)
{
    struct Case {
        const char *what;
        const char *mapText;
        std::vector<std::uint16_t> data;
        std::string warning;   // empty: none
    };
    // A map of 2 x 1 cells needs 6 * 2 * 1 = 12 values, one of 1 x 1 needs 6. Surplus and shortage
    // are tried by one value and by several, because the warning is worded differently for one. A
    // width of 0 needs no values, so its empty list is complete and draws no warning.
    const Case cases[] = {
        {"longer", R"({"width":2,"height":1,"tilesetId":1,"data":[1,2,0,0,0,0,0,0,3,0,0,5,7,7,7]})",
         {1, 2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 5},
         "map 1: \"data\" holds 15 values for 6 x 2 x 1 = 12; the last 3 are not read"},
        {"shorter", R"({"width":2,"height":1,"tilesetId":1,"data":[1,2,0,0,0,0,0,0,3]})",
         {1, 2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0},
         "map 1: \"data\" holds 9 values for 6 x 2 x 1 = 12; the missing 3 are read as 0"},
        {"empty", R"({"width":2,"height":1,"tilesetId":1,"data":[]})", std::vector<std::uint16_t>(12, 0),
         "map 1: \"data\" holds 0 values for 6 x 2 x 1 = 12; the missing 12 are read as 0"},
        {"one longer", R"({"width":1,"height":1,"tilesetId":1,"data":[1,0,0,0,0,0,9]})", {1, 0, 0, 0, 0, 0},
         "map 1: \"data\" holds 7 values for 6 x 1 x 1 = 6; the last is not read"},
        {"one shorter", R"({"width":1,"height":1,"tilesetId":1,"data":[1,0,0,0,0]})", {1, 0, 0, 0, 0, 0},
         "map 1: \"data\" holds 5 values for 6 x 1 x 1 = 6; the missing one is read as 0"},
        {"with a byte order mark", "\xEF\xBB\xBF{\"width\":1,\"height\":1,\"tilesetId\":1,\"data\":[1,0,0,0,0,0]}",
         {1, 0, 0, 0, 0, 0}, ""},
        {"of no cells, as the editor allows", R"({"width":0,"height":5,"tilesetId":1,"data":[]})", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TinyProject project;
        ASSERT_TRUE(project.isValid());
        project.writeData("Map001.json", c.mapText);
        const ProjectRead<MapData> read = readMap(project.folder(), 1);
        // Wrong lengths are only warned of, so each of these cases must give a value; the lines
        // below depend on it.
        ASSERT_TRUE(read.value);
        EXPECT_EQ(read.value->data, c.data);
        EXPECT_FALSE(read.problems.hasErrors()) << problemLines(read.problems);
        if (c.warning.empty()) {
            EXPECT_TRUE(read.problems.empty()) << problemLines(read.problems);
        } else {
            // Exactly one warning is wanted, however many values are missing or left over: the 12
            // missing ones of the empty list are told of in a single line.
            ASSERT_EQ(read.problems.size(), 1u) << problemLines(read.problems);
            EXPECT_EQ(read.problems.all()[0],
                      (ProjectProblem{Severity::Warning, project.dataFile("Map001.json"), c.warning}));
        }
    }

    // 9000 flags: those past the last tile id name no tile, and are not read.
    TinyProject project;
    ASSERT_TRUE(project.isValid());
    // 8191 is the last tile id and must keep its flag; 8999 lies past the end and makes the list
    // too long.
    std::map<int, int> flags{{0, 16}, {8191, 15}, {8999, 15}};
    project.writeData("Tilesets.json", TinyProject::tilesetsText(flags));
    const ProjectRead<std::vector<Tileset>> tilesets = readTilesets(project.folder());
    // Surplus flags are dropped without even a warning, unlike the surplus values of a map.
    EXPECT_TRUE(tilesets.problems.empty()) << problemLines(tilesets.problems);
    ASSERT_TRUE(tilesets.value);
    ASSERT_EQ(tilesets.value->size(), 1u);
    EXPECT_EQ(tilesets.value->front().flags.size(), std::size_t(TileIdMax));
    EXPECT_EQ(tilesets.value->front().flag(8191), 15);
}

// The largest maps read, and one cell more is refused before anything is made for it.
TEST(ProjectReader, RefusesMapsLargerThanTheBoundBeforeReadingThem)
{
    struct Case {
        int width, height;
        bool read;
    };
    // The bound is 1048576 cells. 1024 x 1024 meets it exactly and 32767 x 32 = 1048544 stays just
    // under it; 1025 x 1024 = 1049600 and 32767 x 33 = 1081311 are past it. In the last case six
    // layers make 6442057734 values, more than 32 bits can count, so a product taken in int would
    // go wrong.
    const Case cases[] = {
        {1024, 1024, true},
        {32767, 32, true},
        {1025, 1024, false},
        {32767, 33, false},
        {32767, 32767, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        TinyProject project;
        ASSERT_TRUE(project.isValid());
        // The data list is left empty so that the file stays small: for an accepted size the
        // missing values are read as 0, which is a warning and not an error.
        project.writeData("Map001.json", R"({"tilesetId":1,"data":[],"width":)" + std::to_string(c.width)
                                             + R"(,"height":)" + std::to_string(c.height) + "}");
        const ProjectRead<MapData> read = readMap(project.folder(), 1);
        EXPECT_EQ(read.value.has_value(), c.read);
        EXPECT_EQ(read.problems.hasErrors(), !c.read) << problemLines(read.problems);
        if (read.value) {
            // Each factor is widened before the multiplication, so the product is formed in
            // std::size_t.
            EXPECT_EQ(read.value->data.size(), std::size_t(6) * std::size_t(c.width) * std::size_t(c.height));
            // The last column and row on the highest layer, which is the last value of the vector.
            EXPECT_EQ(read.value->at(c.width - 1, c.height - 1, 5), 0);
        } else {
            // Only the size is reported. The empty list would also be too short for it, but a
            // refused map gets no second problem about its data.
            ASSERT_EQ(read.problems.size(), 1u);
            EXPECT_EQ(read.problems.all()[0].message, "map 1: is " + std::to_string(c.width) + " x "
                                                          + std::to_string(c.height)
                                                          + " tiles, more than the 1048576 cells a map may have");
        }
    }
}

// A map whose every tile is wrong names the first ten, and counts the rest in one line. On layers 5
// and 6, 9000 is a value as good as any.
TEST(ProjectReader, TellsOfTheFirstTenBadCellsAndCountsTheRest)
{
    TinyProject project;
    ASSERT_TRUE(project.isValid());
    std::string data;
    // 30 values fill a map of 5 x 1 cells on six layers, five to a layer.
    for (int i = 0; i < 30; ++i)
        data += std::string(i == 0 ? "" : ",") + "9000";
    project.writeData("Map001.json", R"({"width":5,"height":1,"tilesetId":1,"data":[)" + data + "]}");
    const ProjectRead<MapData> read = readMap(project.folder(), 1);
    ASSERT_TRUE(read.value);
    std::vector<std::uint16_t> expected(30, 0);
    // The first 20 values are layers 1 to 4, where 9000 is no tile id and becomes 0. The other
    // ten, on layers 5 and 6, keep it, as any number up to 65535 is allowed there.
    std::fill(expected.begin() + 20, expected.end(), 9000);
    EXPECT_EQ(read.value->data, expected);
    // 20 cells are bad: ten get a line of their own, and one more line counts the other ten.
    ASSERT_EQ(read.problems.size(), 11u) << problemLines(read.problems);
    EXPECT_EQ(read.problems.all()[0].message, "map 1, cell (0, 0) on layer 1: tile id 9000 is beyond 8191; read as 0");
    // The tenth bad cell is value 9 of the list, 9 = 1 * 5 + 4, so it is x 4 on layer 2: cells are
    // reported in the order of the data.
    EXPECT_EQ(read.problems.all()[9].message, "map 1, cell (4, 0) on layer 2: tile id 9000 is beyond 8191; read as 0");
    EXPECT_EQ(read.problems.all()[10].message, "map 1: 10 more cell problems like these");
    // The closing line is an error like those it stands for, so a filter by severity does not lose
    // the count.
    EXPECT_EQ(read.problems.all()[10].severity, Severity::Error);
}

// Chooses the read function for a case. Map1Tiles also reads the tilesets and checks the map
// against them, so it reports problems that Map1 alone does not find.
enum class Reader { MapInfos, Tilesets, System, Map1, Map1Tiles };
// What is put in place of the data file. Only Text uses the text of the case; the others are about
// the file itself and leave it empty.
enum class Content { Text, Missing, Folder, Fifo, Huge };

// One case of the table below. The last two members have defaults, so a case that loses its value
// and gives its full message can leave them out.
struct BadInput {
    const char *what;
    const char *file;   // in data/
    Content content;
    std::string text;
    Reader reader;
    std::string message;   // of the error that names the file
    // True where the read still gives a value beside the error, such as a map with one bad cell or
    // a list with one bad entry.
    bool keepsValue = false;
    // Cleared for broken JSON, where only the start "is not JSON: " is compared and the rest of
    // the message is left open.
    bool wholeMessage = true;   // false: the message starts so
};

// An unfinished object: each case that uses it adds the data list and the closing brace. It must
// stay defined above BadInputs, whose entries are built from it when the program starts, in the
// order of their definition in this file.
const std::string OneCell = R"({"width":1,"height":1,"tilesetId":1,"data":)";

// Every bad input of a project, each an error that names its file (and the map and cell where it
// applies), given as a value and never thrown. Where a map has a bad cell, the rest is still read.
const BadInput BadInputs[] = {
    {"MapInfos missing", "MapInfos.json", Content::Missing, "", Reader::MapInfos,
     "cannot be read (No such file or directory)"},
    {"MapInfos a folder", "MapInfos.json", Content::Folder, "", Reader::MapInfos, "cannot be read (Is a directory)"},
    {"MapInfos a FIFO, which must not block", "MapInfos.json", Content::Fifo, "", Reader::MapInfos,
     "cannot be read (not a regular file)"},
    {"MapInfos of 257 MiB", "MapInfos.json", Content::Huge, "", Reader::MapInfos,
     "is 269484032 bytes long, more than the 256 MiB a project's data file may be"},
    {"MapInfos empty", "MapInfos.json", Content::Text, "", Reader::MapInfos, "is empty, not JSON"},
    {"MapInfos cut short", "MapInfos.json", Content::Text, R"([null,{"id":1,"na)", Reader::MapInfos, "is not JSON: ",
     false, false},
    {"MapInfos an object", "MapInfos.json", Content::Text, R"({"id":1})", Reader::MapInfos,
     "holds an object, not a list of maps"},
    {"MapInfos entry a number", "MapInfos.json", Content::Text, "[null,5]", Reader::MapInfos,
     "entry 1 is 5, not a map's entry", true},
    {"MapInfos entry without id", "MapInfos.json", Content::Text, R"([null,{"name":"A","parentId":0,"order":1}])",
     Reader::MapInfos, "entry 1: lacks \"id\"", true},
    {"MapInfos id as text", "MapInfos.json", Content::Text,
     R"([null,{"id":"1","name":"A","parentId":0,"order":1}])", Reader::MapInfos,
     "entry 1: \"id\" is \"1\", not a whole number from 1", true},
    {"MapInfos id 0", "MapInfos.json", Content::Text, R"([{"id":0,"name":"A","parentId":0,"order":1}])",
     Reader::MapInfos, "entry 0: \"id\" is 0, not a whole number from 1", true},
    {"MapInfos entry without name", "MapInfos.json", Content::Text, R"([null,{"id":1,"parentId":0,"order":1}])",
     Reader::MapInfos, "map 1: lacks \"name\"", true},
    {"MapInfos negative parent", "MapInfos.json", Content::Text,
     R"([null,{"id":1,"name":"A","parentId":-1,"order":1}])", Reader::MapInfos,
     "map 1: \"parentId\" is -1, not a whole number from 0", true},
    {"MapInfos map listed twice", "MapInfos.json", Content::Text,
     R"([null,{"id":1,"name":"A","parentId":0,"order":1},{"id":1,"name":"B","parentId":0,"order":2}])",
     Reader::MapInfos, "map 1: is listed again at entry 2; that entry is left out", true},

    {"Tilesets missing", "Tilesets.json", Content::Missing, "", Reader::Tilesets,
     "cannot be read (No such file or directory)"},
    {"Tilesets not JSON", "Tilesets.json", Content::Text, "[null,{]", Reader::Tilesets, "is not JSON: ", false, false},
    {"tileset without flags", "Tilesets.json", Content::Text,
     R"([null,{"id":1,"name":"Field","tilesetNames":["","","","","","","","",""]}])", Reader::Tilesets,
     "tileset 1: lacks \"flags\"", true},
    {"tileset without sheet names", "Tilesets.json", Content::Text, R"([null,{"id":1,"name":"Field","flags":[16]}])",
     Reader::Tilesets, "tileset 1: lacks \"tilesetNames\"", true},
    {"tileset flags as text", "Tilesets.json", Content::Text,
     R"([null,{"id":1,"name":"Field","flags":"none","tilesetNames":["","","","","","","","",""]}])",
     Reader::Tilesets, "tileset 1: \"flags\" is \"none\", not a list of numbers", true},
    {"tileset flags that are no flags", "Tilesets.json", Content::Text,
     R"([null,{"id":1,"name":"Field","flags":[16,"x",-1,2.5,65536,0],"tilesetNames":["","","","","","","","",""]}])",
     Reader::Tilesets,
     "tileset 1: 4 flags are not a whole number from 0 to 65535 (the first, of tile id 1, is \"x\"); read as 0",
     true},
    {"tileset sheet name not text", "Tilesets.json", Content::Text,
     R"([null,{"id":1,"name":"Field","flags":[16],"tilesetNames":[5,"","","","","","","",""]}])", Reader::Tilesets,
     "tileset 1: the A1 sheet's name is 5, not text; the slot is empty", true},
    {"tileset sheet leading out of img/tilesets", "Tilesets.json", Content::Text,
     R"([null,{"id":1,"name":"Field","flags":[16],"tilesetNames":["","","","","","../../Secret","","",""]}])",
     Reader::Tilesets, "tileset 1: the B sheet's name \"../../Secret\" leads out of img/tilesets; the slot is empty",
     true},

    {"System missing", "System.json", Content::Missing, "", Reader::System,
     "cannot be read (No such file or directory)"},
    {"System a list", "System.json", Content::Text, "[1]", Reader::System, "holds a list, not an object"},
    {"System without startX", "System.json", Content::Text, R"({"startMapId":1,"startY":0})", Reader::System,
     "the system: lacks \"startX\""},
    {"System start map as text", "System.json", Content::Text, R"({"startMapId":"1","startX":0,"startY":0})",
     Reader::System, "the system: \"startMapId\" is \"1\", not a whole number from 0"},

    {"map missing", "Map001.json", Content::Missing, "", Reader::Map1, "cannot be read (No such file or directory)"},
    {"map not JSON", "Map001.json", Content::Text, R"({"width":1,)", Reader::Map1, "is not JSON: ", false, false},
    {"map a list", "Map001.json", Content::Text, "[]", Reader::Map1, "map 1: holds a list, not an object"},
    {"map without width", "Map001.json", Content::Text, R"({"height":1,"tilesetId":1,"data":[]})", Reader::Map1,
     "map 1: lacks \"width\""},
    {"map without tileset", "Map001.json", Content::Text, R"({"width":1,"height":1,"data":[]})", Reader::Map1,
     "map 1: lacks \"tilesetId\""},
    {"map without data", "Map001.json", Content::Text, R"({"width":1,"height":1,"tilesetId":1})", Reader::Map1,
     "map 1: lacks \"data\""},
    {"map data as text", "Map001.json", Content::Text, OneCell + R"("abc"})", Reader::Map1,
     "map 1: \"data\" is \"abc\", not a list of numbers"},
    {"map data null", "Map001.json", Content::Text, OneCell + "null}", Reader::Map1,
     "map 1: \"data\" is null, not a list of numbers"},
    {"map width negative", "Map001.json", Content::Text, R"({"width":-3,"height":1,"tilesetId":1,"data":[]})",
     Reader::Map1, "map 1: \"width\" is -3, not a whole number from 0 to 32767"},
    {"map width not whole", "Map001.json", Content::Text, R"({"width":2.5,"height":1,"tilesetId":1,"data":[]})",
     Reader::Map1, "map 1: \"width\" is 2.5, not a whole number from 0 to 32767"},
    {"map height huge", "Map001.json", Content::Text, R"({"width":1,"height":1e300,"tilesetId":1,"data":[]})",
     Reader::Map1, "map 1: \"height\" is 1e+300, not a whole number from 0 to 32767"},
    {"map height past a side", "Map001.json", Content::Text, R"({"width":1,"height":32768,"tilesetId":1,"data":[]})",
     Reader::Map1, "map 1: \"height\" is 32768, not a whole number from 0 to 32767"},
    {"map of too many cells", "Map001.json", Content::Text, R"({"width":2000,"height":1000,"tilesetId":1,"data":[]})",
     Reader::Map1, "map 1: is 2000 x 1000 tiles, more than the 1048576 cells a map may have"},
    {"map tileset as text", "Map001.json", Content::Text, R"({"width":1,"height":1,"tilesetId":"1","data":[]})",
     Reader::Map1, "map 1: \"tilesetId\" is \"1\", not a whole number from 0"},
    {"cell as text", "Map001.json", Content::Text, OneCell + R"([1,"x",0,0,0,0]})", Reader::Map1,
     "map 1, cell (0, 0) on layer 2: \"x\" is no tile id (a whole number from 0 to 8191); read as 0", true},
    {"cell beyond 8191", "Map001.json", Content::Text, OneCell + "[9000,0,0,0,0,0]}", Reader::Map1,
     "map 1, cell (0, 0) on layer 1: tile id 9000 is beyond 8191; read as 0", true},
    {"cell negative", "Map001.json", Content::Text, OneCell + "[1,0,-1,0,0,0]}", Reader::Map1,
     "map 1, cell (0, 0) on layer 3: -1 is no tile id (a whole number from 0 to 8191); read as 0", true},
    {"cell not whole", "Map001.json", Content::Text, OneCell + "[1,0,0,1.5,0,0]}", Reader::Map1,
     "map 1, cell (0, 0) on layer 4: 1.5 is no tile id (a whole number from 0 to 8191); read as 0", true},
    {"cell null", "Map001.json", Content::Text, OneCell + "[null,0,0,0,0,0]}", Reader::Map1,
     "map 1, cell (0, 0) on layer 1: null is no tile id (a whole number from 0 to 8191); read as 0", true},
    {"cell a list", "Map001.json", Content::Text, OneCell + "[[1],0,0,0,0,0]}", Reader::Map1,
     "map 1, cell (0, 0) on layer 1: a list is no tile id (a whole number from 0 to 8191); read as 0", true},
    {"shadow beyond 65535", "Map001.json", Content::Text, OneCell + "[1,0,0,0,70000,0]}", Reader::Map1,
     "map 1, cell (0, 0) on layer 5: 70000 is not a whole number from 0 to 65535; read as 0", true},
    {"region negative", "Map001.json", Content::Text,
     R"({"width":2,"height":1,"tilesetId":1,"data":[1,1,0,0,0,0,0,0,0,0,0,-2]})", Reader::Map1,
     "map 1, cell (1, 0) on layer 6: -2 is not a whole number from 0 to 65535; read as 0", true},

    {"tile on an empty slot", "Map001.json", Content::Text, OneCell + "[1536,0,0,0,0,0]}", Reader::Map1Tiles,
     "map 1, cell (0, 0) on layer 1: tile id 1536 is on the A5 sheet, which tileset 1 (Field) leaves empty", true},
    {"tile of a sheet past E", "Map001.json", Content::Text, OneCell + "[1,1100,0,0,0,0]}", Reader::Map1Tiles,
     "map 1, cell (0, 0) on layer 2: tile id 1100 names no sheet's tile", true},
    {"tile past A5", "Map001.json", Content::Text, OneCell + "[1,0,0,1700,0,0]}", Reader::Map1Tiles,
     "map 1, cell (0, 0) on layer 4: tile id 1700 names no sheet's tile", true},
    {"tileset not in Tilesets.json", "Map001.json", Content::Text, R"({"width":1,"height":1,"tilesetId":9,"data":[]})",
     Reader::Map1Tiles, "map 1: its tileset 9 is not in Tilesets.json", true},
};

// Puts the content of a case in place of its data file. It returns void because the ASSERT macros
// used in it can only leave a function of that type.
void putContent(const TinyProject &project, const BadInput &c)
{
    const std::string path = project.dataFile(c.file);
    // The project already has a good file of this name, and neither a folder nor a FIFO can be
    // made where a file exists. For Missing, removing it is all there is to do.
    QFile::remove(QString::fromStdString(path));
    switch (c.content) {
    case Content::Text:
        project.writeData(c.file, c.text);
        break;
    case Content::Missing:
        break;
    case Content::Folder:
        QDir().mkpath(QString::fromStdString(path));
        break;
    case Content::Fifo:
        // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody
        // does here. A reader that opened it that way before looking at the kind of file would
        // hang the test and not fail it.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case Content::Huge: {
        // Sparse: refused by its size before a byte of it is read.
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 257 * 1048576 = 269484032 bytes, the number in the expected message and 1 MiB more than
        // the limit.
        ASSERT_TRUE(file.resize(qint64{257} << 20));
        break;
    }
    }
}

// Reads with `reader`; whether it gave a value, and its problems.
std::pair<bool, ProjectProblems> readWith(const TinyProject &project, Reader reader)
{
    switch (reader) {
    case Reader::MapInfos: {
        ProjectRead<std::vector<MapInfo>> read = readMapInfos(project.folder());
        return {read.value.has_value(), read.problems};
    }
    case Reader::Tilesets: {
        ProjectRead<std::vector<Tileset>> read = readTilesets(project.folder());
        return {read.value.has_value(), read.problems};
    }
    case Reader::System: {
        ProjectRead<SystemData> read = readSystem(project.folder());
        return {read.value.has_value(), read.problems};
    }
    case Reader::Map1: {
        ProjectRead<MapData> read = readMap(project.folder(), 1);
        return {read.value.has_value(), read.problems};
    }
    // The case that needs two reads is handled below the switch, which also gives the function a
    // return on every path.
    case Reader::Map1Tiles:
        break;
    }
    // Not const, because the two checks below add their findings to the problems of this read.
    ProjectRead<MapData> read = readMap(project.folder(), 1);
    const ProjectRead<std::vector<Tileset>> tilesets = readTilesets(project.folder());
    // Without either value there is nothing to compare, and the problems returned are those of
    // reading the map.
    if (read.value && tilesets.value) {
        const std::string file = project.dataFile("Map001.json");
        // When the map's tileset is not listed, mapTileset gives null and has already reported it,
        // so the tiles are not checked.
        if (const Tileset *tileset = mapTileset(*read.value, *tilesets.value, file, read.problems))
            checkMapTiles(*read.value, *tileset, file, read.problems);
    }
    // Whether there is a value depends on reading the map alone. A tile on an empty sheet slot is
    // an error, but the map keeps its value, so the Map1Tiles cases expect one.
    return {read.value.has_value(), read.problems};
}

TEST(ProjectReader, EveryBadInputIsAnErrorNamingItsFile)
{
    for (const BadInput &c : BadInputs) {
        SCOPED_TRACE(c.what);
        // A fresh project for each case, so that a folder or FIFO left by one cannot disturb the
        // next, and the other data files are good ones.
        TinyProject project;
        ASSERT_TRUE(project.isValid());
        putContent(project, c);
        const auto [hasValue, problems] = readWith(project, c.reader);
        // A kept value is wrong where none is expected, and a lost one where the rest should still
        // be read, so both are failures.
        EXPECT_EQ(hasValue, c.keepsValue);
        EXPECT_TRUE(problems.hasErrors());
        const std::string file = project.dataFile(c.file);
        // The error is searched for and need not be the first or only one, as a case may raise
        // further problems. Its severity, file and message must all fit the same entry. rfind with
        // position 0 looks only at the start of the text, which makes it a test for a prefix.
        const auto named = std::find_if(problems.all().begin(), problems.all().end(), [&](const ProjectProblem &p) {
            return p.severity == Severity::Error && p.file == file
                   && (c.wholeMessage ? p.message == c.message : p.message.rfind(c.message, 0) == 0);
        });
        // The failure text lists every problem that was found, so a changed wording can be seen
        // beside the expected one.
        EXPECT_NE(named, problems.all().end()) << "expected " << file << ": " << c.message << "\nfound\n"
                                               << problemLines(problems);
        // The expectation above does not end the loop's pass, so the end iterator has to be ruled
        // out before it is dereferenced.
        if (named != problems.all().end()) {
            EXPECT_EQ(named->line(), file + ": " + named->message);
        }
    }
}

// A wrong field the port does not need is read as its default, with a warning; an entry left out
// leaves the others.
TEST(ProjectReader, WrongFieldsThePortDoesNotNeedAreWarnedOf)
{
    TinyProject project;
    ASSERT_TRUE(project.isValid());
    // The cell data is good, so each message must come from one of the two fields added after it.
    project.writeData("Map001.json", OneCell + R"([1,0,0,0,0,0],"scrollType":"loop","parallaxName":7})");
    const ProjectRead<MapData> map = readMap(project.folder(), 1);
    ASSERT_TRUE(map.value);
    EXPECT_FALSE(map.problems.hasErrors()) << problemLines(map.problems);
    EXPECT_EQ(map.value->loop, MapLoop::None);
    EXPECT_EQ(map.value->parallaxName, "");
    const std::string file = project.dataFile("Map001.json");
    // The lists must be equal, so no further warning may appear. The order is the one in which the
    // reader looks at the fields, not that of the file, where scrollType stands first.
    EXPECT_EQ(map.problems.lines(),
              (std::vector<std::string>{file + ": map 1: \"parallaxName\" is 7, not text; read as none",
                                        file + ": map 1: \"scrollType\" is \"loop\", not a whole number from 0 "
                                                   "to 3; read as 0"}));

    // Three entries: the first has five sheet names for nine slots, the second lacks its name and
    // its sheet names, and the third has ten sheet names. The empty flags of the first are no
    // problem and bring no message.
    project.writeData("Tilesets.json",
                      R"([null,{"id":1,"name":"A","flags":[],"tilesetNames":["","","","","B_A2"]},)"
                      R"({"id":2,"flags":[]},)"
                      R"({"id":3,"name":"C","flags":[0],"tilesetNames":["","","","","","","","","","X"]}])");
    const ProjectRead<std::vector<Tileset>> tilesets = readTilesets(project.folder());
    ASSERT_TRUE(tilesets.value);
    // Only the second entry is left out. A wrong number of sheet names does not cost a tileset its
    // place.
    ASSERT_EQ(tilesets.value->size(), 2u);
    // The fifth and last name given belongs to A5, index 4. B, at index 5, is the first slot
    // without one and must be empty.
    EXPECT_EQ((*tilesets.value)[0].sheetNames[4], "B_A2");
    EXPECT_EQ((*tilesets.value)[0].sheetNames[5], "");
    // Tileset 3 moves up to index 1 because 2 was dropped, so tilesets have to be looked up by id
    // and not by place.
    EXPECT_EQ((*tilesets.value)[1].id, 3);
    const std::string tilesetsFile = project.dataFile("Tilesets.json");
    // Tileset 2 gives two lines: the reader goes on after the first missing field, so that one run
    // tells of everything that entry lacks. The tenth name of tileset 3 is reported as not read.
    EXPECT_EQ(tilesets.problems.lines(),
              (std::vector<std::string>{
                  tilesetsFile + ": tileset 1: \"tilesetNames\" holds 5 names for the 9 slots A1 to E; the slots "
                                 "without one are empty",
                  tilesetsFile + ": tileset 2: lacks \"name\"", tilesetsFile + ": tileset 2: lacks \"tilesetNames\"",
                  tilesetsFile + ": tileset 3: \"tilesetNames\" holds 10 names for the 9 slots A1 to E; those after E "
                                 "are not read"}));
}

} // namespace
