// The LCF reader on bytes the tests' writer makes: numbers, chunks and counts at their limits, and
// every way a file can be cut short or lie about its lengths, each refused with its exact message.
#include "project/lcf_data.h"
#include "project/lcf_reader.h"

#include "lcf_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The message and offset a read of `bytes` fails with; empty when it does not fail.
struct Failure {
    std::string message;
    // The cases compare this with a plain number, so a failure that carries no offset would not
    // match there. Only the test of cut files lets a missing one pass.
    std::optional<std::size_t> offset;
    // Set only in the catch below, so a read that succeeds is told apart from a failure whose
    // message happens to be empty.
    bool failed = false;
};

// Runs the read and turns an LcfError into a value that can be compared. Only that type is caught:
// another exception, such as one from a failed allocation, leaves this function and fails the test
// that called it, so a refusal counts only when it comes as the reader's own error.
Failure failureOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const LcfError &error) {
        return {error.what(), error.offset(), true};
    }
    return {};
}

// Reads under the fixed name Map0001.lmu, which is why the map messages expected below begin with
// it.
Failure mapFailure(const Bytes &bytes)
{
    return failureOf([&] { readLcfMap(bytes, "Map0001.lmu"); });
}

// A map file of the given body after its name, which takes bytes 0 to 10.
Bytes mapBytes(const LcfBytes &body) { return lcfFile("LcfMapUnit", body); }

// Numbers are written in groups of seven bits, highest group first, with the top bit set on each
// byte but the last. The values sit on both sides of each change in length: 0x7F takes one byte
// and 0x80 two, 0x3FFF two and 0x4000 three, 0x0FFFFFFF four and 0x10000000 five.
TEST(LcfNumbers, ReadAsTheyAreWritten)
{
    const std::vector<std::uint32_t> values{0, 1, 0x7F, 0x80, 0x3FFF, 0x4000, 0x1FFFFF, 0x200000, 0x0FFFFFFF, 0x10000000,
                                            0xFFFFFFFF};
    for (std::uint32_t value : values) {
        const LcfBytes bytes = LcfBytes().number(value);
        LcfReader reader(bytes.bytes());
        EXPECT_EQ(reader.readNumber(), value);
        // The value alone would not show a reader that stopped short of the written bytes or left
        // one over, and whatever came next would then be read from the wrong place.
        EXPECT_TRUE(reader.atEnd()) << value;
    }
    // The editors write a negative number as its 32 bits, five bytes; a value may carry leading zero groups.
    const Bytes minusOne{0x8F, 0xFF, 0xFF, 0xFF, 0x7F};
    // The first byte gives 15 and the four others 127 each: 15 shifted left by 28, with 28 set
    // bits below it, is 0xFFFFFFFF, which is -1 as a signed 32-bit integer.
    EXPECT_EQ(LcfReader(minusOne).readInteger(), -1);
    const Bytes padded{0x80, 0x80, 0x05};
    // Two zero groups and then 5 make 0 * 16384 + 0 * 128 + 5. The three bytes are within the
    // limit of five, so the longer spelling is accepted.
    EXPECT_EQ(LcfReader(padded).readNumber(), 5u);
}

// The two bytes before each number make its position differ from 0, so an offset counted from the
// number itself, and not from the start of the data, would show.
TEST(LcfNumbers, RefusedWithTheirOffset)
{
    struct Case {
        const char *name;
        Bytes bytes;   // after two bytes of padding
        std::string message;
        std::size_t offset;
    };
    // A number cut short is reported where the data ends: "cut inside" has its bytes at 2 and 3,
    // so its offset is 4. The other refusals of a number that has begun point at its first byte.
    // "six zero groups" would have the value 1, yet is refused for its length. In "33 bits" the
    // first group is 16, and 16 shifted left by 28 is 2^32, one more than fits; a first group of
    // 15 is the largest that does.
    const std::vector<Case> cases{
        {"none", {}, "cut short at byte 2: the file ends where a number is due", 2},
        {"cut inside", {0x81, 0x80}, "cut short at byte 4: the file ends inside the number at byte 2", 4},
        {"six bytes", {0x81, 0x80, 0x80, 0x80, 0x80, 0x00}, "the number at byte 2 runs over 5 bytes", 2},
        {"six zero groups", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, "the number at byte 2 runs over 5 bytes", 2},
        {"33 bits", {0x90, 0x80, 0x80, 0x80, 0x00}, "the number at byte 2 does not fit in 32 bits", 2},
        {"35 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, "the number at byte 2 does not fit in 32 bits", 2},
    };
    for (const Case &c : cases) {
        Bytes bytes{0, 0};
        bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
        LcfReader reader(bytes);
        // Moves to byte 2, where the number starts. It stands outside failureOf, so an error here
        // fails the test and is not taken for the expected one.
        reader.readBytes(2, "padding");
        const Failure failure = failureOf([&] { reader.readNumber(); });
        EXPECT_TRUE(failure.failed) << c.name;
        EXPECT_EQ(failure.message, c.message) << c.name;
        EXPECT_EQ(failure.offset, c.offset) << c.name;
    }
}

TEST(LcfFiles, BadStructureRefusedWithExactMessages)
{
    // A map's first chunk starts at byte 11, after the number 10 and "LcfMapUnit".
    struct Case {
        const char *name;
        Bytes bytes;
        std::string message;
        std::size_t offset;
    };
    // The offset depends on the fault. A length that runs too far is reported just after the
    // length: in "chunk length past the file" the id is at 11 and 200 takes bytes 12 and 13,
    // giving 14. Wrong contents of a number chunk are reported at the chunk's id, 11. In "a number
    // cut inside its chunk" a byte still follows in the file, so the message shows that the
    // chunk's own end stops the number. An event takes at least two bytes, its id and its closing
    // 0, so a count of 2 needs four and is refused with three.
    const std::vector<Case> cases{
        {"empty file", {}, "Map0001.lmu: cut short at byte 0: the file ends where a number is due", 0},
        {"name past the file", LcfBytes().number(200).text("Lcf").bytes(),
         "Map0001.lmu: the file's name at byte 0 is 200 bytes long, but the file ends 3 bytes after its length", 2},
        {"another kind of file", lcfFile("LcfDataBase", LcfBytes()),
         "Map0001.lmu: the file's name is \"LcfDataBase\", not \"LcfMapUnit\": not an RPG Maker 2000/2003 file of "
         "this kind",
         0},
        {"a name of other bytes", lcfFile("Lcf\x01Map\"Unit", LcfBytes()),
         "Map0001.lmu: the file's name is \"Lcf\\x01Map\\x22Unit\", not \"LcfMapUnit\": not an RPG Maker 2000/2003 "
         "file of this kind",
         0},
        {"chunk length past the file", mapBytes(LcfBytes().number(0x47).number(200).raw({1, 2})),
         "Map0001.lmu: chunk 0x47 at byte 11 is 200 bytes long, but the file ends 2 bytes after its length", 14},
        {"chunk length of six bytes", mapBytes(LcfBytes().number(0x01).raw({0x81, 0x80, 0x80, 0x80, 0x80, 0x00})),
         "Map0001.lmu: the number at byte 12 runs over 5 bytes", 12},
        {"chunk id past 32 bits", mapBytes(LcfBytes().raw({0xA0, 0x80, 0x80, 0x80, 0x01})),
         "Map0001.lmu: the number at byte 11 does not fit in 32 bits", 11},
        {"no closing 0", mapBytes(LcfBytes().numberChunk(0x01, 1)),
         "Map0001.lmu: cut short at byte 14: the file ends inside the map, before its closing chunk id 0", 14},
        {"bytes after the closing 0", mapBytes(LcfBytes().numberChunk(0x01, 1).end().raw({0x01, 0x00})),
         "Map0001.lmu: 2 bytes of the file follow the end of the map at byte 15", 15},
        {"a number chunk that is empty", mapBytes(LcfBytes().chunk(0x02, LcfBytes()).end()),
         "Map0001.lmu: the width (chunk 0x02 at byte 11) is empty, where a number is due", 11},
        {"a number chunk with more", mapBytes(LcfBytes().chunk(0x02, LcfBytes().raw({3, 0})).end()),
         "Map0001.lmu: the width (chunk 0x02 at byte 11) holds 2 bytes, more than its number", 11},
        {"a number cut inside its chunk", mapBytes(LcfBytes().chunk(0x02, LcfBytes().raw({0x83})).end()),
         "Map0001.lmu: cut short at byte 14: chunk 0x02 at byte 11 ends inside the number at byte 13", 14},
        {"an event without its closing 0", mapBytes(LcfBytes().chunk(0x51, LcfBytes().number(1).number(4).numberChunk(0x02, 3)).end()),
         "Map0001.lmu: cut short at byte 18: chunk 0x51 at byte 11 ends inside event 4, before its closing chunk id 0",
         18},
        {"an event's chunk past its array", mapBytes(LcfBytes().chunk(0x51, LcfBytes().number(1).number(4).number(2).number(9)).end()),
         "Map0001.lmu: chunk 0x02 at byte 15 is 9 bytes long, but chunk 0x51 at byte 11 ends 0 bytes after its length",
         17},
        {"events after their count", mapBytes(LcfBytes().chunk(0x51, LcfBytes().number(0).number(4).end()).end()),
         "Map0001.lmu: 2 bytes of chunk 0x51 at byte 11 follow the end of the events at byte 14", 14},
        {"a huge count of events", mapBytes(LcfBytes().chunk(0x51, LcfBytes().number(0xFFFFFFFF).raw({1, 0})).end()),
         "Map0001.lmu: the count at byte 13 is 4294967295 events, more than the 2 bytes after it in chunk 0x51 at "
         "byte 11 can hold",
         13},
        {"one event more than its bytes hold", mapBytes(LcfBytes().chunk(0x51, LcfBytes().number(2).raw({1, 0, 2})).end()),
         "Map0001.lmu: the count at byte 13 is 2 events, more than the 3 bytes after it in chunk 0x51 at byte 11 "
         "can hold",
         13},
    };
    for (const Case &c : cases) {
        const Failure failure = mapFailure(c.bytes);
        EXPECT_TRUE(failure.failed) << c.name;
        EXPECT_EQ(failure.message, c.message) << c.name;
        EXPECT_EQ(failure.offset, c.offset) << c.name;
    }
}

// In the database case the bytes after the count would make a valid first record, so a message
// about the count shows that it was checked before the records were read. A count believed first
// could ask for billions of records from a file of a few bytes.
TEST(LcfFiles, HugeCountsRefusedBeforeAnyRecord)
{
    // The database's first chunk starts at byte 12; the map tree's entries at byte 11.
    const Bytes chipsets = lcfFile("LcfDataBase", LcfBytes().chunk(0x14, LcfBytes().number(0xFFFFFFFF).raw({1, 0})));
    // The name and its length take 12 bytes, the chunk's id is at 12 and its length at 13, which
    // puts the count at 14. Its own five bytes are not part of the 2 that the message says are
    // left.
    const Failure database = failureOf([&] { readLcfDatabase(chipsets, "RPG_RT.ldb"); });
    EXPECT_EQ(database.message, "RPG_RT.ldb: the count at byte 14 is 4294967295 chipsets, more than the 2 bytes after "
                                "it in chunk 0x14 at byte 12 can hold");
    EXPECT_EQ(database.offset, 14u);

    const Bytes entries = lcfFile("LcfMapTree", LcfBytes().number(0x7FFFFFFF));
    // The tree's counts stand straight after the file's name and not in a chunk, so the message
    // measures them against the rest of the file.
    const Failure tree = failureOf([&] { readLcfMapTree(entries, "RPG_RT.lmt"); });
    EXPECT_EQ(tree.message, "RPG_RT.lmt: the count at byte 11 is 2147483647 map tree entries, more than the 0 bytes "
                            "after it in the file can hold");

    const Bytes order = lcfFile("LcfMapTree", LcfBytes().number(0).number(0xFFFFFFF0).raw({1, 2, 3}));
    // A count of 0 entries at byte 11 is valid and leads straight on to the count of the order at
    // byte 12, so this second count is reached without an entry having to be written.
    const Failure ordered = failureOf([&] { readLcfMapTree(order, "RPG_RT.lmt"); });
    EXPECT_EQ(ordered.message, "RPG_RT.lmt: the count at byte 12 is 4294967280 entries in the tree's order, more than "
                               "the 3 bytes after it in the file can hold");
}

TEST(LcfFiles, EveryCutOfAFileIsRefused)
{
    // Every file of a game, cut after each of its bytes but the last: each cut is refused with a message
    // naming the file and a byte within what is left. The database is one whose last chunk is its
    // chipsets, as a database has no closing chunk id 0 that would show a cut between two chunks.
    TestMap map = filledMap(3, 2);
    map.parallaxName = "Sky";
    map.events = {{1, "EV0001", 0, 1}, {2, "EV0002", 2, 0}};
    TestChipset chipset;
    chipset.lowerPassage = std::vector<std::uint8_t>(162, 0x0F);
    chipset.upperPassage = std::vector<std::uint8_t>(144, 0x0F);
    chipset.animationType = 1;
    struct File {
        const char *name;
        Bytes bytes;
        // Takes a span, so that the same function can read the whole file and any shorter
        // beginning of it.
        std::function<void(std::span<const std::uint8_t>)> read;
    };
    const std::vector<File> files{
        {"Map0001.lmu", mapFile(map), [](auto bytes) { readLcfMap(bytes, "Map0001.lmu"); }},
        {"RPG_RT.ldb", databaseFile({chipset, TestChipset{}}, true), [](auto bytes) { readLcfDatabase(bytes, "RPG_RT.ldb"); }},
        {"RPG_RT.lmt", mapTreeFile({{0, "Game", 0, 0}, {1, "Town", 0, 1}, {2, "Fields", 1, 2}}, {1, 2, 3}),
         [](auto bytes) { readLcfMapTree(bytes, "RPG_RT.lmt"); }},
    };
    for (const File &file : files) {
        // The whole file has to read first: if it were refused for some other reason, refusals of
        // its cuts would prove nothing.
        ASSERT_FALSE(failureOf([&] { file.read(file.bytes); }).failed) << file.name;
        // Starts at 0, the empty file, and ends one byte short of the whole.
        for (std::size_t cut = 0; cut < file.bytes.size(); ++cut) {
            const std::span<const std::uint8_t> part(file.bytes.data(), cut);
            const Failure failure = failureOf([&] { file.read(part); });
            EXPECT_TRUE(failure.failed) << file.name << " cut at " << cut;
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the message begins with the file's name.
            EXPECT_EQ(failure.message.rfind(std::string(file.name) + ": ", 0), 0u) << failure.message;
            // An offset equal to the cut is allowed, as data that ends too early is reported at
            // the position just past its last byte.
            EXPECT_LE(failure.offset.value_or(0), cut) << file.name << " cut at " << cut << ": " << failure.message;
        }
    }
}

TEST(LcfFiles, ADatabaseEndsWithItsLastChunk)
{
    // RPG_RT writes the database without a closing chunk id 0: its end closes it, and so would a 0.
    TestChipset chipset;
    const Bytes written = databaseFile({chipset});
    EXPECT_EQ(readLcfDatabase(written, "RPG_RT.ldb").chipsets.size(), 1u);
    Bytes closed = written;
    closed.push_back(0);
    EXPECT_EQ(readLcfDatabase(closed, "RPG_RT.ldb").chipsets.size(), 1u);
    // This byte comes after the closing 0 added above, so it is left over and is not taken for the
    // id of another chunk. It is the last byte, hence the expected position of size() - 1.
    closed.push_back(7);
    EXPECT_EQ(failureOf([&] { readLcfDatabase(closed, "RPG_RT.ldb"); }).message,
              "RPG_RT.ldb: 1 byte of the file follows the end of the database at byte " + std::to_string(closed.size() - 1));
}

} // namespace
