/*
 * Checks animated tiles from the choice of frames to the tilesets they point at. The first tests
 * pin how a group of frames, a cycle and a variant become references and file names; the next
 * encode those to bytes, decode them again and damage them field by field. The last split each
 * reference into a tileset name and a tile number and resolve it, first through a lookup in memory
 * and then against files on disk. Most damaged files start from the one good tile of
 * chipsetWaterTile, so its 130-byte layout underlies the offsets used throughout.
 */
#include "tileset/animated_tile.h"
#include "tileset/tile_sheet.h"
#include "tileset/tileset_file.h"

#include "support/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <stdexcept>

using namespace tessaroll;
using namespace std::string_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Goes by the string's length, so 0 bytes inside the text are kept.
Bytes bytesOf(const std::string &text) { return Bytes(text.begin(), text.end()); }
std::string textOf(const Bytes &bytes) { return std::string(bytes.begin(), bytes.end()); }

// Overwrites `size` bytes in place, lowest byte first, and never grows the vector, so offset +
// size must lie within it. Writing 0x00010004 over 4 bytes stores 04 00 01 00.
void putWord(Bytes &bytes, std::size_t offset, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[offset + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

// A good file of four frames: the second water of a chipset, pingpong, variant 8 (tile 10).
Bytes chipsetWaterTile()
{
    // The group {3, 3} starts at frame 3, counted from 0, and takes three frames, which the file
    // names count from 1: f4, f5 and f6. Pingpong steps back through the middle one, so the file
    // lists f4, f5, f6, f5, each ending in tst10.
    return encodeAnimatedTile(groupAnimatedTile("water", 18, {3, 3}, AnimationCycle::pingpong, 3, 8));
}

// An animated tile lists each frame of the play order `repeat` times in a row.
TEST(AnimatedTileNames, ReferencesRepeatEachFrameInARow)
{
    // Three frames in pingpong play as 1, 2, 3, 2, and a repeat of 2 makes eight references of
    // those four steps. The end frames are not doubled by the turn itself, only by the repeat.
    EXPECT_EQ(groupAnimatedTile("water", 18, {0, 3}, AnimationCycle::pingpong, 5, 0, 2).references,
              (std::vector<std::string>{"autotiles_water-f1.tst1", "autotiles_water-f1.tst1", "autotiles_water-f2.tst1",
                                        "autotiles_water-f2.tst1", "autotiles_water-f3.tst1", "autotiles_water-f3.tst1",
                                        "autotiles_water-f2.tst1", "autotiles_water-f2.tst1"}));
}

TEST(AnimatedTileNames, TileNumbersAndFileNames)
{
    struct Case {
        int variant;
        int tileNumber;
        const char *xpName;     // four XP frames of "water"
        const char *chipsetName; // the second water of a chipset
    };
    // The expected number is v + v div 8 + 1, because each row of eight variants skips the ninth
    // cell of the sheet: 8 + 1 + 1 = 10 and 46 + 5 + 1 = 52. File names pad the number to two
    // digits, which references do not, and carry the group's first frame, so {3, 3} gives f4.
    const Case cases[] = {
        {0, 1, "autotiles_water-f1-01.tan", "autotiles_water-f4-01.tan"},
        {7, 8, "autotiles_water-f1-08.tan", "autotiles_water-f4-08.tan"},
        {8, 10, "autotiles_water-f1-10.tan", "autotiles_water-f4-10.tan"},
        {46, 52, "autotiles_water-f1-52.tan", "autotiles_water-f4-52.tan"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(variantTileNumber(c.variant), c.tileNumber) << c.variant;
        EXPECT_EQ(animatedTileFileName("water", 4, {0, 4}, c.variant), c.xpName);
        EXPECT_EQ(animatedTileFileName("water", 18, {3, 3}, c.variant), c.chipsetName);
    }
    // Variant 46 is the last one accepted above, so 47 and -1 lie just outside the range at either
    // end.
    EXPECT_THROW(animatedTileFileName("water", 4, {0, 4}, 47), std::invalid_argument);
    EXPECT_THROW(groupAnimatedTile("water", 4, {0, 4}, AnimationCycle::loop, 3, -1), std::invalid_argument);
}

// Record t of a tileset holds sheet cell (t mod 9, t div 9), and variant v sits in cell (v mod 8, v div 8).
TEST(AnimatedTileNames, EveryVariantNamesTheRecordThatHoldsIt)
{
    for (int v = 0; v < AnimatedVariantCount; ++v) {
        // Tile numbers count from 1 and records from 0. Variant 46 is tile 52, so record 51: 51
        // mod 9 = 6 and 51 div 9 = 5, the same cell as 46 mod 8 and 46 div 8.
        const int record = variantTileNumber(v) - 1;
        EXPECT_EQ(record % SheetColumns, v % 8) << v;
        EXPECT_EQ(record / SheetColumns, v / 8) << v;
    }
}

// References always name the tilesets under the names they are written with.
TEST(AnimatedTileNames, ReferencesAgreeWithTheFramesTilesets)
{
    const AnimationGroup group{0, 4};
    for (int v = 0; v < AnimatedVariantCount; ++v) {
        // No repeat is passed, and one reference per step of the play order is expected, which
        // lets reference k be checked against order[k].
        const AnimatedTile tile = groupAnimatedTile("lava", 4, group, AnimationCycle::pingpong, 7, v);
        EXPECT_EQ(tile.speed, 7);
        const std::vector<int> order = playOrder(group, AnimationCycle::pingpong);
        ASSERT_EQ(tile.references.size(), order.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            const TileReference split = splitReference(tile.references[k]);
            // Stops the test here, since the name and number of a failed split mean nothing.
            ASSERT_TRUE(split.valid) << tile.references[k];
            EXPECT_EQ(split.tilesetFileName, proposedFileName("lava", 4, order[k]));
            EXPECT_EQ(split.tileNumber, variantTileNumber(v));
        }
    }
    EXPECT_EQ(groupAnimatedTile("water", 2, {0, 2}, AnimationCycle::loop, 3, 0).references,
              (std::vector<std::string>{"autotiles_water-f1.tst1", "autotiles_water-f2.tst1"}));
}

TEST(AnimatedTileFile, ExactBytes)
{
    // The s suffix makes a string that keeps its 0 bytes; built from a plain pointer it would end
    // after the magic. The pieces must also stay separate literals: in one piece, the "a" of
    // "autotiles" would be read as another hex digit of the \x00 before it.
    const std::string expected =
        "RPGTLKIT TILEANIM\0"     // magic and its 0 byte
        "\x02\x00"                // major version 2
        "\x00\x00"                // minor version 0
        "\x03\x00\x00\x00"        // speed 3
        "\x04\x00\x00\x00"        // 4 frames
        "autotiles_water-f4.tst10\0"
        "autotiles_water-f5.tst10\0"
        "autotiles_water-f6.tst10\0"
        "autotiles_water-f5.tst10\0"s;
    // The header takes 18 + 2 + 2 + 4 + 4 = 30 bytes and each reference 24 characters and a 0
    // byte, so 30 + 4 * 25 = 130. This guards the expected text itself before it is compared.
    ASSERT_EQ(expected.size(), 130u);
    EXPECT_EQ(textOf(chipsetWaterTile()), expected);
}

// The encoder takes the speeds the engine plays and refuses the others.
TEST(AnimatedTileFile, SpeedBounds)
{
    struct Case {
        int speed;
        bool accepted;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{3, true}, Case{200, true}, Case{201, false},
                         Case{-1, false}}) {
        const AnimatedTile tile{c.speed, {"a.tst1"}};
        if (!c.accepted) {
            EXPECT_THROW(encodeAnimatedTile(tile), std::invalid_argument) << c.speed;
            continue;
        }
        const Bytes bytes = encodeAnimatedTile(tile);
        // The speed starts at offset 22, after the 18 bytes of magic and the two 2-byte versions.
        // Its low byte is enough here, as no accepted speed exceeds 200.
        EXPECT_EQ(bytes[22], c.speed) << c.speed;
        const AnimatedTileContents decoded = decodeAnimatedTile(bytes);
        EXPECT_TRUE(decoded.valid) << decoded.problemText;
        EXPECT_EQ(decoded.speed, std::uint32_t(c.speed));
    }
}

TEST(AnimatedTileFile, EncoderRefusesWhatTheEngineCannotPlay)
{
    // Each row breaks one rule while its speed stays good: no frames, a name with a second dot,
    // tile 0, no tile number, a folder in the name, one frame too many. The dotted name comes
    // second, so checking only the first reference would not catch it.
    const AnimatedTile refused[] = {
        {3, {}},
        {3, {"a.tst1", "my.water.tst1"}},
        {3, {"a.tst0"}},
        {3, {"a.tst"}},
        {3, {"dir/a.tst1"}},
        {3, std::vector<std::string>(MaxAnimationFrames + 1, "a.tst1")},
    };
    for (const AnimatedTile &tile : refused)
        EXPECT_THROW(encodeAnimatedTile(tile), std::invalid_argument) << tile.references.size() << " frames";
}

TEST(AnimatedTileFile, DecodesWhatItEncodes)
{
    const AnimatedTileContents decoded = decodeAnimatedTile(chipsetWaterTile());
    ASSERT_TRUE(decoded.valid) << decoded.problemText;
    EXPECT_EQ(decoded.problem, AnimatedTileProblem::None);
    EXPECT_EQ(decoded.majorVersion, 2);
    EXPECT_EQ(decoded.minorVersion, 0);
    EXPECT_EQ(decoded.speed, 3u);
    EXPECT_EQ(decoded.frameCount, 4u);
    EXPECT_EQ(decoded.references, (std::vector<std::string>{"autotiles_water-f4.tst10", "autotiles_water-f5.tst10",
                                                            "autotiles_water-f6.tst10", "autotiles_water-f5.tst10"}));

    // A later minor version is still version 2, which the editor reads.
    Bytes minor = chipsetWaterTile();
    // Offset 20 is the minor version, 2 bytes wide; the major version before it stays 2.
    putWord(minor, 20, 1, 2);
    const AnimatedTileContents laterMinor = decodeAnimatedTile(minor);
    EXPECT_TRUE(laterMinor.valid) << laterMinor.problemText;
    EXPECT_EQ(laterMinor.minorVersion, 1);
}

TEST(AnimatedTileFile, NamesTheFaultOfADamagedFile)
{
    const Bytes good = chipsetWaterTile();   // 130 bytes; references end at 54, 79, 104 and 129
    // Keeps the first `size` bytes, which must not exceed the 130 of the good file.
    const auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + std::ptrdiff_t(size)); };
    // Each call alters a fresh copy, so no case carries the damage of another.
    const auto with = [&](std::size_t offset, std::uint32_t value, int size) {
        Bytes bytes = good;
        putWord(bytes, offset, value, size);
        return bytes;
    };
    const auto plus = [&](const std::string &tail) {
        Bytes bytes = good;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };

    // `references` is how many references the decoder still hands back beside the fault: those it
    // read whole, and no more than the frame count.
    struct Case {
        const char *what;
        Bytes bytes;
        AnimatedTileProblem problem;
        std::size_t references;
    };
    using P = AnimatedTileProblem;
    // A short file counts as too short only while its bytes agree with the magic; "RPGTLKIT
    // TILESET" is short too but already differs. Values such as 65539 catch a decoder that reads
    // only 16 of the 32 bits, since their low half alone would pass. The cuts depend on the
    // 25-byte references: 80 is exactly the end of the second, so the count is wrong, while 60
    // falls inside it, so its 0 byte is missing. An extra 0 byte is a fifth, empty reference,
    // whereas "xyz" never ends and so is trailing text.
    const Case cases[] = {
        {"empty", {}, P::TooShort, 0},
        {"part of the magic", cut(10), P::TooShort, 0},
        {"header cut", cut(29), P::TooShort, 0},
        {"magic without its 0 byte", with(17, '!', 1), P::WrongMagic, 0},
        {"a tileset", bytesOf("\x14\x00\x36\x00\x01\x00"s + std::string(40, '\x02')), P::WrongMagic, 0},
        {"short and foreign", bytesOf("RPGTLKIT TILESET"), P::WrongMagic, 0},
        {"major version 1", with(18, 1, 2), P::WrongVersion, 0},
        {"major version 3", with(18, 3, 2), P::WrongVersion, 0},
        {"speed 0", with(22, 0, 4), P::SpeedOutOfRange, 0},
        {"speed 201", with(22, 201, 4), P::SpeedOutOfRange, 0},
        {"speed -1", with(22, 0xffffffff, 4), P::SpeedOutOfRange, 0},
        {"speed 65539, 3 in its low half", with(22, 0x00010003, 4), P::SpeedOutOfRange, 0},
        {"frame count 65540, 4 in its low half", with(26, 0x00010004, 4), P::TooManyFrames, 0},
        {"no frames", with(26, 0, 4), P::NoFrames, 0},
        {"frame count far too large", with(26, 0xffffffff, 4), P::TooManyFrames, 0},
        {"frame count one over the bound", with(26, MaxAnimationFrames + 1, 4), P::TooManyFrames, 0},
        {"count above the references", with(26, 5, 4), P::FrameCountMismatch, 4},
        {"count below the references", with(26, 3, 4), P::FrameCountMismatch, 3},
        {"cut after two references", cut(80), P::FrameCountMismatch, 2},
        {"header only", cut(30), P::FrameCountMismatch, 0},
        {"last 0 byte missing", cut(129), P::UnterminatedReference, 3},
        {"cut inside the second reference", cut(60), P::UnterminatedReference, 1},
        {"trailing text", plus("xyz"), P::TrailingBytes, 4},
        {"an extra empty reference", plus("\0"s), P::FrameCountMismatch, 4},
    };
    for (const Case &c : cases) {
        const AnimatedTileContents decoded = decodeAnimatedTile(c.bytes);
        EXPECT_FALSE(decoded.valid) << c.what;
        EXPECT_EQ(decoded.problem, c.problem) << c.what << ": " << decoded.problemText;
        EXPECT_FALSE(decoded.problemText.empty()) << c.what;
        EXPECT_EQ(decoded.references.size(), c.references) << c.what;
    }

    // The full messages are pinned as well, with the figures they report: sizes, counts, and the
    // speed as all 32 bits hold it.
    EXPECT_EQ(decodeAnimatedTile(cut(29)).problemText,
              "File is 29 bytes long, shorter than the 30-byte animated tile header");
    EXPECT_EQ(decodeAnimatedTile(with(26, 5, 4)).problemText, "Frame count is 5, but the file holds 4 references");
    EXPECT_EQ(decodeAnimatedTile(cut(129)).problemText,
              "Reference 4 of 4 runs to the end of the file without its 0 byte");
    EXPECT_EQ(decodeAnimatedTile(plus("xyz")).problemText, "3 bytes follow the last reference");
    EXPECT_EQ(decodeAnimatedTile(with(22, 0, 4)).problemText, "Speed is 0, outside 1..200");
    EXPECT_EQ(decodeAnimatedTile(with(22, 0x00010003, 4)).problemText, "Speed is 65539, outside 1..200");
    EXPECT_EQ(decodeAnimatedTile(with(18, 3, 2)).problemText, "Version is 3.0, expected 2");
}

// A count of 3 over a megabyte of 0 bytes keeps three references and counts the rest.
TEST(AnimatedTileFile, ManyEmptyReferencesAreCountedNotKept)
{
    Bytes bytes = chipsetWaterTile();
    // Dropping the old references first matters, because the later resize fills only the bytes it
    // adds. Each of the 1 << 20 zeros then ends an empty reference, which gives the 1048576 in the
    // message.
    bytes.resize(AnimatedTileHeaderSize);
    putWord(bytes, 26, 3, 4);
    bytes.resize(AnimatedTileHeaderSize + (1 << 20), 0);
    const AnimatedTileContents decoded = decodeAnimatedTile(bytes);
    EXPECT_EQ(decoded.problem, AnimatedTileProblem::FrameCountMismatch);
    EXPECT_EQ(decoded.problemText, "Frame count is 3, but the file holds 1048576 references");
    EXPECT_EQ(decoded.references.size(), 3u);
}

TEST(AnimatedTileFile, RefusesAFileOverTheSizeLimit)
{
    Bytes bytes = chipsetWaterTile();
    // The filler is not 0, so it never ends a reference. One byte over the limit, the size is the
    // fault reported; at the limit, the same filler is merely text after four whole references.
    bytes.resize(AnimatedTileSizeLimit + 1, 'a');
    EXPECT_EQ(decodeAnimatedTile(bytes).problem, AnimatedTileProblem::TooLong);
    bytes.resize(AnimatedTileSizeLimit);
    EXPECT_EQ(decodeAnimatedTile(bytes).problem, AnimatedTileProblem::TrailingBytes) << "just within the limit";
}

TEST(TileReferences, SplitAsTheEngineReadsThem)
{
    struct Case {
        const char *reference;
        const char *tileset;   // nullptr: cannot be split
        int tileNumber;
    };
    // The extension matches in either case and keeps its spelling, and leading zeros drop out of
    // the number, so tst010 is tile 10. Tile 0 still splits; it is the resolving that turns it
    // down. Signs, letters after the digits, a second dot, any folder or drive, and a number too
    // large for a 32-bit int all prevent a split.
    const Case cases[] = {
        {"autotiles_water-f2.tst10", "autotiles_water-f2.tst", 10},
        {"autotiles_water-f2.tst1", "autotiles_water-f2.tst", 1},
        {"a.TST7", "a.TST", 7},
        {"a.tst010", "a.tst", 10},
        {"a.tst0", "a.tst", 0},
        {"my.water.tst5", nullptr, 0},
        {"water", nullptr, 0},
        {"water.tst", nullptr, 0},
        {"water.tstx", nullptr, 0},
        {"water.tst1x", nullptr, 0},
        {"water.tst-1", nullptr, 0},
        {"water.tst+1", nullptr, 0},
        {"water.png3", nullptr, 0},
        {"water.ts", nullptr, 0},
        {".tst1", nullptr, 0},
        {"", nullptr, 0},
        {"tiles/water.tst1", nullptr, 0},
        {"..\\water.tst1", nullptr, 0},
        {"C:water.tst1", nullptr, 0},
        {"water.tst99999999999", nullptr, 0},
    };
    for (const Case &c : cases) {
        const TileReference split = splitReference(c.reference);
        EXPECT_EQ(split.valid, c.tileset != nullptr) << c.reference << ": " << split.problem;
        // A problem text is present exactly when the split fails.
        EXPECT_EQ(split.problem.empty(), split.valid) << c.reference;
        if (c.tileset && split.valid) {
            EXPECT_EQ(split.tilesetFileName, c.tileset);
            EXPECT_EQ(split.tileNumber, c.tileNumber) << c.reference;
        }
    }
    // Kept out of the table because its plain character pointers would end at the 0 byte and test
    // only "a".
    EXPECT_FALSE(splitReference("a\0.tst1"s).valid);
}

TilesetContents goodTileset()
{
    // Sets just what the resolver's verdicts here rest on: a valid tileset and its number of
    // tiles, against which tile numbers are checked.
    TilesetContents contents;
    contents.valid = true;
    contents.tileCount = TilesetTileCount;
    return contents;
}

TilesetContents badTileset()
{
    TilesetContents contents;
    // Leaves `valid` at its default. The resolver is expected to quote this text after "is not a
    // tk3 tileset: ", so the bad.tst2 case repeats it word for word.
    contents.problem = "File is 10 bytes long, expected 165894 for 54 tiles";
    return contents;
}

TEST(ReferenceResolution, NamesEachFault)
{
    const std::map<std::string, TilesetContents> tilesets{
        {"good.tst", goodTileset()},
        {"bad.tst", badTileset()},
    };
    std::map<std::string, int> lookups;
    // An empty optional means that there is no such tileset, while contents that are not valid
    // mean one that cannot be used; the two lead to different faults. Every request is counted,
    // including those that find nothing.
    const TilesetLookup lookup = [&](const std::string &name) -> std::optional<TilesetContents> {
        ++lookups[name];
        const auto found = tilesets.find(name);
        if (found == tilesets.end())
            return std::nullopt;
        return found->second;
    };

    struct Case {
        const char *reference;
        ReferenceProblem problem;
        const char *text;
    };
    using P = ReferenceProblem;
    // A null text asks only that some explanation be given. The tile numbers sit on both sides of
    // the range: 1 and 54 resolve, 0 and 55 do not.
    const Case cases[] = {
        {"good.tst1", P::None, ""},
        {"good.tst54", P::None, ""},
        {"good.tst55", P::NoSuchTile, "good.tst holds tiles 1 to 54, not 55"},
        {"good.tst0", P::NoSuchTile, "good.tst holds tiles 1 to 54, not 0"},
        {"gone.tst3", P::MissingTileset, "there is no tileset gone.tst"},
        {"bad.tst2", P::BadTileset,
         "bad.tst is not a tk3 tileset: File is 10 bytes long, expected 165894 for 54 tiles"},
        {"good.b.tst1", P::Unsplittable, nullptr},
        {"../good.tst1", P::Unsplittable, nullptr},
    };
    AnimatedTileContents tile;
    for (const Case &c : cases)
        tile.references.push_back(c.reference);
    tile.references.push_back("good.tst1");   // a frame shown twice

    const std::vector<ReferenceResolution> resolutions = resolveReferences(tile, lookup);
    // The loop below indexes the results by case, so a wrong count has to stop the test. The extra
    // one is the repeated good.tst1.
    ASSERT_EQ(resolutions.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        const ReferenceResolution &r = resolutions[i];
        EXPECT_EQ(r.reference, c.reference);
        EXPECT_EQ(r.problem, c.problem) << c.reference << ": " << r.problemText;
        EXPECT_EQ(r.resolves(), c.problem == P::None) << c.reference;
        if (c.text)
            EXPECT_EQ(r.problemText, c.text) << c.reference;
        else
            EXPECT_FALSE(r.problemText.empty()) << c.reference;
    }
    EXPECT_TRUE(resolutions.back().resolves());
    // Five references name good.tst, yet it is asked for once. The two that cannot be split leave
    // no entry, so they never reached the lookup.
    EXPECT_EQ(lookups, (std::map<std::string, int>{{"good.tst", 1}, {"gone.tst", 1}, {"bad.tst", 1}}))
        << "each tileset is looked up once, and only a bare file name is ever asked for";
}

// The callback the command line builds: tilesets beside the .tan file, read by readTileset.
TEST(ReferenceResolution, AgainstTilesetsOnDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto pathOf = [&](const std::string &name) { return dir.filePath(QString::fromStdString(name)); };
    TilesetBytes good;
    // A new, unpainted sheet is enough, as only the tileset's form matters here.
    encodeTileset(newTileSheet(), good);
    test::writeFile(pathOf("autotiles_water-f1.tst").toStdString(), good);
    {
        // The inner block closes the file, so its 8 bytes are on disk before the lookup reads
        // them. No file is written for the third frame, which makes it the missing one.
        QFile cutShort(pathOf("autotiles_water-f2.tst"));
        ASSERT_TRUE(cutShort.open(QIODevice::WriteOnly));
        ASSERT_EQ(cutShort.write(QByteArray::fromHex("1400360001000000")), 8);
    }
    const TilesetLookup beside = [&](const std::string &name) -> std::optional<TilesetContents> {
        // Checking for the file first keeps a missing tileset apart from a damaged one, which
        // readTileset reports through its contents.
        const QFileInfo file(pathOf(name));
        if (!file.exists())
            return std::nullopt;
        return readTileset(file.filePath().toStdString());
    };

    // Goes through the file's bytes because resolving takes decoded contents. Three frames in
    // pingpong give f1, f2, f3, f2, and variant 46 is tile 52, within the 54 of a tileset.
    const AnimatedTileContents tile = decodeAnimatedTile(
        encodeAnimatedTile(groupAnimatedTile("water", 3, {0, 3}, AnimationCycle::pingpong, 3, 46)));
    ASSERT_TRUE(tile.valid) << tile.problemText;
    const std::vector<ReferenceResolution> resolutions = resolveReferences(tile, beside);
    ASSERT_EQ(resolutions.size(), 4u);
    EXPECT_EQ(resolutions[0].reference, "autotiles_water-f1.tst52");
    EXPECT_TRUE(resolutions[0].resolves()) << resolutions[0].problemText;
    EXPECT_EQ(resolutions[1].problem, ReferenceProblem::BadTileset);
    EXPECT_EQ(resolutions[2].problem, ReferenceProblem::MissingTileset);
    EXPECT_EQ(resolutions[2].problemText, "there is no tileset autotiles_water-f3.tst");
    // The fourth step is frame 2 again, so the fault of the cut file is reported for each
    // reference to it.
    EXPECT_EQ(resolutions[3].problem, ReferenceProblem::BadTileset);
}

} // namespace
