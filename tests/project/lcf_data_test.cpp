// The map, database and map tree models read back from files the tests' writer makes, their
// defaults, what each refuses with its message, and the game folder's files found as the runtime
// finds them.
#include "project/lcf_data.h"
#include "project/lcf_files.h"
#include "project/lcf_reader.h"

#include "lcf_writer.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <functional>

using namespace tessaroll;
using namespace tessaroll::test;

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Turns a refusal into its text so that it can be compared in one line. A read that unexpectedly
// succeeds gives a text that matches no expected message, and an exception of another type passes
// through and fails the test.
std::string failureOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const LcfError &error) {
        return error.what();
    }
    return "(no failure)";
}

// The file name is fixed, so messages expected through this helper begin with Map0001.lmu.
std::string mapFailure(const TestMap &map)
{
    return failureOf([&] { readLcfMap(mapFile(map), "Map0001.lmu"); });
}

TEST(LcfMapModel, ReadBack)
{
    TestMap written = filledMap(3, 2);
    written.chipsetId = 4;
    // The ids are chosen from different kinds of tile and include limits: 1046 is the last shape
    // of its water block and 10143 the last upper tile.
    written.lower = {0, 1046, 3050, 4020, 5007, 2157};
    written.upper = {10000, 10001, 10000, 10143, 10000, 10002};
    written.scrollType = 2;
    written.parallaxName = "Sky";
    // The ids leave a gap after 2, so the count of 3 cannot be confused with the highest id, 5.
    written.events = {{1, "EV0001", 0, 1}, {2, "EV0002", 2, 0}, {5, "EV0005", 1, 1}};

    const LcfMap map = readLcfMap(mapFile(written), "Map0001.lmu");
    EXPECT_EQ(map.chipsetId, 4);
    EXPECT_EQ(map.width, 3);
    EXPECT_EQ(map.height, 2);
    EXPECT_EQ(map.scroll, LcfScrollType::Horizontal);
    EXPECT_EQ(map.lowerLayer, written.lower);
    EXPECT_EQ(map.upperLayer, written.upper);
    // Cells are stored row by row: (2, 1) in a map 3 wide is index 1 * 3 + 2 = 5, and (0, 1) below
    // is index 3.
    EXPECT_EQ(map.lowerTile(2, 1), 2157);
    EXPECT_EQ(map.upperTile(0, 1), 10143);
    EXPECT_EQ(map.eventCount, 3);
    EXPECT_TRUE(map.parallax.shown);
    EXPECT_EQ(map.parallax.name, "Sky");
    EXPECT_TRUE(map.parallax.loopX);
    EXPECT_FALSE(map.parallax.loopY);
    EXPECT_TRUE(map.parallax.autoScrollX);
    EXPECT_EQ(map.parallax.speedX, 3);
    EXPECT_TRUE(map.parallax.autoScrollY);
    // The negative speed checks that the sign survives the file's number encoding. The test sets
    // just the panorama's name; its loop and speed values come from the writer.
    EXPECT_EQ(map.parallax.speedY, -2);
    EXPECT_TRUE(map.warnings.empty());
}

TEST(LcfMapModel, DefaultsWhereChunksAreAbsent)
{
    // liblcf's defaults: chipset 1, 20 x 15, no loop, no panorama, no events.
    TestMap written = filledMap(20, 15);
    // Without a value the writer leaves the chunk out. The layers still hold 20 x 15 = 300 ids, as
    // they must, because the reader checks them against the default size.
    written.width.reset();
    written.height.reset();
    const LcfMap map = readLcfMap(mapFile(written), "Map0001.lmu");
    EXPECT_EQ(map.chipsetId, 1);
    EXPECT_EQ(map.width, 20);
    EXPECT_EQ(map.height, 15);
    EXPECT_EQ(map.scroll, LcfScrollType::None);
    EXPECT_FALSE(map.parallax.shown);
    EXPECT_EQ(map.eventCount, 0);
    EXPECT_EQ(map.lowerLayer.size(), 300u);
}

TEST(LcfMapModel, ALongerLayerIsReadAsTheGameReadsIt)
{
    TestMap written = filledMap(2, 2);
    // Five ids of 2 bytes make 10 bytes where the 2 x 2 cells take 8. The surplus id is dropped
    // with a warning, unlike a layer that is too short, which is refused.
    written.lower = {5001, 5002, 5003, 5004, 5005};
    const LcfMap map = readLcfMap(mapFile(written), "Map0001.lmu");
    EXPECT_EQ(map.lowerLayer, (std::vector<std::uint16_t>{5001, 5002, 5003, 5004}));
    // The layer's chunk starts after the name (11 bytes) and the chunks 0x01, 0x02, 0x03 and 0x28 of 3 bytes.
    ASSERT_EQ(map.warnings.size(), 1u);
    EXPECT_EQ(map.warnings[0], "Map0001.lmu: the lower layer (chunk 0x47 at byte 23) holds 10 bytes, more than the 8 "
                               "of its 2 x 2 cells; its first 4 ids are read, as the game reads them");
}

TEST(LcfMapModel, BadMapsRefused)
{
    // With width and height given, the chunks 0x47 and 0x48 start at byte 23 as above.
    struct Case {
        const char *name;
        // The change gets the whole map by reference, so a case can replace it, keeping size and
        // layers in agreement, or spoil a single value.
        std::function<void(TestMap &)> change;
        std::string message;
    };
    // The offsets follow from the sizes before each chunk: the name takes 11 bytes and chunk 0x01
    // takes 3, so the width is at 14; a width below 128 takes 3 more, so the height is at 17. The
    // lower layer at 23 has 2 bytes of header and 12 of ids, which puts the upper layer at 37.
    const std::vector<Case> cases{
        {"width 0", [](TestMap &m) { m = filledMap(0, 15); },
         "Map0001.lmu: the width (chunk 0x02 at byte 14) is 0 columns; a map has 1 to 500"},
        {"width 501", [](TestMap &m) { m = filledMap(501, 1); },
         "Map0001.lmu: the width (chunk 0x02 at byte 14) is 501 columns; a map has 1 to 500"},
        {"width -1", [](TestMap &m) { m.width = -1; },
         "Map0001.lmu: the width (chunk 0x02 at byte 14) is -1 columns; a map has 1 to 500"},
        {"height 0", [](TestMap &m) { m = filledMap(3, 0); },
         "Map0001.lmu: the height (chunk 0x03 at byte 17) is 0 rows; a map has 1 to 500"},
        {"height 501", [](TestMap &m) { m = filledMap(1, 501); },
         "Map0001.lmu: the height (chunk 0x03 at byte 17) is 501 rows; a map has 1 to 500"},
        {"lower layer short", [](TestMap &m) { m.lower.pop_back(); },
         "Map0001.lmu: the lower layer (chunk 0x47 at byte 23) holds 10 bytes, fewer than the 12 that the 16-bit ids "
         "of its 3 x 2 cells take"},
        {"upper layer empty", [](TestMap &m) { m.upper.clear(); },
         "Map0001.lmu: the upper layer (chunk 0x48 at byte 37) holds 0 bytes, fewer than the 12 that the 16-bit ids of "
         "its 3 x 2 cells take"},
        {"an id between the animated tiles and the autotiles", [](TestMap &m) { m.lower[4] = 3999; },
         "Map0001.lmu: cell (1, 1) of the lower layer holds tile id 3999, which names no lower tile"},
        {"an upper tile in the lower layer", [](TestMap &m) { m.lower[2] = 10000; },
         "Map0001.lmu: cell (2, 0) of the lower layer holds tile id 10000, which names no lower tile"},
        {"a lower tile in the upper layer", [](TestMap &m) { m.upper[5] = 5000; },
         "Map0001.lmu: cell (2, 1) of the upper layer holds tile id 5000, which names no upper tile"},
        {"past the upper tiles", [](TestMap &m) { m.upper[0] = 10144; },
         "Map0001.lmu: cell (0, 0) of the upper layer holds tile id 10144, which names no upper tile"},
        {"a water shape past 46", [](TestMap &m) { m.lower[1] = 1047; },
         "Map0001.lmu: cell (1, 0) of the lower layer holds tile id 1047, which names no lower tile"},
        {"an id of 16 bits", [](TestMap &m) { m.lower[0] = 0xFFFF; },
         "Map0001.lmu: cell (0, 0) of the lower layer holds tile id 65535, which names no lower tile"},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh valid map, so that its one change is the sole reason for
        // the refusal.
        TestMap map = filledMap(3, 2);
        c.change(map);
        EXPECT_EQ(mapFailure(map), c.message) << c.name;
    }

    // The offset of a bad cell is that of its id: the lower layer's bytes start at byte 25.
    TestMap map = filledMap(3, 2);
    map.lower[4] = 3999;
    // Caught by hand because the error's offset and file are checked too, and failureOf keeps
    // nothing but the text.
    try {
        readLcfMap(mapFile(map), "Map0001.lmu");
        // Without this line the test would pass if the bad id were accepted, since the checks
        // stand in the catch block.
        ADD_FAILURE() << "tile id 3999 was read";
    } catch (const LcfError &error) {
        // Cell (1, 1) is index 4 and ids take 2 bytes, so the bad one lies at byte 25 + 8 = 33.
        EXPECT_EQ(error.offset(), 25u + 2 * 4);
        EXPECT_EQ(error.file(), "Map0001.lmu");
    }
}

TEST(LcfMapModel, AMapWithoutALayerRefused)
{
    // The body is put together by hand because the map writer puts out a layer's chunk even when
    // the layer is empty, as the case of 0 bytes above shows. The rest is a valid 1 x 1 map, which
    // leaves the missing chunk as the one fault.
    LcfBytes body;
    body.numberChunk(0x02, 1).numberChunk(0x03, 1).words(0x47, std::vector<std::uint16_t>{5000}).end();
    EXPECT_EQ(failureOf([&] { readLcfMap(lcfFile("LcfMapUnit", body), "Map0002.lmu"); }),
              "Map0002.lmu: the map has no upper layer (chunk 0x48)");
}

TEST(LcfDatabaseModel, ChipsetsReadBackWithDefaults)
{
    TestChipset first;
    first.name = "Town";
    first.picture = "Town2";
    first.lowerPassage = std::vector<std::uint8_t>(162);
    // Each entry holds its own index, so an entry read from the wrong place shows up.
    for (std::size_t i = 0; i < 162; ++i)
        (*first.lowerPassage)[i] = std::uint8_t(i);
    first.upperPassage = std::vector<std::uint8_t>(144);
    // The values run from 200 to 249: they fit a byte and share none with the lower entries, so
    // the two tables cannot be swapped unnoticed.
    for (std::size_t i = 0; i < 144; ++i)
        (*first.upperPassage)[i] = std::uint8_t(200 + i % 50);
    first.animationType = 1;
    first.animationSpeed = 1;
    TestChipset second;   // no passage, animation type or speed chunks
    TestChipset third;    // passage chunks shorter and longer than their entries
    // Two bytes stand for 162 entries here, and the next line gives 150 bytes for 144.
    third.lowerPassage = std::vector<std::uint8_t>{0x00, 0x01};
    third.upperPassage = std::vector<std::uint8_t>(150, 0x13);

    const LcfDatabase database = readLcfDatabase(databaseFile({first, second, third}), "RPG_RT.ldb");
    // Fatal, because the references below index the list.
    ASSERT_EQ(database.chipsets.size(), 3u);
    const LcfChipset &town = database.chipsets[0];
    EXPECT_EQ(town.id, 1);
    EXPECT_EQ(town.name, "Town");
    EXPECT_EQ(town.pictureName, "Town2");
    // This form of std::equal takes its length from the first range, so the written vector must be
    // at least as long as the model's table.
    EXPECT_TRUE(std::equal(town.lowerPassage.begin(), town.lowerPassage.end(), first.lowerPassage->begin()));
    EXPECT_TRUE(std::equal(town.upperPassage.begin(), town.upperPassage.end(), first.upperPassage->begin()));
    EXPECT_EQ(town.animationType, 1);
    EXPECT_EQ(town.animationSpeed, 1);

    // liblcf's defaults: every lower entry 0x0F, the first upper 0x1F and the rest 0x0F.
    const LcfChipset &plain = database.chipsets[1];
    // The writer is given no ids; chipsets are numbered from 1 by their position in the list.
    EXPECT_EQ(plain.id, 2);
    EXPECT_TRUE(std::all_of(plain.lowerPassage.begin(), plain.lowerPassage.end(), [](auto e) { return e == 0x0F; }));
    EXPECT_EQ(plain.upperPassage[0], 0x1F);
    EXPECT_TRUE(std::all_of(plain.upperPassage.begin() + 1, plain.upperPassage.end(), [](auto e) { return e == 0x0F; }));
    EXPECT_EQ(plain.animationType, 0);
    EXPECT_EQ(plain.animationSpeed, 0);

    // The runtime fills what a short chunk leaves out with 0x0F, and reads no more than its entries.
    const LcfChipset &cut = database.chipsets[2];
    EXPECT_EQ(cut.lowerPassage[0], 0x00);
    EXPECT_EQ(cut.lowerPassage[1], 0x01);
    // The two bytes of the file are kept and the remaining 160 entries get the fill value.
    EXPECT_TRUE(std::all_of(cut.lowerPassage.begin() + 2, cut.lowerPassage.end(), [](auto e) { return e == 0x0F; }));
    EXPECT_TRUE(std::all_of(cut.upperPassage.begin(), cut.upperPassage.end(), [](auto e) { return e == 0x13; }));

    // Addresses are compared: the lookup points into the database's own list and makes no copy, so
    // the pointer must not outlive the database.
    EXPECT_EQ(database.chipset(1), &town);
    EXPECT_EQ(database.chipset(3), &cut);
    // The lookup goes by id, which starts at 1. The ids just outside 1 to 3 and a negative one
    // give null, not an exception.
    EXPECT_EQ(database.chipset(0), nullptr);
    EXPECT_EQ(database.chipset(4), nullptr);
    EXPECT_EQ(database.chipset(-1), nullptr);
}

TEST(LcfDatabaseModel, WaterTiming)
{
    // The last case has a type and a speed beyond 0 and 1: type 2 still loops and speed 5 still
    // gives 200 ms, so neither is used as a number to calculate with.
    struct Case {
        int type;
        int speed;
        AnimationCycle cycle;
        int milliseconds;
    };
    const std::vector<Case> cases{
        {0, 0, AnimationCycle::pingpong, 400},
        {1, 0, AnimationCycle::loop, 400},
        {0, 1, AnimationCycle::pingpong, 200},
        {1, 1, AnimationCycle::loop, 200},
        {2, 5, AnimationCycle::loop, 200},
    };
    for (const Case &c : cases) {
        LcfChipset chipset;
        chipset.animationType = c.type;
        chipset.animationSpeed = c.speed;
        EXPECT_EQ(chipset.waterCycle(), c.cycle) << c.type;
        EXPECT_EQ(chipset.waterFrameMilliseconds(), c.milliseconds) << c.speed;
    }
}

TEST(LcfDatabaseModel, BadDatabasesRefused)
{
    // The name takes 12 bytes, so a first chunk starts at 12 and its content at 14. In the third
    // case the count, the id and a text chunk of 3 bytes fill 14 to 18, and the reader misses the
    // closing 0 at 19. In the last, chunk 0x0C starts at 19, its length is at 20, and the outer
    // chunk ends right there. A missing chipset chunk and one with a count of 0 give the same
    // message.
    const std::vector<std::pair<Bytes, std::string>> cases{
        {lcfFile("LcfDataBase", LcfBytes().chunk(0x0B, LcfBytes().number(0))),
         "RPG_RT.ldb: the database holds no chipsets (chunk 0x14)"},
        {lcfFile("LcfDataBase", LcfBytes().chunk(0x14, LcfBytes().number(0))),
         "RPG_RT.ldb: the database holds no chipsets (chunk 0x14)"},
        // Chipset 1's chunks run to the end of chunk 0x14 (at byte 12, its bytes from 14) without their 0.
        {lcfFile("LcfDataBase", LcfBytes().chunk(0x14, LcfBytes().number(1).number(1).textChunk(0x01, "A"))),
         "RPG_RT.ldb: cut short at byte 19: chunk 0x14 at byte 12 ends inside chipset 1, before its closing chunk id 0"},
        {lcfFile("LcfDataBase", LcfBytes().chunk(0x14, LcfBytes().number(1).number(1).end().number(9))),
         "RPG_RT.ldb: 1 byte of chunk 0x14 at byte 12 follows the end of the chipsets at byte 17"},
        {lcfFile("LcfDataBase", LcfBytes().chunk(0x14, LcfBytes().number(1).number(1).numberChunk(0x0B, 1).raw({0x0C, 5}))),
         "RPG_RT.ldb: chunk 0x0C at byte 19 is 5 bytes long, but chunk 0x14 at byte 12 ends 0 bytes after its length"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(failureOf([&] { readLcfDatabase(c.first, "RPG_RT.ldb"); }), c.second);
}

TEST(LcfDatabaseModel, AMapsChipsetMustBeInTheDatabase)
{
    const LcfDatabase database = readLcfDatabase(databaseFile({TestChipset{}, TestChipset{}}), "RPG_RT.ldb");
    LcfMap map;
    map.chipsetId = 2;
    // The result is a reference to the database's own element, here id 2 at index 1, so the
    // database has to stay alive while it is used.
    EXPECT_EQ(&mapChipset(database, map, "Map0003.lmu", "RPG_RT.ldb"), &database.chipsets[1]);
    // With two chipsets the valid ids are 1 and 2; these lie just below, just above and on the
    // negative side.
    for (int id : {0, 3, -4}) {
        map.chipsetId = id;
        EXPECT_EQ(failureOf([&] { mapChipset(database, map, "Map0003.lmu", "RPG_RT.ldb"); }),
                  "Map0003.lmu: the map uses chipset " + std::to_string(id) + ", which RPG_RT.ldb lacks (it holds 2 chipsets)");
    }
}

TEST(LcfMapTreeModel, ReadBack)
{
    // Each entry is id, name, parent and type, with 0 for the root, 1 for a map and 2 for an area.
    // The ids have gaps, so that finding entry 12 at position 3 shows a lookup by id and not by
    // position.
    const std::vector<TestTreeEntry> entries{
        {0, "Game", 0, 0}, {1, "Village", 0, 1}, {3, "Square", 1, 2}, {12, "Cave", 1, 1}};
    const LcfMapTree tree = readLcfMapTree(mapTreeFile(entries, {12, 4, 9}), "RPG_RT.lmt");
    // Fatal, since the loop below indexes the tree by the number of entries written.
    ASSERT_EQ(tree.entries.size(), 4u);
    const std::vector<LcfTreeEntryType> types{LcfTreeEntryType::Root, LcfTreeEntryType::Map, LcfTreeEntryType::Area,
                                              LcfTreeEntryType::Map};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(tree.entries[i].id, entries[i].id);
        EXPECT_EQ(tree.entries[i].name, entries[i].name);
        EXPECT_EQ(tree.entries[i].parentId, entries[i].parentId);
        EXPECT_EQ(tree.entries[i].type, types[i]);
    }
    EXPECT_TRUE(tree.entry(12)->isMap());
    EXPECT_FALSE(tree.entry(3)->isMap());
    EXPECT_EQ(tree.entry(12)->name, "Cave");
    EXPECT_EQ(tree.entry(7), nullptr);
    EXPECT_EQ(tree.start.mapId, 12);
    EXPECT_EQ(tree.start.x, 4);
    EXPECT_EQ(tree.start.y, 9);
}

TEST(LcfMapTreeModel, TwoEntriesOfOneIdRefused)
{
    // The entries start at byte 12, after the name and their count; each of these takes 20 bytes.
    const Bytes bytes = mapTreeFile({{0, "Game", 0, 0}, {4, "Town", 0, 1}, {4, "Town", 0, 1}}, {4, 0, 0});
    EXPECT_EQ(failureOf([&] { readLcfMapTree(bytes, "RPG_RT.lmt"); }),
              "RPG_RT.lmt: map tree entry 4 at byte 52 has the id of an entry before it");
}

TEST(LcfNames, MapFilesAndDisplay)
{
    EXPECT_EQ(lcfMapFileName(1), "Map0001.lmu");
    EXPECT_EQ(lcfMapFileName(123), "Map0123.lmu");
    EXPECT_EQ(lcfMapFileName(9999), "Map9999.lmu");
    // Four digits are a minimum filled with zeros, not a limit: a fifth digit is kept.
    EXPECT_EQ(lcfMapFileName(10000), "Map10000.lmu");
    EXPECT_EQ(lcfTextForDisplay("Village"), "Village");
    // Text that is valid UTF-8 passes unchanged. A lone 0xE9 is not, so the next line expects it
    // to be read as Windows-1252 and turned into the two bytes of the same letter.
    EXPECT_EQ(lcfTextForDisplay("Caf\xC3\xA9"), "Caf\xC3\xA9");
    EXPECT_EQ(lcfTextForDisplay("Caf\xE9"), "Caf\xC3\xA9");
    // The bytes 0x81 0x40 would be one character in Shift-JIS, but display text is not read that
    // way: the undefined byte becomes a question mark and "@A" stays.
    EXPECT_EQ(lcfTextForDisplay("\x81@A"), "?@A");   // 0x81 is undefined in Windows-1252
}

// Gives each test a temporary folder of its own, so that renaming and removing files in one cannot
// disturb another.
class LcfGameFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test's body from running, so nothing is written under
        // an empty path.
        ASSERT_TRUE(scratch.isValid());
        folder = scratch.path().toStdString();
    }
    // Names that are not UTF-8 are beyond QTemporaryDir; std::filesystem takes them as bytes.
    void TearDown() override
    {
        // The overload with an error code does not throw when something cannot be removed. This
        // runs before the QTemporaryDir member is destroyed, which then has nothing left that it
        // cannot name.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    QTemporaryDir scratch;
    fs::path folder;
};

TEST_F(LcfGameFolder, FilesReadInAnyCase)
{
    TestGame game;
    game.entries = {{0, "Game", 0, 0}, {1, "Village", 0, 1}};
    game.maps = {{1, filledMap(2, 2)}};
    writeGame(folder, game);
    // The renamed files differ from the names the readers ask for in case alone, and in both stem
    // and extension.
    fs::rename(folder / "RPG_RT.ldb", folder / "rpg_rt.LDB");
    fs::rename(folder / "Map0001.lmu", folder / "MAP0001.LMU");

    EXPECT_TRUE(isLcfGameFolder(folder));
    EXPECT_EQ(readLcfDatabaseFile(folder).chipsets.size(), 1u);
    EXPECT_EQ(readLcfMapTreeFile(folder).entries.size(), 2u);
    EXPECT_EQ(readLcfMapFile(folder, 1).width, 2);
    // The path comes back as spelled on disk, not as asked for, so it can be opened on a file
    // system that tells case apart.
    EXPECT_EQ(findInFolder(folder, "map0001.lmu"), folder / "MAP0001.LMU");
    EXPECT_EQ(findInFolder(folder, "../RPG_RT.lmt"), std::nullopt);
    EXPECT_EQ(findInFolder(folder, "Map0002.lmu"), std::nullopt);
}

TEST_F(LcfGameFolder, MissingAndUnreadableFilesNamed)
{
    TestGame game;
    game.maps = {{1, filledMap(2, 2)}};
    writeGame(folder, game);
    fs::remove(folder / "RPG_RT.ldb");
    // A folder with a map's name is found but cannot be read, which must be told apart from a
    // missing file. The words in brackets are the system's own.
    fs::create_directory(folder / "Map0002.lmu");
    // A map that is found but refused for its content must carry the same kind of file name in its
    // message.
    writeFile((folder / "Map0003.lmu").string(), mapFile(filledMap(0, 2)));

    // The map tree is still there; without the database the folder does not count as a game's.
    EXPECT_FALSE(isLcfGameFolder(folder));
    EXPECT_EQ(failureOf([&] { readLcfDatabaseFile(folder); }), "RPG_RT.ldb: not in the game's folder");
    EXPECT_EQ(failureOf([&] { readLcfMapFile(folder, 4); }), "Map0004.lmu: not in the game's folder");
    EXPECT_EQ(failureOf([&] { readLcfMapFile(folder, 2); }), "Map0002.lmu: the file cannot be read (Is a directory)");
    EXPECT_EQ(failureOf([&] { readLcfMapFile(folder, 3); }),
              "Map0003.lmu: the width (chunk 0x02 at byte 14) is 0 columns; a map has 1 to 500");
}

TEST_F(LcfGameFolder, ChipsetPictures)
{
    // The folder is in lower case on purpose: it must be found all the same, while the messages
    // below keep the spelling ChipSet.
    fs::create_directories(folder / "chipset");
    // The contents are plain words, not pictures: the search goes by name and extension and does
    // not decode the file.
    writeText((folder / "chipset" / "TOWN.PNG").string(), "png");
    writeText((folder / "chipset" / "Both.png").string(), "png");
    writeText((folder / "chipset" / "Both.bmp").string(), "bmp");
    writeText((folder / "chipset" / "Old.xyz").string(), "xyz");
    writeText((folder / "chipset" / "Caf\xC3\xA9.bmp").string(), "bmp");

    LcfChipset chipset;
    chipset.id = 2;
    chipset.name = "Town";
    chipset.pictureName = "Town";
    ChipsetPicture picture = findChipsetPicture(folder, chipset);
    // The path has the spelling on disk, and the kind comes from the extension whatever its case.
    EXPECT_EQ(picture.path, folder / "chipset" / "TOWN.PNG");
    EXPECT_EQ(picture.kind, ChipsetPictureKind::Png);

    // The runtime's order of extensions: .bmp first.
    chipset.pictureName = "Both";
    picture = findChipsetPicture(folder, chipset);
    EXPECT_EQ(picture.path, folder / "chipset" / "Both.bmp");
    EXPECT_EQ(picture.kind, ChipsetPictureKind::Bmp);

    // A name of the game's Windows-1252 bytes finds the picture of its UTF-8 name.
    chipset.pictureName = "Caf\xE9";
    EXPECT_EQ(findChipsetPicture(folder, chipset).path, folder / "chipset" / "Caf\xC3\xA9.bmp");

    // So does a Japanese game's Shift-JIS name ("\u57FA\u672C", which is not Windows-1252), and one whose
    // character ends in 0x5C ("\u8868", 0x95 0x5C), the byte of '\\' that would refuse the name as it is.
    writeText((folder / "chipset" / "\xE5\x9F\xBA\xE6\x9C\xAC.png").string(), "png");
    writeText((folder / "chipset" / "\xE8\xA1\xA8.png").string(), "png");
    chipset.pictureName = "\x8A\xEE\x96\x7B";
    EXPECT_EQ(findChipsetPicture(folder, chipset).path, folder / "chipset" / "\xE5\x9F\xBA\xE6\x9C\xAC.png");
    chipset.pictureName = "\x95\x5C";
    EXPECT_EQ(findChipsetPicture(folder, chipset).path, folder / "chipset" / "\xE8\xA1\xA8.png");
    // The bytes as they are come first: a folder unpacked as the game's bytes holds the picture so.
    writeText((folder / "chipset" / "\x8A\xEE\x96\x7B.png").string(), "png");
    chipset.pictureName = "\x8A\xEE\x96\x7B";
    // The picture with the UTF-8 name is still in the folder, so both files fit the name and the
    // order of the attempts decides. The check of the UTF-8 name therefore has to come before this
    // file is written.
    EXPECT_EQ(findChipsetPicture(folder, chipset).path, folder / "chipset" / "\x8A\xEE\x96\x7B.png");

    // The id and name set above stay, so each message speaks of chipset 2 (Town) while the
    // picture's name changes. Names with a slash or a backslash are refused before any file is
    // looked for, and an empty name is blamed on the database.
    const std::vector<std::pair<std::string, std::string>> refused{
        {"Old", "ChipSet/Old.xyz: the picture of chipset 2 (Town) is an XYZ picture, which the port does not read; save "
                "it as PNG"},
        {"World", "ChipSet/World: no .png or .bmp picture of this name in the game's folder for chipset 2 (Town) (a "
                  "chipset of the runtime package must be copied into it)"},
        {"", "RPG_RT.ldb: chipset 2 (Town) names no picture"},
        {"../Town", "ChipSet/../Town: the picture that chipset 2 (Town) names is not a plain file name"},
        {"..\\Town", "ChipSet/..\\Town: the picture that chipset 2 (Town) names is not a plain file name"},
    };
    for (const auto &[name, message] : refused) {
        chipset.pictureName = name;
        EXPECT_EQ(failureOf([&] { findChipsetPicture(folder, chipset); }), message) << name;
    }

    // Comes last because it deletes the pictures the cases above need. A game without the folder
    // gets a message of its own, different from that for a picture missing in it.
    fs::remove_all(folder / "chipset");
    chipset.pictureName = "Town";
    EXPECT_EQ(failureOf([&] { findChipsetPicture(folder, chipset); }),
              "ChipSet/Town: the game has no ChipSet folder for the picture of chipset 2 (Town)");
}

} // namespace
