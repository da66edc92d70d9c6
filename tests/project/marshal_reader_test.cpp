/*
 * Checks the reader of Ruby Marshal streams and the decoder of the Tables kept in them as user
 * data. Streams come from byte strings written out by hand and from the tests' MarshalWriter, and
 * go through readMarshal, which gives either a document with its root value or a problem with the
 * byte where it lies. The tests therefore ask ok() before they open a document. Good input is
 * checked value by value, bad input by the exact words of its problem, so a change of wording in
 * the reader has to be made here too. The tests share no state and can run in any order.
 */
#include "project/marshal_reader.h"
#include "project/marshal_writer.h"
#include "project/rgss_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace tessaroll {
namespace {

using Kind = MarshalValue::Kind;
using test::MarshalWriter;

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// The bytes last only until this returns, so its callers look at kinds, numbers and problems, not
// at text that might still point into the stream. Tests that compare strings or names call
// readMarshal on bytes they keep.
MarshalReading readText(std::string_view text, const MarshalLimits &limits = {})
{
    const std::vector<std::uint8_t> bytes = bytesOf(text);
    return readMarshal(bytes, limits);
}

// The rows sit on the borders between the packings. From 1 to 122 a number is one byte, itself
// plus 5 (122 is 0x7f), and from -123 to -1 itself minus 5 (-123 is 0x80). Past those, a count of
// bytes comes first, negative for negative numbers, then the bytes with the lowest first: 0xff
// 0x38 is 56 - 256 = -200.
TEST(MarshalReaderTest, FixnumsReadAsMarshalPacksThem)
{
    // Bytes as Ruby's doc/marshal.rdoc packs them, and the same numbers through the tests' writer.
    const struct {
        // A stream with a zero byte needs its length given, since a plain literal would end at the
        // zero.
        std::string stream;
        std::int64_t value;
    } packed[] = {
        {std::string("\x04\x08i\x00", 4), 0},  {"\x04\x08i\x06", 1},          {"\x04\x08i\xfa", -1},
        {"\x04\x08i\x7f", 122},                 {"\x04\x08i\x80", -123},       {"\x04\x08i\x01\x7b", 123},
        {"\x04\x08i\xff\x84", -124},            {"\x04\x08i\x01\xc8", 200},    {"\x04\x08i\xff\x38", -200},
        {std::string("\x04\x08i\x02\x00\x01", 6), 256}, {std::string("\x04\x08i\xff\x00", 5), -256},
        {"\x04\x08i\xfe\xff\xfe", -257},        {std::string("\x04\x08i\x03\x00\x00\x01", 7), 65536},
        {"\x04\x08i\x04\xff\xff\xff\x3f", (1 << 30) - 1}, {std::string("\x04\x08i\xfc\x00\x00\x00\xc0", 8), -(1 << 30)},
    };
    for (const auto &row : packed) {
        const MarshalReading reading = readText(row.stream);
        ASSERT_TRUE(reading.ok()) << reading.problem;
        EXPECT_EQ(reading.document->root().kind, Kind::Integer) << row.value;
        EXPECT_EQ(reading.document->root().integer, row.value);

        MarshalWriter out;
        // The writer is held to the same bytes because other tests build their streams with it: an
        // error that reader and writer shared would not show there.
        out.fixnum(row.value);
        const std::string written(out.bytes().begin(), out.bytes().end());
        EXPECT_EQ(written, row.stream) << "the writer packs " << row.value << " otherwise";
    }
}

TEST(MarshalReaderTest, ReadsEveryKindOfValueTheFilesUse)
{
    const auto seeds = test::marshalSeeds();
    // The stream of mixed values is taken by its place, the last of the seeds, so a seed added
    // after it fails the check of the name below.
    const auto &values = seeds.back();
    ASSERT_EQ(values.first, "values.marshal");
    const MarshalReading reading = readMarshal(values.second);
    ASSERT_TRUE(reading.ok()) << reading.problem;
    // The end equals the size only if every value took exactly its own bytes.
    EXPECT_EQ(reading.end, values.second.size());
    const MarshalValue &root = reading.document->root();
    ASSERT_EQ(root.kind, Kind::Array);
    ASSERT_EQ(root.items.size(), 9u);

    const MarshalValue &simple = *root.items[0];
    ASSERT_EQ(simple.items.size(), 12u);
    EXPECT_EQ(simple.items[0]->kind, Kind::Nil);
    EXPECT_EQ(simple.items[1]->kind, Kind::True);
    EXPECT_EQ(simple.items[2]->kind, Kind::False);
    const std::int64_t numbers[] = {0, 122, -123, 123, -124, -256, 65536, (1 << 30) - 1, -(1 << 30)};
    for (std::size_t i = 0; i < std::size(numbers); ++i)
        EXPECT_EQ(simple.items[3 + i]->integer, numbers[i]) << i;

    // Five billion is too large for a Fixnum and is written as a Bignum, yet it fits 64 bits and
    // so reads as a plain Integer. Code that uses the values need not know how a number was
    // packed; only the third item keeps the kind BigInteger.
    const MarshalValue &big = *root.items[1];
    EXPECT_EQ(big.items[0]->kind, Kind::Integer);
    EXPECT_EQ(big.items[0]->integer, 5'000'000'000);
    EXPECT_EQ(big.items[1]->integer, -5'000'000'000);
    EXPECT_EQ(big.items[2]->kind, Kind::BigInteger);

    // 1.5 and -0.25 are exact in binary, so they can be compared for equality. NaN equals nothing,
    // itself included, and needs isnan.
    const MarshalValue &floats = *root.items[2];
    EXPECT_EQ(floats.items[0]->number, 1.5);
    EXPECT_EQ(floats.items[1]->number, -0.25);
    EXPECT_TRUE(std::isinf(floats.items[2]->number));
    EXPECT_TRUE(std::isnan(floats.items[3]->number));

    // A string keeps the bytes of the stream unconverted, with its encoding told beside them.
    // Whoever shows the text has to convert it.
    const MarshalValue &strings = *root.items[3];
    EXPECT_EQ(strings.items[0]->bytes, "xp");
    EXPECT_EQ(strings.items[0]->encoding, MarshalEncoding::None);
    EXPECT_EQ(strings.items[1]->bytes, "\xe6\x9d\x91");
    EXPECT_EQ(strings.items[1]->encoding, MarshalEncoding::Utf8);
    EXPECT_EQ(strings.items[2]->encoding, MarshalEncoding::UsAscii);
    EXPECT_EQ(strings.items[3]->bytes, "\x82\xa0");
    EXPECT_EQ(strings.items[3]->encoding, MarshalEncoding::Other);

    const MarshalValue &symbols = *root.items[4];
    EXPECT_EQ(symbols.items[0]->name, "a");
    EXPECT_EQ(symbols.items[1]->name, "b");
    EXPECT_EQ(symbols.items[2]->name, "a") << "a symbol link names the symbol read first";

    // The default value of a Hash is kept apart from its pairs, so it does not count among the
    // entries.
    const MarshalValue &hash = *root.items[5];
    ASSERT_EQ(hash.kind, Kind::Hash);
    ASSERT_EQ(hash.entries.size(), 1u);
    EXPECT_EQ(hash.entries[0].first->integer, 1);
    EXPECT_EQ(hash.entries[0].second->bytes, "one");
    ASSERT_NE(hash.hashDefault, nullptr);
    EXPECT_EQ(hash.hashDefault->integer, 0);

    const MarshalValue &point = *root.items[6];
    EXPECT_TRUE(point.isObjectOf("Point"));
    ASSERT_NE(point.field("@y"), nullptr);
    EXPECT_EQ(point.field("@y")->integer, 2);
    EXPECT_EQ(point.field("@z"), nullptr);

    const MarshalValue &color = *root.items[7];
    EXPECT_TRUE(color.isUserDataOf("Color"));
    // The user data is left as raw bytes: 32 of them hold four doubles, red first. It is copied
    // out with memcpy because the bytes of a string need not be aligned for a double.
    ASSERT_EQ(color.bytes.size(), 32u);
    double red = 0;
    std::memcpy(&red, color.bytes.data(), 8);
    EXPECT_EQ(red, 255.0);

    // These are pointers: a link gives the very value read before, not a copy. The root array is
    // object 0, which makes its first item object 1.
    EXPECT_EQ(root.items[8], root.items[0]) << "object 1 is the first inner array, the same value";
}

TEST(MarshalReaderTest, LinksCountObjectsInRubysOrder)
{
    // A Float and a Bignum take places in the object table; Fixnums, Symbols, nil and booleans do not.
    // User data takes its place after the instance variables of its bytes, a String before its own.
    MarshalWriter out;
    out.array(8).fixnum(7).symbol("s").floating(2.5).bignum(1LL << 40);
    // The user data is wrapped in instance variables, so the string "Shift_JIS" is read, and
    // numbered, before the Blob that it belongs to.
    out.rawByte('I').userData("Blob", "abc").longNumber(1).symbol("encoding").string("Shift_JIS");
    out.string("text", MarshalWriter::Text::Named, "EUC-JP");
    out.link(2).link(4);
    const MarshalReading reading = readMarshal(out.bytes());
    ASSERT_TRUE(reading.ok()) << reading.problem;
    const MarshalValue &root = reading.document->root();
    ASSERT_EQ(root.items.size(), 8u);
    // Objects: 0 the array, 1 the Float, 2 the Bignum, 3 "Shift_JIS", 4 the Blob, 5 "text", 6 "EUC-JP".
    EXPECT_EQ(root.items[6], root.items[3]);
    // Had the Blob taken its number before its instance variables, it would be object 3, and link
    // 4 would give the string "Shift_JIS".
    EXPECT_EQ(root.items[7], root.items[4]);
    EXPECT_TRUE(root.items[4]->isUserDataOf("Blob"));
}

TEST(MarshalReaderTest, SymbolsWithAnEncodingAndBytesPastTheEnd)
{
    MarshalWriter out;
    // The name of the instance variable is itself a symbol with an encoding. The reader has to
    // take in that wrapping before the value 3, and the field is still found by its plain name.
    out.object("Thing", 1).rawByte('I').rawByte(':').longNumber(5).raw("@name").longNumber(1).symbol("E").boolean(true);
    out.fixnum(3);
    out.raw("trailing");
    const MarshalReading reading = readMarshal(out.bytes());
    ASSERT_TRUE(reading.ok()) << reading.problem;
    EXPECT_EQ(reading.document->root().field("@name")->integer, 3);
    EXPECT_EQ(reading.end, out.bytes().size() - 8) << "the bytes after the root value are left, as Marshal.load leaves them";
}

TEST(MarshalReaderTest, BadStreamsSayWhatIsWrongAndWhere)
{
    // The version takes bytes 0 and 1, so the type of the root value is byte 2 in the problems
    // below.
    const std::string v = "\x04\x08";
    const struct {
        const char *name;
        // Literals are split where a letter after a hex escape would be read as one more of its
        // digits, as in "\x06" before "A". Where a row loses a closing zero byte for want of a
        // length, the reader has already refused the stream at an earlier byte.
        std::string stream;
        // A length is checked against the bytes left before any item is read, so a few bytes
        // cannot ask for a huge array. An item takes at least one byte: three items in two bytes
        // fail at the count, byte 3, while two items pass it and fail at byte 6, where the second
        // is absent. Links to unfinished objects are refused, so no value can contain itself.
        std::string problem;
    } cases[] = {
        {"empty", "", "byte 0: the data is empty, not Ruby Marshal data"},
        {"another format", "\x89PNG", "byte 0: not Ruby Marshal data (version 137, where 4.8 is read)"},
        {"half a version", "\x04", "byte 1: the data ends inside the version"},
        {"another version", "\x04\x09i\x06", "byte 1: Marshal version 4.9, where 4.8 is read"},
        {"no value", v, "byte 2: the data ends where a value's type should be"},
        {"a Fixnum cut short", v + "i\x02\x01", "byte 3: the data ends inside a Fixnum"},
        {"a string past the end", v + "\"\x02\x2c\x01" + "abc", "byte 3: a String of 300 bytes runs past the end of the data (3 bytes left)"},
        {"a negative length", v + "\"\xfa", "byte 3: a negative length (-1)"},
        {"a huge array", v + "[\x04\xff\xff\xff\x7f", "byte 3: an Array of 2147483647 items runs past the end of the data (0 bytes left)"},
        {"a huge hash", v + "{\x04\xff\xff\xff\x7f" + "0000", "byte 3: a Hash of 2147483647 pairs cannot fit in the 4 bytes left"},
        {"huge instance variables", v + "o:\x06" + "A\x04\xff\xff\xff\x7f", "byte 6: an object of 2147483647 instance variables cannot fit in the 0 bytes left"},
        {"three items in two bytes", v + "[\x08i\x06", "byte 3: an Array of 3 items runs past the end of the data (2 bytes left)"},
        {"two items, one there", v + "[\x07i\x06", "byte 6: the data ends where a value's type should be"},
        {"a link to an object not read", v + "[\x06@\x0a", "byte 4: a link to object 5, but 1 object was read"},
        {"a link to an object being read", v + std::string("[\x06@\x00", 4), "byte 4: a link to object 0, which is still being read"},
        {"a link to a symbol not read", v + std::string("o;\x00", 3), "byte 3: a link to symbol 0, but 0 symbols were read"},
        {"a class name that is no symbol", v + "oi\x06", "byte 3: a Fixnum where an object's class name should be"},
        {"a Struct", v + "S:\x06" + "A\x00", "byte 2: a Struct, which RPG Maker's data does not hold"},
        {"a Regexp", v + "/\x06" + "a\x00", "byte 2: a Regexp, which RPG Maker's data does not hold"},
        {"an unknown type", v + "\x01", "byte 2: an unknown type (byte 0x01), which RPG Maker's data does not hold"},
        {"instance variables on an Array", v + "I[\x00\x00", "byte 3: instance variables on an Array"},
        {"a Float of letters", v + "f\x08" + "abc", "byte 2: a Float written as \"abc\""},
        {"a Float of nothing", v + std::string("f\x00", 2), "byte 2: a Float written as \"\""},
        {"a Bignum without a sign", v + "l*\x06\x01\x00", "byte 2: a Bignum whose sign is neither '+' nor '-'"},
        {"a huge Bignum", v + "l+\x04\xff\xff\xff\x7f" + "ab", "byte 4: a Bignum of 2147483647 16-bit words cannot fit in the 2 bytes left"},
        {"an encoding cut short", v + "I\"\x06" + "a\x06:\x06" + "E", "byte 10: the data ends where a value's type should be"},
    };
    for (const auto &row : cases) {
        const MarshalReading reading = readText(row.stream);
        EXPECT_FALSE(reading.ok()) << row.name;
        EXPECT_EQ(reading.problem, row.problem) << row.name;
        // The text and the offset must agree: "byte " is 5 characters, and the digits of the
        // offset follow.
        EXPECT_EQ(reading.problem.substr(0, 5 + std::to_string(reading.problemOffset).size()),
                  "byte " + std::to_string(reading.problemOffset))
            << row.name;
    }
}

TEST(MarshalReaderTest, NestingAndValueCountAreBounded)
{
    std::string deep = "\x04\x08";
    for (int i = 0; i < 100'000; ++i)
        deep += "[\x06";
    // The innermost value is nil, which makes the stream well formed, so its depth is the only
    // reason to refuse it.
    deep += "0";
    const MarshalReading nested = readText(deep);
    EXPECT_FALSE(nested.ok());
    // Two bytes of version and 200 arrays of two bytes each put the array that is one too deep at
    // byte 402.
    EXPECT_EQ(nested.problem, "byte 402: values nested deeper than 200");

    MarshalLimits shallow;
    shallow.maxDepth = 3;
    // The innermost number counts as a level: two arrays and a Fixnum make 3. One more array puts
    // the Fixnum on level 4, at byte 8.
    EXPECT_TRUE(readText("\x04\x08[\x06[\x06i\x06", shallow).ok());
    EXPECT_EQ(readText("\x04\x08[\x06[\x06[\x06i\x06", shallow).problem, "byte 8: values nested deeper than 3");

    MarshalLimits few;
    // The array counts as a value beside its items, so two items reach the limit of 3 and the
    // third item, at byte 8, passes it.
    few.maxValues = 3;
    EXPECT_TRUE(readText("\x04\x08[\x07i\x06i\x07", few).ok());
    EXPECT_EQ(readText("\x04\x08[\x08i\x06i\x07i\x08", few).problem, "byte 8: more than 3 values");
}

TEST(MarshalReaderTest, EveryFileCutShortIsAProblemAtOrBeforeTheCut)
{
    for (const auto &[name, bytes] : test::marshalSeeds()) {
        // The whole stream must read first, or the failures below would prove nothing about the
        // cut.
        ASSERT_TRUE(readMarshal(bytes).ok()) << name;
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            // The span ends at the cut, so the reader is told of no byte after it. A problem may
            // lie at the cut itself, one past the last byte given.
            const MarshalReading reading = readMarshal(std::span(bytes.data(), size));
            EXPECT_FALSE(reading.ok()) << name << " cut at " << size;
            EXPECT_LE(reading.problemOffset, size) << name << " cut at " << size;
        }
    }
}

TEST(MarshalReaderTest, TablesAreCheckedBeforeTheyAreRead)
{
    // The last cell has its top bit set, to show that cells are read as unsigned: 0xfff0 stays
    // 65520 and does not turn negative.
    const std::vector<std::uint16_t> six = {1, 2, 3, 4, 5, 0xfff0};
    std::string problem;
    const std::optional<RgssTable> good = decodeTable(test::tableData(3, 2, 1, six), problem);
    ASSERT_TRUE(good) << problem;
    EXPECT_EQ(good->xSize, 3);
    EXPECT_EQ(good->ySize, 2);
    EXPECT_EQ(good->zSize, 1);
    EXPECT_EQ(good->at(2, 0), 3);
    EXPECT_EQ(good->at(0, 1), 4);
    EXPECT_EQ(good->at(2, 1), 0xfff0);
    // Column 3 is outside a table 3 wide. Without a check of each coordinate, 3 + 3 * 0 would land
    // on cell (0, 1) and give 4 in place of the fallback 77.
    EXPECT_EQ(good->atOr(3, 0, 0, 77), 77);

    // Each cell holds its own index, so a value read back tells which index was used: (1, 0, 1) is
    // 1 + 2 * 0 + 4 * 1 = 5.
    const std::vector<std::uint16_t> cube = {0, 1, 2, 3, 4, 5, 6, 7};
    const std::optional<RgssTable> layered = decodeTable(test::tableData(2, 2, 2, cube), problem);
    ASSERT_TRUE(layered);
    EXPECT_EQ(layered->at(1, 0, 1), 5) << "cell (x, y, z) at x + xs * y + xs * ys * z";
    EXPECT_EQ(layered->at(0, 1, 1), 6);

    // A size of 0 is allowed: the table has no cells and its data is the 20-byte header alone.
    const std::string good20 = test::tableData(0, 5, 1, {});
    EXPECT_TRUE(decodeTable(good20, problem)) << problem;

    // The stated total is compared with the product of the sizes, and then the length of the data
    // with 20 bytes plus 2 for each cell, so 6 cells need 32. The product must not wrap: 65536 x
    // 65536 is 2 to the 32nd, which in 32 bits would become 0 and match the stated 0. A negative
    // size is reported as such, ahead of the total that it also fails to match.
    const struct {
        const char *name;
        std::string data;
        std::string problem;
    } bad[] = {
        {"a header cut short", test::tableData(3, 2, 1, six).substr(0, 19), "a Table's data of 19 bytes is shorter than its 20-byte header"},
        {"a cell short", test::tableData(3, 2, 1, six).substr(0, 30), "a Table of 6 cells needs 32 bytes of data, not 30"},
        {"a byte more", test::tableData(3, 2, 1, six) + "x", "a Table of 6 cells needs 32 bytes of data, not 33"},
        {"a wrong total", test::tableData(3, 2, 1, six, 5), "a Table of 3 x 2 x 1 cells says it holds 5"},
        {"a negative size", test::tableData(-3, 2, 1, six, 6), "a Table of -3 x 2 x 1 cells, 6 in all, has a negative size"},
        {"sizes whose product overflows 32 bits", test::tableData(65536, 65536, 1, {}, 0), "a Table of 65536 x 65536 x 1 cells says it holds 0"},
        {"sizes whose product overflows 64 bits", test::tableData(0x7fffffff, 0x7fffffff, 0x7fffffff, {}, 1),
         "a Table of 2147483647 x 2147483647 x 2147483647 cells says it holds 1"},
        {"a huge total in a small file", test::tableData(0x7fffffff, 1, 1, {}), "a Table of 2147483647 x 1 x 1 cells says it holds 0"},
        {"a large table in a small file", test::tableData(1000, 1000, 1, {}, 1000000), "a Table of 1000000 cells needs 2000020 bytes of data, not 20"},
    };
    for (const auto &row : bad) {
        // Cleared so that a row cannot pass on the message left by the row before it.
        problem.clear();
        EXPECT_FALSE(decodeTable(row.data, problem)) << row.name;
        EXPECT_EQ(problem, row.problem) << row.name;
    }
}

TEST(MarshalReaderTest, DescribesValuesForMessages)
{
    MarshalWriter out;
    out.array(5).object("RPG::Map", 0).userData("Table", "").object("Array", 0).fixnum(1).nil();
    const MarshalReading reading = readMarshal(out.bytes());
    ASSERT_TRUE(reading.ok()) << reading.problem;
    const auto &items = reading.document->root().items;
    // Objects and user data are described by the name of their class, with the article as it is
    // spoken: "an" before RPG, "a" before Table. An object whose class is named Array therefore
    // reads the same as a real array would.
    EXPECT_EQ(describeMarshalValue(*items[0]), "an RPG::Map");
    EXPECT_EQ(describeMarshalValue(*items[1]), "a Table");
    EXPECT_EQ(describeMarshalValue(*items[2]), "an Array");
    EXPECT_EQ(describeMarshalValue(*items[3]), "an Integer");
    EXPECT_EQ(describeMarshalValue(*items[4]), "nil");
}

} // namespace
} // namespace tessaroll
