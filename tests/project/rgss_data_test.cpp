/*
 * Writes small RPG Maker data files in memory and reads them back, checking both the values that
 * come out and the exact problem text when the data is wrong. Bytes come from the test helpers or,
 * where a helper would not write the fault wanted, from a MarshalWriter filled by hand. They go to
 * a reader, which returns either a model or a problem that starts with a byte offset. The last
 * test cuts good files at each length and expects none of the pieces to read.
 */
#include "project/rgss_data.h"
#include "project/rgss_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tessaroll {
namespace {

using test::Maker;
using test::MarshalWriter;

// Builds a 3 x 2 map whose cells count up from 400, so a cell's value tells its place in the data.
// x runs fastest, then y, then the layer: cell (x, y, z) holds 400 + x + 3 * (y + 2 * z). Three
// layers thus hold 400 to 417. No two cells are alike, so a reader that swapped axes would be
// caught.
test::MapSpec smallMap(int layers)
{
    // The cell list starts empty and is filled below, once the number of layers is known.
    test::MapSpec map{2, 3, 2, {}, 2, 1, "Clouds"};
    for (int i = 0; i < 3 * 2 * layers; ++i)
        map.data.push_back(std::uint16_t(400 + i));
    return map;
}

// Where the first Table of a stream begins: its 'u' before the class name.
std::size_t firstTable(const std::vector<std::uint8_t> &bytes)
{
    // Marshal writes a small length as itself plus 5, so the five letters of "Table" are preceded
    // by 0x0a. The search finds the colon of that symbol, and one byte back is the 'u' that
    // problems about a Table point to. The stream must contain a Table, because a failed search
    // has no usable offset.
    const std::string text(bytes.begin(), bytes.end());
    return text.find(":\x0aTable") - 1;
}

TEST(RgssDataTest, XpMapReadsBack)
{
    const RgssReading<RgssMap> reading = readMap(test::mapFile(Maker::Xp, smallMap(3)), RgssGeneration::Xp);
    // An ASSERT is needed here, not an EXPECT: it leaves the test before the model of a failed
    // reading is dereferenced.
    ASSERT_TRUE(reading.ok()) << reading.problem;
    const RgssMap &map = *reading.model;
    EXPECT_EQ(map.tilesetId, 2);
    EXPECT_EQ(map.width, 3);
    EXPECT_EQ(map.height, 2);
    EXPECT_EQ(map.layerCount(), 3);
    EXPECT_EQ(map.tileAt(0, 0, 0), 400);
    EXPECT_EQ(map.tileAt(2, 0, 0), 402);
    EXPECT_EQ(map.tileAt(0, 1, 0), 403);
    // The last layer's cell (1, 1) is at index 1 + 3 * 5 = 16, so it reads 416. Its x, y and layer
    // are all above zero, so each stride counts.
    EXPECT_EQ(map.tileAt(1, 1, 2), 400 + 1 + 3 * (1 + 2 * 2));
    EXPECT_EQ(map.eventCount, 2);
    EXPECT_TRUE(map.autoplayBgm);
    EXPECT_FALSE(map.autoplayBgs);
    // The spec asks for scroll type 1 and the parallax "Clouds", yet an XP map reads back with 0
    // and an empty name.
    EXPECT_EQ(map.scrollType, 0) << "XP's maps do not loop";
    EXPECT_EQ(map.parallaxName, "");
}

TEST(RgssDataTest, VxAceMapReadsBackWithItsShadowsAndRegions)
{
    test::MapSpec spec = smallMap(4);
    // The index is 1 + 3 * 6 = 19, in the fourth layer. The high byte 0x2a is the region and the
    // low bits hold the shadow, so both must be separated from one cell.
    spec.data[std::size_t(1 + 3 * (0 + 2 * 3))] = 0x2a05;   // (1, 0): region 42, shadow 5
    const RgssReading<RgssMap> reading = readMap(test::mapFile(Maker::VxAce, spec), RgssGeneration::VxAce);
    ASSERT_TRUE(reading.ok()) << reading.problem;
    const RgssMap &map = *reading.model;
    EXPECT_EQ(map.tilesetId, 2);
    EXPECT_EQ(map.layerCount(), 4);
    EXPECT_EQ(map.shadowAt(1, 0), 5);
    EXPECT_EQ(map.regionAt(1, 0), 42);
    EXPECT_EQ(map.scrollType, 1);
    EXPECT_EQ(map.parallaxName, "Clouds");
    EXPECT_TRUE(map.parallaxLoopY);
    EXPECT_FALSE(map.parallaxShow);
    EXPECT_EQ(map.displayName, "Village");
    EXPECT_EQ(map.eventCount, 2);
}

TEST(RgssDataTest, MapInfosTilesetsAndSystemReadBack)
{
    // These two readers take no generation, so the same call has to cope with the files of both
    // makers.
    for (const Maker maker : {Maker::Xp, Maker::VxAce}) {
        // The entries are written as 3, 1, 2 and must come back as 1, 2, 3. Ids and order values
        // agree here, so the test does not tell which of them sorts the list.
        const auto infos = readMapInfos(test::mapInfosFile(maker, {{3, "Cave", 1, 3}, {1, "Town", 0, 1}, {2, "Inn", 1, 2}}));
        ASSERT_TRUE(infos.ok()) << infos.problem;
        ASSERT_EQ(infos.model->size(), 3u);
        EXPECT_EQ((*infos.model)[0].id, 1);
        EXPECT_EQ((*infos.model)[0].name, "Town");
        EXPECT_EQ((*infos.model)[2].name, "Cave");
        EXPECT_EQ((*infos.model)[2].parentId, 1);
        EXPECT_EQ((*infos.model)[2].order, 3);

        const auto system = readSystem(test::systemFile(maker, 4, 7, 9));
        ASSERT_TRUE(system.ok()) << system.problem;
        EXPECT_EQ(system.model->startMapId, 4);
        EXPECT_EQ(system.model->startX, 7);
        EXPECT_EQ(system.model->startY, 9);
    }

    test::XpTilesetSpec xp;
    xp.autotileNames[6] = "Flowers";
    xp.passages[385] = 0x0f;
    xp.priorities[386] = 1;
    const auto xpTilesets = readXpTilesets(test::xpTilesetsFile({xp, test::XpTilesetSpec{}}));
    ASSERT_TRUE(xpTilesets.ok()) << xpTilesets.problem;
    ASSERT_EQ(xpTilesets.model->size(), 2u);
    const XpTileset &first = xpTilesets.model->front();
    // Ids are positions in the file's Array, whose slot 0 is nil, so the first tileset has id 1.
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(xpTilesets.model->back().id, 2);
    EXPECT_EQ(first.name, "Grass");
    EXPECT_EQ(first.tilesetName, "Outside");
    EXPECT_EQ(first.autotileNames[0], "Water");
    EXPECT_EQ(first.autotileNames[6], "Flowers");
    EXPECT_EQ(first.passages.xSize, 392);
    EXPECT_EQ(first.passages.at(385), 0x0f);
    // Cell 0 is not set above, so the 5 is the spec's own default. It shows that changing cell 386
    // left the rest of the table alone.
    EXPECT_EQ(first.priorities.at(0), 5);
    EXPECT_EQ(first.priorities.at(386), 1);

    test::VxAceTilesetSpec ace;
    ace.flags[2048] = 0x0f;
    // The low and high bits are set together, giving 0xf010, so a reader that masked off either
    // end would fail below.
    ace.flags[5] = 0x10 | 0xf000;
    const auto aceTilesets = readVxAceTilesets(test::vxAceTilesetsFile({ace}));
    ASSERT_TRUE(aceTilesets.ok()) << aceTilesets.problem;
    const VxAceTileset &field = aceTilesets.model->front();
    EXPECT_EQ(field.mode, 0);
    EXPECT_EQ(field.tilesetNames[0], "World_A1");
    EXPECT_EQ(field.tilesetNames[5], "World_B");
    EXPECT_EQ(field.tilesetNames[8], "");
    EXPECT_EQ(field.flagsOf(2048), 0x0f);
    EXPECT_EQ(field.flagsOf(5), 0xf010) << "the terrain tag's bits are kept";
    EXPECT_EQ(field.flagsOf(9000), 0) << "flags past the table read as 0";
}

TEST(RgssDataTest, WrongDataSaysWhatAndWhere)
{
    const auto xpMap = test::mapFile(Maker::Xp, smallMap(3));
    // One cell is dropped while the size stays 3 x 2 x 3, so the Table promises 18 cells and holds
    // 17.
    test::MapSpec short3 = smallMap(3);
    short3.data.pop_back();
    const auto shortMap = test::mapFile(Maker::Xp, short3);
    test::MapSpec narrow = smallMap(3);
    narrow.width = 2;
    // Twelve cells fit 2 x 2 x 3 exactly. The Table is therefore sound in itself, and only the
    // comparison with the map's width can fail.
    narrow.data.resize(2 * 2 * 3);
    // The map says 2 wide, and its Table is written 2 wide, so make the map claim 3.
    MarshalWriter claims;
    // The number given to object() is how many symbol and value pairs follow, here four with @data
    // on the next line.
    claims.object("RPG::Map", 4).symbol("@tileset_id").integer(1).symbol("@width").integer(3).symbol("@height").integer(2);
    claims.symbol("@data").userData("Table", test::tableData(2, 2, 3, narrow.data));
    MarshalWriter bare;
    bare.object("RPG::Map", 0);
    MarshalWriter wordy;
    wordy.object("RPG::Map", 2).symbol("@tileset_id").integer(1).symbol("@width").string("3");
    MarshalWriter zero;
    // There is no @data here, so the expected problem also shows that the size is checked before
    // the cells are looked for.
    zero.object("RPG::Map", 3).symbol("@tileset_id").integer(1).symbol("@width").integer(0).symbol("@height").integer(5);
    MarshalWriter notTable;
    notTable.object("RPG::Map", 4).symbol("@tileset_id").integer(1).symbol("@width").integer(3).symbol("@height").integer(2);
    notTable.symbol("@data").array(0);

    // Hand-written streams have offsets counted out in full, while those from mapFile or with a
    // Table use firstTable. A missing field is reported at its object, which is byte 2, just after
    // the two version bytes. A field of the wrong type is reported at its value: in the "width in
    // words" stream the name @width ends at byte 36, so its String starts at 37.
    const struct {
        const char *name;
        std::vector<std::uint8_t> bytes;
        RgssGeneration generation;
        std::string problem;
    } maps[] = {
        {"MapInfos for a map", test::mapInfosFile(Maker::Xp, {{1, "A", 0, 1}}), RgssGeneration::Xp, "byte 2: the map is a Hash, not an RPG::Map"},
        {"System for a map", test::systemFile(Maker::Xp, 1, 0, 0), RgssGeneration::Xp, "byte 2: the map is an RPG::System, not an RPG::Map"},
        {"a wrong Table length", shortMap, RgssGeneration::Xp,
         "byte " + std::to_string(firstTable(shortMap)) + ": RPG::Map's @data: a Table of 3 x 2 x 3 cells says it holds 17"},
        {"a Table not of the map's size", claims.bytes(), RgssGeneration::Xp,
         "byte " + std::to_string(firstTable(claims.bytes())) + ": RPG::Map's @data is a Table of 2 x 2 x 3, not of the map's 3 x 2 x 3 layers"},
        {"XP's map read as VX Ace's", xpMap, RgssGeneration::VxAce,
         "byte " + std::to_string(firstTable(xpMap)) + ": RPG::Map's @data is a Table of 3 x 2 x 3, not of the map's 3 x 2 x 4 layers"},
        {"no fields", bare.bytes(), RgssGeneration::Xp, "byte 2: RPG::Map has no @tileset_id"},
        {"no fields in VX", bare.bytes(), RgssGeneration::Vx, "byte 2: RPG::Map has no @width"},
        {"a width in words", wordy.bytes(), RgssGeneration::Xp, "byte 37: RPG::Map's @width is a String, not an Integer"},
        {"no cells", zero.bytes(), RgssGeneration::Xp, "byte 2: a map of 0 x 5 cells"},
        {"data that is no Table", notTable.bytes(), RgssGeneration::Xp, "byte 57: RPG::Map's @data is an Array, not a Table"},
        {"cut short", std::vector<std::uint8_t>(xpMap.begin(), xpMap.begin() + 40), RgssGeneration::Xp,
         "byte 40: the data ends where a length should be"},
    };
    // Each row's name is attached to the failure message, since all rows share the same two
    // checks.
    for (const auto &row : maps) {
        const RgssReading<RgssMap> reading = readMap(row.bytes, row.generation);
        EXPECT_FALSE(reading.ok()) << row.name;
        EXPECT_EQ(reading.problem, row.problem) << row.name;
    }
}

TEST(RgssDataTest, WrongListsSayWhatAndWhere)
{
    MarshalWriter stringKey;
    // A Hash's first key is at byte 4, after two version bytes, the type byte and the pair count.
    // The integer 1 as a key takes two more, so the first value is at byte 6.
    stringKey.hash(1).string("1").object("RPG::MapInfo", 0);
    MarshalWriter zeroId;
    zeroId.hash(1).integer(0).object("RPG::MapInfo", 0);
    MarshalWriter twice;
    twice.hash(2);
    for (int i = 0; i < 2; ++i)
        twice.integer(5).object("RPG::MapInfo", 3).symbol("@name").string("A").symbol("@parent_id").integer(0).symbol("@order").integer(i);
    MarshalWriter wrongInfo;
    wrongInfo.hash(1).integer(1).object("RPG::Map", 0);
    test::XpTilesetSpec fewNames;
    MarshalWriter sixNames;
    // The nil fills slot 0, which is why the object after it, at byte 5, is called tileset 1.
    sixNames.array(2).nil().object("RPG::Tileset", 3).symbol("@name").string("A").symbol("@tileset_name").string("B");
    sixNames.symbol("@autotile_names").array(6);
    for (int i = 0; i < 6; ++i)
        sixNames.string("");
    MarshalWriter strangerTileset;
    strangerTileset.array(2).nil().object("RPG::Actor", 0);

    EXPECT_EQ(readMapInfos(stringKey.bytes()).problem, "byte 4: a map id is a String, not an Integer");
    EXPECT_EQ(readMapInfos(zeroId.bytes()).problem, "byte 4: map id 0 is below 1");
    EXPECT_EQ(readMapInfos(twice.bytes()).problem, "byte 2: map 5 is listed twice");
    EXPECT_EQ(readMapInfos(wrongInfo.bytes()).problem, "byte 6: map 1 is an RPG::Map, not an RPG::MapInfo");
    EXPECT_EQ(readMapInfos(test::systemFile(Maker::Xp, 1, 0, 0)).problem, "byte 2: MapInfos is an RPG::System, not a Hash of map ids");
    EXPECT_EQ(readXpTilesets(sixNames.bytes()).problem, "byte 66: RPG::Tileset's @autotile_names holds 6 names, not 7");
    EXPECT_EQ(readXpTilesets(strangerTileset.bytes()).problem, "byte 5: tileset 1 is an RPG::Actor, not an RPG::Tileset");
    // An empty list still has a type, so the wrong container is reported even when it holds no
    // entries.
    EXPECT_EQ(readVxAceTilesets(test::mapInfosFile(Maker::VxAce, {})).problem, "byte 2: Tilesets is a Hash, not an Array of tilesets");
    EXPECT_EQ(readSystem(test::xpTilesetsFile({})).problem, "byte 2: System is an Array, not an RPG::System");
}

TEST(RgssDataTest, EveryDataFileCutShortIsAProblem)
{
    const struct {
        const char *name;
        std::vector<std::uint8_t> bytes;
        // Lambdas without captures convert to this plain function pointer, which lets readers with
        // different results and arguments share one table as a yes or no.
        bool (*read)(std::span<const std::uint8_t>);
    } files[] = {
        {"XP map", test::mapFile(Maker::Xp, smallMap(3)), [](std::span<const std::uint8_t> b) { return readMap(b, RgssGeneration::Xp).ok(); }},
        {"VX Ace map", test::mapFile(Maker::VxAce, smallMap(4)), [](std::span<const std::uint8_t> b) { return readMap(b, RgssGeneration::VxAce).ok(); }},
        {"XP tilesets", test::xpTilesetsFile({test::XpTilesetSpec{}}), [](std::span<const std::uint8_t> b) { return readXpTilesets(b).ok(); }},
        {"VX Ace tilesets", test::vxAceTilesetsFile({test::VxAceTilesetSpec{}}), [](std::span<const std::uint8_t> b) { return readVxAceTilesets(b).ok(); }},
        {"MapInfos", test::mapInfosFile(Maker::VxAce, {{1, "A", 0, 1}}), [](std::span<const std::uint8_t> b) { return readMapInfos(b).ok(); }},
        {"System", test::systemFile(Maker::Xp, 1, 2, 3), [](std::span<const std::uint8_t> b) { return readSystem(b).ok(); }},
    };
    for (const auto &file : files) {
        // The whole file must read first. Otherwise a reader that refused everything would pass
        // the check on the cut files.
        EXPECT_TRUE(file.read(file.bytes)) << file.name;
        int read = 0;
        // Sizes run from 0, the empty file, to one byte short of the whole. Successes are counted
        // so that a faulty reader gives one failure per file instead of one per length.
        for (std::size_t size = 0; size < file.bytes.size(); ++size)
            read += file.read(std::span(file.bytes.data(), size)) ? 1 : 0;
        EXPECT_EQ(read, 0) << file.name << ": a file cut short read as whole";
    }
}

} // namespace
} // namespace tessaroll
