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

Bytes bytesOf(const std::string &text) { return Bytes(text.begin(), text.end()); }
std::string textOf(const Bytes &bytes) { return std::string(bytes.begin(), bytes.end()); }

void putWord(Bytes &bytes, std::size_t offset, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[offset + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

// A good file of four frames: the second water of a chipset, pingpong, variant 8 (tile 10).
Bytes chipsetWaterTile()
{
    return encodeAnimatedTile(groupAnimatedTile("water", 18, {3, 3}, AnimationCycle::pingpong, 3, 8));
}

TEST(AnimationGroups, ByFormatAndSetCount)
{
    struct Case {
        SourceFormat format;
        int setCount;
        std::vector<AnimationGroup> groups;
    };
    const Case cases[] = {
        {sfRpgMakerXP, 1, {}},
        {sfRpgMakerXP, 2, {{0, 2}}},
        {sfRpgMakerXP, 4, {{0, 4}}},
        {sfRpgMaker2k, 18, {{0, 3}, {3, 3}}},
        {sfSimRpgMaker, 4, {}},
        {sfOtherImage, 1, {}},
        {sfOtherImage, 3, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(animationGroups(c.format, c.setCount), c.groups) << c.format << " with " << c.setCount << " sets";
}

TEST(AnimationGroups, TheGroupOfASet)
{
    struct Case {
        SourceFormat format;
        int setCount;
        int set;
        std::optional<AnimationGroup> group;
    };
    const Case cases[] = {
        {sfRpgMakerXP, 4, 0, AnimationGroup{0, 4}},
        {sfRpgMakerXP, 4, 3, AnimationGroup{0, 4}},
        {sfRpgMakerXP, 4, 4, std::nullopt},
        {sfRpgMakerXP, 4, -1, std::nullopt},
        {sfRpgMakerXP, 1, 0, std::nullopt},
        {sfRpgMaker2k, 18, 0, AnimationGroup{0, 3}},
        {sfRpgMaker2k, 18, 2, AnimationGroup{0, 3}},
        {sfRpgMaker2k, 18, 3, AnimationGroup{3, 3}},
        {sfRpgMaker2k, 18, 5, AnimationGroup{3, 3}},
        {sfRpgMaker2k, 18, 6, std::nullopt},
        {sfRpgMaker2k, 18, 17, std::nullopt},
        {sfSimRpgMaker, 4, 0, std::nullopt},
        {sfOtherImage, 3, 1, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(groupOfSet(c.format, c.setCount, c.set), c.group) << c.format << " set " << c.set;
}

// A VX/Ace or MV/MZ picture animates only as an A1 sheet: each of its kinds of three frames is a
// group, the seas and waters forth and back, the waterfalls in a loop, one frame every 500 ms.
TEST(AnimationGroups, OfAnA1SheetAndNoOtherVxOrMvPicture)
{
    constexpr AnimationCycle P = AnimationCycle::pingpong, L = AnimationCycle::loop;
    struct Group {
        int firstSet;   // 1-based, as the file names count
        AnimationCycle cycle;
    };
    const std::vector<Group> a1 = {{1, P},  {4, P},  {9, P},  {12, L}, {15, P}, {18, L}, {21, P},
                                   {24, L}, {27, P}, {30, L}, {33, P}, {36, L}, {39, P}, {42, L}};
    struct Case {
        SourceFormat format;
        SheetKind sheet;
        int setCount;
        std::vector<Group> groups;
    };
    const Case cases[] = {
        {sfRpgMakerVX, SheetKind::A1, 44, a1}, {sfRpgMakerMV, SheetKind::A1, 44, a1},
        {sfRpgMakerVX, SheetKind::A2, 32, {}}, {sfRpgMakerMV, SheetKind::A2, 32, {}},
        {sfRpgMakerVX, SheetKind::A3, 32, {}}, {sfRpgMakerVX, SheetKind::A4, 48, {}},
        {sfRpgMakerVX, SheetKind::None, 3, {}}, {sfRpgMakerMV, SheetKind::None, 8, {}},
        {sfRpgMakerXP, SheetKind::A1, 44, {{1, L}}},   // a sheet kind means nothing to other layouts
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", sheet A" << int(c.sheet));
        const std::vector<AnimationGroup> groups = animationGroups(c.format, c.setCount, c.sheet);
        ASSERT_EQ(groups.size(), c.groups.size());
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const AnimationGroup expected{c.groups[i].firstSet - 1, c.format == sfRpgMakerXP ? c.setCount : 3};
            EXPECT_EQ(groups[i], expected) << i;
            EXPECT_EQ(defaultCycle(c.format, c.sheet, groups[i]), c.groups[i].cycle) << i;
        }
    }
    EXPECT_EQ(defaultSpeed(sfRpgMakerVX), 2);
    EXPECT_EQ(defaultSpeed(sfRpgMakerMV), 2);
    EXPECT_EQ(defaultSpeed(sfRpgMakerXP), 3);

    // The decorations on the sea, sets 7 and 8, are still; set 13 is the second frame of a waterfall.
    EXPECT_EQ(groupOfSet(sfRpgMakerVX, 44, 6, SheetKind::A1), std::nullopt);
    EXPECT_EQ(groupOfSet(sfRpgMakerVX, 44, 7, SheetKind::A1), std::nullopt);
    EXPECT_EQ(groupOfSet(sfRpgMakerVX, 44, 12, SheetKind::A1), (AnimationGroup{11, 3}));
    EXPECT_EQ(groupOfSet(sfRpgMakerVX, 44, 43, SheetKind::A1), (AnimationGroup{41, 3}));
    EXPECT_EQ(groupOfSet(sfRpgMakerVX, 32, 0, SheetKind::A2), std::nullopt);
}

TEST(AnimationCycles, PlayOrderOfEachCycle)
{
    struct Case {
        AnimationCycle cycle;
        AnimationGroup group;
        std::vector<int> sets;
    };
    const Case cases[] = {
        {AnimationCycle::loop, {0, 2}, {0, 1}},
        {AnimationCycle::pingpong, {0, 2}, {0, 1}},
        {AnimationCycle::loop, {0, 3}, {0, 1, 2}},
        {AnimationCycle::pingpong, {0, 3}, {0, 1, 2, 1}},
        {AnimationCycle::loop, {0, 4}, {0, 1, 2, 3}},
        {AnimationCycle::pingpong, {0, 4}, {0, 1, 2, 3, 2, 1}},
        {AnimationCycle::pingpong, {3, 3}, {3, 4, 5, 4}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(playOrder(c.group, c.cycle), c.sets)
            << cycleName(c.cycle) << " of " << c.group.frameCount << " frames from set " << c.group.firstSet;
    }
}

// Each frame of the play order is listed `repeat` times in a row; a time a frame is shown becomes a
// speed and such a repetition where one gives it exactly, the nearest speed otherwise.
TEST(AnimationCycles, FrameTimesAsSpeedAndRepetition)
{
    struct Case {
        std::int64_t milliseconds;
        FrameTiming timing;
    };
    const Case cases[] = {
        {200, {5, 1, true}},      // the editors' short step
        {400, {5, 2, true}},      // the editors' long step: 1000 * 2 / 400
        {5, {200, 1, true}},      // the fastest speed
        {1000, {1, 1, true}},
        {2000, {1, 2, true}},
        {8000, {1, 8, true}},     // the most repetitions
        {9000, {1, 1, false}},    // 0.11 comes up to speed 1
        {150, {20, 3, true}},
        {300, {10, 3, true}},
        {700, {10, 7, true}},
        {16, {125, 2, true}},     // 62.5 is no speed; twice 16 ms is 125
        {123, {8, 1, false}},     // round(8.13): 125 ms
        {3, {200, 1, false}},     // 333 is beyond 200 at any repetition
        {7, {143, 1, false}},     // 142.86 rounds up; 7 repetitions would be speed 1000
        {1, {200, 1, false}},
        {1600, {5, 8, true}},     // 0.625 is no speed until 8 repetitions
        {2400, {1, 1, false}},    // 5 k / 12 is whole only from k = 12
    };
    for (const Case &c : cases) {
        const FrameTiming timing = frameTiming(c.milliseconds);
        EXPECT_EQ(timing.speed, c.timing.speed) << c.milliseconds << " ms";
        EXPECT_EQ(timing.repeat, c.timing.repeat) << c.milliseconds << " ms";
        EXPECT_EQ(timing.exact, c.timing.exact) << c.milliseconds << " ms";
    }

    struct Order {
        AnimationCycle cycle;
        AnimationGroup group;
        int repeat;
        std::vector<int> sets;
    };
    const Order orders[] = {
        {AnimationCycle::pingpong, {0, 3}, 2, {0, 0, 1, 1, 2, 2, 1, 1}},
        {AnimationCycle::loop, {3, 3}, 2, {3, 3, 4, 4, 5, 5}},
        {AnimationCycle::loop, {0, 2}, 3, {0, 0, 0, 1, 1, 1}},
        {AnimationCycle::pingpong, {18, 3}, 1, {18, 19, 20, 19}},
    };
    for (const Order &o : orders)
        EXPECT_EQ(playOrder(o.group, o.cycle, o.repeat), o.sets) << cycleName(o.cycle) << " x" << o.repeat;
    EXPECT_EQ(groupAnimatedTile("water", 18, {0, 3}, AnimationCycle::pingpong, 5, 0, 2).references,
              (std::vector<std::string>{"autotiles_water-f1.tst1", "autotiles_water-f1.tst1", "autotiles_water-f2.tst1",
                                        "autotiles_water-f2.tst1", "autotiles_water-f3.tst1", "autotiles_water-f3.tst1",
                                        "autotiles_water-f2.tst1", "autotiles_water-f2.tst1"}));
}

TEST(AnimationCycles, DefaultsAndNames)
{
    EXPECT_EQ(defaultCycle(sfRpgMakerXP), AnimationCycle::loop);
    EXPECT_EQ(defaultCycle(sfRpgMaker2k), AnimationCycle::pingpong);
    for (const AnimationCycle cycle : {AnimationCycle::loop, AnimationCycle::pingpong})
        EXPECT_EQ(cycleNamed(cycleName(cycle)), cycle);
    EXPECT_EQ(cycleName(AnimationCycle::loop), "loop");
    EXPECT_EQ(cycleName(AnimationCycle::pingpong), "pingpong");
    for (const char *name : {"", "Loop", "ping-pong", "pingpong ", "bounce"})
        EXPECT_EQ(cycleNamed(name), std::nullopt) << '"' << name << '"';
}

TEST(AnimatedTileNames, TileNumbersAndFileNames)
{
    struct Case {
        int variant;
        int tileNumber;
        const char *xpName;     // four XP frames of "water"
        const char *chipsetName; // the second water of a chipset
    };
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
    EXPECT_THROW(animatedTileFileName("water", 4, {0, 4}, 47), std::invalid_argument);
    EXPECT_THROW(groupAnimatedTile("water", 4, {0, 4}, AnimationCycle::loop, 3, -1), std::invalid_argument);
}

// Record t of a tileset holds sheet cell (t mod 9, t div 9), and variant v sits in cell (v mod 8, v div 8).
TEST(AnimatedTileNames, EveryVariantNamesTheRecordThatHoldsIt)
{
    for (int v = 0; v < AnimatedVariantCount; ++v) {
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
        const AnimatedTile tile = groupAnimatedTile("lava", 4, group, AnimationCycle::pingpong, 7, v);
        EXPECT_EQ(tile.speed, 7);
        const std::vector<int> order = playOrder(group, AnimationCycle::pingpong);
        ASSERT_EQ(tile.references.size(), order.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            const TileReference split = splitReference(tile.references[k]);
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
    ASSERT_EQ(expected.size(), 130u);
    EXPECT_EQ(textOf(chipsetWaterTile()), expected);
}

TEST(AnimatedTileFile, SpeedBounds)
{
    EXPECT_EQ(MinAnimationSpeed, 1);
    EXPECT_EQ(MaxAnimationSpeed, 200);
    EXPECT_EQ(DefaultAnimationSpeed, 3);
    EXPECT_EQ(frameMilliseconds(DefaultAnimationSpeed), 333);
    EXPECT_EQ(frameMilliseconds(1), 1000);
    EXPECT_EQ(frameMilliseconds(200), 5);

    struct Case {
        int speed;
        bool accepted;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{3, true}, Case{200, true}, Case{201, false},
                         Case{-1, false}}) {
        EXPECT_EQ(isAnimationSpeed(c.speed), c.accepted) << c.speed;
        const AnimatedTile tile{c.speed, {"a.tst1"}};
        if (!c.accepted) {
            EXPECT_THROW(encodeAnimatedTile(tile), std::invalid_argument) << c.speed;
            continue;
        }
        const Bytes bytes = encodeAnimatedTile(tile);
        EXPECT_EQ(bytes[22], c.speed) << c.speed;
        const AnimatedTileContents decoded = decodeAnimatedTile(bytes);
        EXPECT_TRUE(decoded.valid) << decoded.problemText;
        EXPECT_EQ(decoded.speed, std::uint32_t(c.speed));
    }
}

TEST(AnimatedTileFile, EncoderRefusesWhatTheEngineCannotPlay)
{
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
    putWord(minor, 20, 1, 2);
    const AnimatedTileContents laterMinor = decodeAnimatedTile(minor);
    EXPECT_TRUE(laterMinor.valid) << laterMinor.problemText;
    EXPECT_EQ(laterMinor.minorVersion, 1);
}

TEST(AnimatedTileFile, NamesTheFaultOfADamagedFile)
{
    const Bytes good = chipsetWaterTile();   // 130 bytes; references end at 54, 79, 104 and 129
    const auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + std::ptrdiff_t(size)); };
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

    struct Case {
        const char *what;
        Bytes bytes;
        AnimatedTileProblem problem;
        std::size_t references;
    };
    using P = AnimatedTileProblem;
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
        EXPECT_EQ(split.problem.empty(), split.valid) << c.reference;
        if (c.tileset && split.valid) {
            EXPECT_EQ(split.tilesetFileName, c.tileset);
            EXPECT_EQ(split.tileNumber, c.tileNumber) << c.reference;
        }
    }
    EXPECT_FALSE(splitReference("a\0.tst1"s).valid);
}

TilesetContents goodTileset()
{
    TilesetContents contents;
    contents.valid = true;
    contents.tileCount = TilesetTileCount;
    return contents;
}

TilesetContents badTileset()
{
    TilesetContents contents;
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
    encodeTileset(newTileSheet(), good);
    test::writeFile(pathOf("autotiles_water-f1.tst").toStdString(), good);
    {
        QFile cutShort(pathOf("autotiles_water-f2.tst"));
        ASSERT_TRUE(cutShort.open(QIODevice::WriteOnly));
        ASSERT_EQ(cutShort.write(QByteArray::fromHex("1400360001000000")), 8);
    }
    const TilesetLookup beside = [&](const std::string &name) -> std::optional<TilesetContents> {
        const QFileInfo file(pathOf(name));
        if (!file.exists())
            return std::nullopt;
        return readTileset(file.filePath().toStdString());
    };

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
    EXPECT_EQ(resolutions[3].problem, ReferenceProblem::BadTileset);
}

} // namespace
