// convert --animate and inspect on animated tiles (.tan), through the built program.
#include "cli_support.h"

#include "tileset/animated_tile.h"
#include "tileset/output_names.h"
#include "tileset/tile_sheet.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tessaroll::clitest {
namespace {

using namespace std::string_literals;

// Variant v lies in sheet cell (v mod 8, v div 8); the tileset's records run 9 to a row, from 1.
int tileOf(int variant) { return variant % 8 + 9 * (variant / 8) + 1; }

// Pads only numbers below 10, as 1 to "01"; larger ones pass through whole. The padding belongs to
// the names of .tan files alone: the references inside them carry the plain number, so
// autotiles_water-f1-01.tan names its first frame autotiles_water-f1.tst1.
std::string twoDigits(int number)
{
    std::string digits = number < 10 ? "0" : "";
    digits += std::to_string(number);
    return digits;
}

// Frame tileset names, 1-based sets as in the file names.
std::string frameName(const std::string &base, int set) { return "autotiles_" + base + "-f" + std::to_string(set) + ".tst"; }

// The name carries the group's first set and the tile number, not the variant. For set 1 and
// variant 8, tileOf gives 0 + 9 + 1 = 10, hence autotiles_water-f1-10.tan; variant 46 gives 6 + 45
// + 1 = 52, the highest number in use.
std::string tanName(const std::string &base, int firstSet, int variant)
{
    return "autotiles_" + base + "-f" + std::to_string(firstSet) + "-" + twoDigits(tileOf(variant)) + ".tan";
}

// Reads the whole file and hands the library's decoder a view of its bytes, so what the program
// wrote is judged by the decoder and not by its own report. The span does not own the bytes: the
// local string has to live until the decoder returns. Callers look at valid first, since a damaged
// file comes back with a problemText instead of an exception.
AnimatedTileContents decodeFile(const fs::path &file)
{
    // A std::string holds the 0 bytes of the format like any others, so the size passed on is the
    // full size of the file.
    const std::string bytes = readText(file);
    return decodeAnimatedTile(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
}

// Makes text for SCOPED_TRACE only; the program gets its arguments as a vector. An empty argument
// shows up as nothing but an extra space.
std::string join(const std::vector<std::string> &args)
{
    std::string text;
    for (const std::string &arg : args)
        text += arg + " ";
    return text;
}

using CliAnimate = CliFixture;

// Runs each kind of picture through one conversion and checks four things: the bytes of each
// tileset, the frames of each animated tile, the order of the names on standard output, and that
// the folder holds nothing else.
TEST_F(CliAnimate, WritesEverySetAndTheAnimatedTilesOfEachGroupInOrder)
{
    // The first set names the group's .tan files, while frames gives the references inside them. A
    // set may stand twice in a round, as set 2 does in 1, 2, 3, 2: four references to three
    // tilesets.
    struct Group {
        int firstSet;               // 1-based
        std::vector<int> frames;    // the sets one round plays, 1-based
    };
    struct Case {
        const char *name;
        int width, height;
        SourceFormat format;
        int setCount;
        std::vector<Group> groups;
    };
    // Without --cycle the XP pictures play in a loop and the chipset forth and back. The chipset's
    // groups take up sets 1 to 6 of its 18; the other 12 become tilesets without animated tiles.
    // It therefore yields 18 + 2 * 47 = 112 files, and water.png 4 + 47 = 51.
    const Case cases[] = {
        {"water.png", 384, 128, sfRpgMakerXP, 4, {{1, {1, 2, 3, 4}}}},
        {"pair.bmp", 192, 128, sfRpgMakerXP, 2, {{1, {1, 2}}}},
        {"chips.png", 480, 256, sfRpgMaker2k, 18, {{1, {1, 2, 3, 2}}, {4, {4, 5, 6, 5}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The base name is taken from the picture's stem, because the program builds the names of
        // its output from it: water.png gives autotiles_water-f1.tst.
        const fs::path input = picture(c.name, c.width, c.height, 7);
        const std::string base = input.stem().string();
        const fs::path out = folder("out-" + base);
        const Outcome outcome = run({"convert", "--animate", "--output-dir", out.string(), input.string()});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");

        // The tilesets first, in set order, then each group's animated tiles in variant order.
        std::vector<std::string> expectedOut;
        for (int set = 1; set <= c.setCount; ++set) {
            expectedOut.push_back((out / frameName(base, set)).string());
            // Sets count from 1 in file names but from 0 in libraryTileset, hence set - 1.
            // EXPECT_TRUE on the comparison keeps a mismatch from printing two whole tilesets; the
            // set number is shown instead.
            EXPECT_TRUE(fileBytes(out / frameName(base, set)) == libraryTileset(input, c.format, set - 1)) << set;
        }
        for (const Group &group : c.groups) {
            for (int variant = 0; variant < 47; ++variant) {
                const fs::path tan = out / tanName(base, group.firstSet, variant);
                expectedOut.push_back(tan.string());
                // An invalid file ends the test here, because comparing the speed and references
                // of a file that did not decode would only add misleading failures.
                const AnimatedTileContents contents = decodeFile(tan);
                ASSERT_TRUE(contents.valid) << tan << ": " << contents.problemText;
                EXPECT_EQ(contents.speed, 3u);
                std::vector<std::string> references;
                // One reference for each step of the round, all with the same tile number: an
                // animated tile shows the same variant in set after set. The number follows ".tst"
                // directly, without a separator or padding.
                for (const int set : group.frames)
                    references.push_back(frameName(base, set) + std::to_string(tileOf(variant)));
                EXPECT_EQ(contents.references, references) << tan;
            }
        }
        // Comparing whole lists fixes the order as well as the names. The count of the folder's
        // entries then catches a file that was written but not reported.
        EXPECT_EQ(lines(outcome.out), expectedOut);
        EXPECT_EQ(entries(out).size(), expectedOut.size());
    }
}

// An A1 sheet: its 44 tilesets, then the 47 animated tiles of each of its 14 groups, the seas and
// waters forth and back, the waterfalls in a loop, at speed 2; --cycle and --speed set every group.
TEST_F(CliAnimate, AnA1SheetsFourteenGroupsPlayAsTheEditorsDo)
{
    // With three frames to a group, the 14 groups cover 42 of the 44 sets. Sets 7 and 8 lie
    // between the group that starts at 4 and the one that starts at 9, and become tilesets only.
    const fs::path input = picture("World_A1.png", 512, 384, 3);
    const std::vector<int> water = {1, 4, 9, 15, 21, 27, 33, 39};   // first sets, 1-based
    const std::vector<int> falls = {12, 18, 24, 30, 36, 42};
    struct Case {
        std::vector<std::string> options;
        std::uint32_t speed;
        std::optional<std::vector<int>> waterRound, fallsRound;   // frames from the first set, from 0; none: the editors'
    };
    // The first row pins the defaults, where waters and waterfalls differ. The second gives both
    // the same round, 0, 1, 2, 1, so the waterfalls show that --cycle overrides a group's own way
    // of playing.
    const Case cases[] = {
        {{}, 2, std::vector<int>{0, 1, 2, 1}, std::vector<int>{0, 1, 2}},
        {{"--cycle", "pingpong", "--speed", "5"}, 5, std::vector<int>{0, 1, 2, 1}, std::vector<int>{0, 1, 2, 1}},
    };
    // Each row gets a folder of its own. In a shared one the second run would find its targets
    // already there and refuse them, as it has no --force.
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(join(c.options));
        const fs::path out = folder("out" + std::to_string(serial++));
        std::vector<std::string> args{"convert", "--animate", "--output-dir", out.string(), input.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome outcome = run(args);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");

        std::vector<std::string> expectedOut;
        for (int set = 1; set <= 44; ++set)
            expectedOut.push_back((out / frameName("World_A1", set)).string());
        std::vector<std::pair<int, std::vector<int>>> groups;
        // Walks the sets upward to merge the two lists into one ordered by first set, which is the
        // order the program reports its groups in: 1, 4, 9, 12, 15 and so on.
        for (int first = 1; first <= 44; ++first) {
            if (std::find(water.begin(), water.end(), first) != water.end())
                groups.emplace_back(first, *c.waterRound);
            else if (std::find(falls.begin(), falls.end(), first) != falls.end())
                groups.emplace_back(first, *c.fallsRound);
        }
        // Guards the two lists above: a mistyped first set, above 44 or in both lists, would
        // otherwise just shorten the expectation.
        ASSERT_EQ(groups.size(), 14u);
        for (const auto &[first, round] : groups) {
            for (int variant = 0; variant < 47; ++variant) {
                const fs::path tan = out / tanName("World_A1", first, variant);
                expectedOut.push_back(tan.string());
                // All 47 names go into the expected output, but only variants 0, 23 and 46 are
                // decoded, which are tiles 1, 26 and 52. That makes 42 files to read for a row
                // instead of 658.
                if (variant % 23 != 0)
                    continue;
                const AnimatedTileContents contents = decodeFile(tan);
                ASSERT_TRUE(contents.valid) << tan << ": " << contents.problemText;
                EXPECT_EQ(contents.speed, c.speed);
                std::vector<std::string> references;
                // The round counts from 0 within the group, so the group's first set is added: the
                // group at 12 with frames 0, 1, 2 refers to sets 12, 13 and 14.
                for (const int frame : round)
                    references.push_back(frameName("World_A1", first + frame) + std::to_string(tileOf(variant)));
                EXPECT_EQ(contents.references, references) << tan;
            }
        }
        EXPECT_EQ(lines(outcome.out), expectedOut);
        EXPECT_EQ(entries(out).size(), expectedOut.size());
    }
}

// Pins the file format itself. The other tests read the files with the library's decoder, so a
// change made to writer and decoder alike would pass them, but not this one.
TEST_F(CliAnimate, AnAnimatedTileByteForByte)
{
    const fs::path input = picture("water.png", 384, 128);
    ASSERT_EQ(run({"convert", "--animate", input.string()}).status, 0);
    // The header is 18 + 4 + 4 + 4 = 30 bytes, numbers with the low byte first; each reference
    // takes 25 bytes with its closing 0, so the file has 130. The s suffix keeps the 0 bytes, at
    // which a plain literal would end. The literal has to be split before "autotiles", because the
    // a would be read as a further digit of the \x00 escape.
    EXPECT_EQ(readText(path("autotiles_water-f1-10.tan")),
              "RPGTLKIT TILEANIM\0"s           // magic
              "\x02\x00" "\x00\x00"s           // version 2.0
              "\x03\x00\x00\x00"s              // speed 3
              "\x04\x00\x00\x00"s              // 4 frames
              "autotiles_water-f1.tst10\0"
              "autotiles_water-f2.tst10\0"
              "autotiles_water-f3.tst10\0"
              "autotiles_water-f4.tst10\0"s);
    // Variant 46, the last one: 46 % 8 + 9 * (46 / 8) + 1 = 6 + 45 + 1 = 52. Only the tile number
    // in the references differs from the file above.
    EXPECT_EQ(readText(path("autotiles_water-f1-52.tan")),
              "RPGTLKIT TILEANIM\0\x02\x00\x00\x00\x03\x00\x00\x00\x04\x00\x00\x00"s
              "autotiles_water-f1.tst52\0autotiles_water-f2.tst52\0autotiles_water-f3.tst52\0autotiles_water-f4.tst52\0"s);
    EXPECT_TRUE(fs::exists(path("autotiles_water-f1-01.tan")));
    EXPECT_FALSE(fs::exists(path("autotiles_water-f1-09.tan")));   // column 8 holds no variant
}

// Checks the options one by one and together, on a picture whose default is a loop and on one
// whose default is forth and back, so that each --cycle value is seen to change something.
TEST_F(CliAnimate, CycleAndSpeedApplyToEveryGroup)
{
    const fs::path water = picture("water.png", 384, 128);
    const fs::path chips = picture("chips.png", 480, 256);
    struct Case {
        fs::path input;
        std::vector<std::string> options;
        std::uint32_t speed;
        std::vector<std::vector<int>> frames;   // of each group, 1-based sets
    };
    // Forth and back leaves out both ends on the return: four frames give 1, 2, 3, 4, 3, 2, six
    // steps, so the round does not show set 1 or set 4 twice running. An option that is not given
    // keeps its default: --speed 200 leaves the chipset's rounds at 1, 2, 3, 2. The speeds 1 and
    // 200 are the ends of the accepted range.
    const Case cases[] = {
        {water, {"--cycle", "pingpong"}, 3, {{1, 2, 3, 4, 3, 2}}},
        {water, {"--cycle", "loop", "--speed", "1"}, 1, {{1, 2, 3, 4}}},
        {chips, {"--cycle", "loop"}, 3, {{1, 2, 3}, {4, 5, 6}}},
        {chips, {"--speed", "200"}, 200, {{1, 2, 3, 2}, {4, 5, 6, 5}}},
    };
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.filename().string() + " " + join(c.options));
        const fs::path out = folder("out" + std::to_string(serial++));
        std::vector<std::string> args{"convert", "--animate", "--output-dir", out.string(), c.input.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome outcome = run(args);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const std::string base = c.input.stem().string();
        for (const std::vector<int> &frames : c.frames) {
            // The first and the last variant stand for the 47. frames[0] names the file, so each
            // round in the table has to begin with the first set of its group.
            for (const int variant : {0, 46}) {
                const AnimatedTileContents contents = decodeFile(out / tanName(base, frames[0], variant));
                ASSERT_TRUE(contents.valid) << contents.problemText;
                EXPECT_EQ(contents.speed, c.speed);
                std::vector<std::string> references;
                for (const int set : frames)
                    references.push_back(frameName(base, set) + std::to_string(tileOf(variant)));
                EXPECT_EQ(contents.references, references);
            }
        }
    }
}

// Each row has to be turned down before any output: exit status 64, the usual code for a usage
// error, one prefix on standard error, and an unchanged folder.
TEST_F(CliAnimate, UsageErrorsWriteNothing)
{
    const fs::path input = picture("water.png", 384, 128);
    // --speed and --cycle are errors without --animate, and --animate does not go with a single
    // chosen set or output file. The speeds 0 and 201 lie just outside the range 1 to 200.
    const std::vector<std::vector<std::string>> cases = {
        {"--animate", "--set", "1"},
        {"--animate", "-o", path("one.tst").string()},
        {"--speed", "3"},
        {"--cycle", "loop"},
        {"--animate", "--cycle", "bounce"},
        {"--animate", "--speed", "0"},
        {"--animate", "--speed", "201"},
        {"--animate", "--speed", "-1"},
        {"--animate", "--speed", "2.5"},
        {"--animate", "--speed", ""},
        // --animate takes no value: neither a silent no that drops --speed and --cycle, nor a yes.
        {"--animate=0", "--speed", "5", "--cycle", "loop"},
        {"--animate=1"},
        {"--animate=yes"},
    };
    for (const std::vector<std::string> &options : cases) {
        SCOPED_TRACE(join(options));
        std::vector<std::string> args{"convert"};
        args.insert(args.end(), options.begin(), options.end());
        // The picture is valid and comes last, so the options are the only thing to complain
        // about. The empty value after --speed is an argument of its own and does not take the
        // picture's place.
        args.push_back(input.string());
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, 64);
        // rfind with position 0 tests whether the text starts with the prefix; the wording after
        // it is left open.
        EXPECT_EQ(outcome.err.rfind("tessaroll-cli: ", 0), 0u) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        // The rows share one folder, so a file left behind by one row would fail the rows after it
        // too.
        EXPECT_EQ(entries(root()), std::vector<std::string>{"water.png"});
    }
}

// A picture's files are written together or not at all: one refused .tan holds back its tilesets
// as well. The steps build on each other, from two refused targets to one, then to none, then to
// all.
TEST_F(CliAnimate, AnimatedTilesAreClaimedWithTheTilesetsAndReplacedOnlyWithForce)
{
    const fs::path water = picture("water.png", 384, 128, 1);
    const fs::path after = picture("after.png", 192, 128, 2);
    const fs::path out = folder("out");
    // Tile 28 is variant 24 (0 + 27 + 1) and tile 29 variant 25, both in the middle of the group,
    // so files that come earlier in the order would show up if writing began before all targets
    // were checked.
    const fs::path taken = out / "autotiles_water-f1-28.tan";
    writeText(taken, "keep me");
    ASSERT_EQ(::mkfifo((out / "autotiles_water-f1-29.tan").c_str(), 0600), 0);
    struct stat status {};
    // lstat looks at the entry itself without opening it; opening a FIFO may block until its other
    // end is opened. The check makes sure that the next steps really meet a FIFO.
    ASSERT_EQ(::lstat((out / "autotiles_water-f1-29.tan").c_str(), &status), 0);
    ASSERT_TRUE(S_ISFIFO(status.st_mode));

    // Nothing of water.png is written while one of its targets is refused; after.png goes on.
    Outcome outcome = run({"convert", "--animate", "--output-dir", out.string(), water.string(), after.string()});
    EXPECT_EQ(outcome.status, 3);
    // Both refusals are reported, in the order of the targets, and not just the first.
    EXPECT_EQ(outcome.err, water.string() + ": " + taken.string() + " exists; use --force to replace it\n" + water.string()
                               + ": " + (out / "autotiles_water-f1-29.tan").string()
                               + " is a FIFO; not replaced\n");
    EXPECT_EQ(readText(taken), "keep me");
    // Only after.png is reported: 2 tilesets and 47 animated tiles.
    EXPECT_EQ(lines(outcome.out).size(), 2u + 47u);
    EXPECT_FALSE(fs::exists(out / "autotiles_water-f1.tst"));
    EXPECT_FALSE(fs::exists(out / "autotiles_water-f1-01.tan"));
    EXPECT_TRUE(fs::exists(out / "autotiles_after-f1-01.tan"));

    // --force replaces the file, never the FIFO.
    outcome = run({"convert", "--animate", "--force", "--output-dir", out.string(), water.string()});
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, water.string() + ": " + (out / "autotiles_water-f1-29.tan").string()
                               + " is a FIFO; not replaced\n");
    // Although --force would allow this file to be replaced, the FIFO next to it still holds back
    // the whole picture, so the old text stays.
    EXPECT_EQ(readText(taken), "keep me");
    fs::remove(out / "autotiles_water-f1-29.tan");

    outcome = run({"convert", "--animate", "--force", "--output-dir", out.string(), water.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(lines(outcome.out).size(), 4u + 47u);
    // The fourth frame's reference shows that the old text gave way to a real animated tile. at()
    // throws if there are fewer than four references.
    EXPECT_EQ(decodeFile(taken).references.at(3), "autotiles_water-f4.tst28");

    // Without --force, every target of the picture is now taken.
    outcome = run({"convert", "--animate", "--output-dir", out.string(), water.string()});
    EXPECT_EQ(outcome.status, 3);
    // One line of refusal for each of the 4 + 47 = 51 targets.
    EXPECT_EQ(lines(outcome.err).size(), 4u + 47u);
    EXPECT_EQ(outcome.out, "");
}

// A picture without animated sets is no failure under --animate: its tilesets are written, a note
// goes to standard error and the status stays 0.
TEST_F(CliAnimate, PicturesWithoutGroupsConvertAsUsual)
{
    struct Case {
        const char *name;
        int width, height;
        SourceFormat format;
        int setCount;
    };
    const Case cases[] = {
        {"single.png", 96, 128, sfRpgMakerXP, 1},
        {"sim.png", 384, 1024, sfSimRpgMaker, 4},
        {"stack.png", 256, 384, sfOtherImage, 2},
        {"vx.png", 128, 96, sfRpgMakerVX, 2},
        {"ground.png", 512, 384, sfRpgMakerVX, 32},
        {"roofs.png", 512, 256, sfRpgMakerVX, 32},
        {"walls.png", 768, 720, sfRpgMakerMV, 48},
    };
    // All pictures go into one folder in a single run, so their stems have to differ. The notes
    // and the output names are expected in the order of the arguments.
    const fs::path out = folder("out");
    std::vector<std::string> args{"convert", "--animate", "--output-dir", out.string()};
    std::string expectedErr;
    std::vector<std::string> expectedOut;
    for (const Case &c : cases) {
        const fs::path input = picture(c.name, c.width, c.height);
        args.push_back(input.string());
        expectedErr += input.string() + ": no animated sets\n";
        // proposedFileName takes the number of sets and counts sets from 0, unlike frameName,
        // which counts from 1.
        for (int set = 0; set < c.setCount; ++set)
            expectedOut.push_back((out / proposedFileName(input.stem().string(), c.setCount, set)).string());
    }
    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, expectedErr);
    EXPECT_EQ(lines(outcome.out), expectedOut);
    EXPECT_EQ(entries(out).size(), expectedOut.size());
    // Index 3 is the fourth set, the one named f4.
    EXPECT_TRUE(fileBytes(out / "autotiles_sim-f4.tst") == libraryTileset(path("sim.png"), sfSimRpgMaker, 3));
}

// Starts each test with a converted picture in "tiles": four tilesets and their 47 animated tiles,
// as inspect finds them in use. The tests copy, cut and patch the bytes kept in good to make their
// own files.
class CliInspectAnimated : public CliFixture {
protected:
    void SetUp() override
    {
        CliFixture::SetUp();
        const fs::path input = picture("water.png", 384, 128);
        ASSERT_EQ(run({"convert", "--animate", "--output-dir", folder("tiles").string(), input.string()}).status, 0);
        good = readText(path("tiles/autotiles_water-f1-10.tan"));
    }

    // What inspect lists for frame `set` of variant 8 (tile 10), 1-based; of a damaged file, with why
    // the frame does not resolve.
    static std::string frameLine(int set, const std::string &problem = {})
    {
        return "  frame " + std::to_string(set) + ": autotiles_water-f" + std::to_string(set) + ".tst10"
               + (problem.empty() ? "" : " does not resolve: " + problem);
    }
    // The failure of a frame of a good file, after "<file>".
    static std::string frameFailure(int set, const std::string &problem)
    {
        return ": frame " + std::to_string(set) + " does not resolve: " + problem;
    }

    // The bytes of autotiles_water-f1-10.tan: a 30-byte header and four references of 25 bytes,
    // 130 in all. The cuts in the tests below count on these sizes.
    std::string good;
};

// The exit status tells the cases apart: 0 when every frame resolves, 1 when the file is sound but
// a frame does not resolve, 2 when the file cannot be read as an animated tile.
TEST_F(CliInspectAnimated, ListsAndChecksEveryFrame)
{
    // The time of a frame is 1000 ms divided by the speed, rounded down: 333 for speed 3, and 142
    // for the speed 7 used further down.
    const std::string header = ": tk3 animated tile, speed 3 (333 ms a frame), 4 frames";
    // Holds no tilesets, so a tile put here finds none of its frames unless --tiles points
    // elsewhere.
    folder("apart");
    folder("bad");
    // Set 1 is there but damaged, set 2 is sound, sets 3 and 4 are absent: in this folder frames
    // 1, 3 and 4 fail, each with its own reason, and frame 2 passes.
    writeText(path("bad/autotiles_water-f1.tst"), "bad!");
    fs::copy_file(path("tiles/autotiles_water-f2.tst"), path("bad/autotiles_water-f2.tst"));
    // A tile the tileset does not hold, and a name with a folder in it.
    const std::string strange = "RPGTLKIT TILEANIM\0\x02\x00\x00\x00\x07\x00\x00\x00\x02\x00\x00\x00"s
                                "autotiles_water-f1.tst60\0../autotiles_water-f1.tst1\0"s;

    struct Case {
        std::string file;                  // in the test's folder
        std::string bytes;                 // written there first, unless empty
        std::vector<std::string> options;
        int status;
        std::vector<std::string> report;   // standard output: the first line after "<file>", then the frames
        std::vector<std::string> failures; // standard error: the first line after "<file>", then frames
                                           // ("<file>" is put before each line that starts with ':')
    };
    // The order of the rows matters: the second row for apart/moved.tan has no bytes and inspects
    // the file the row before it wrote. Cutting 30 of the 130 bytes leaves 100: the header, two
    // whole references and 20 bytes of the third. The first 26 bytes of good end just before the
    // frame count, so one.tan can put in a count of 1.
    const std::vector<Case> cases = {
        {"tiles/autotiles_water-f1-10.tan", "", {}, 0, {header, frameLine(1), frameLine(2), frameLine(3), frameLine(4)}, {}},
        {"tiles/UPPER.TAN", good, {}, 0, {header, frameLine(1), frameLine(2), frameLine(3), frameLine(4)}, {}},
        {"apart/moved.tan", good, {},
         1,
         {header, frameLine(1), frameLine(2), frameLine(3), frameLine(4)},
         {frameFailure(1, "there is no tileset autotiles_water-f1.tst"),
          frameFailure(2, "there is no tileset autotiles_water-f2.tst"),
          frameFailure(3, "there is no tileset autotiles_water-f3.tst"),
          frameFailure(4, "there is no tileset autotiles_water-f4.tst")}},
        {"apart/moved.tan", "", {"--tiles", path("tiles").string()}, 0,
         {header, frameLine(1), frameLine(2), frameLine(3), frameLine(4)}, {}},
        {"bad/water.tan", good, {}, 1,
         {header, frameLine(1), frameLine(2), frameLine(3), frameLine(4)},
         {frameFailure(1, "autotiles_water-f1.tst is not a tk3 tileset: File is 4 bytes long, shorter than the 6-byte "
                          "tileset header"),
          frameFailure(3, "there is no tileset autotiles_water-f3.tst"),
          frameFailure(4, "there is no tileset autotiles_water-f4.tst")}},
        {"tiles/strange.tan", strange, {}, 1,
         {": tk3 animated tile, speed 7 (142 ms a frame), 2 frames", "  frame 1: autotiles_water-f1.tst60",
          "  frame 2: ../autotiles_water-f1.tst1"},
         {": frame 1 does not resolve: autotiles_water-f1.tst holds tiles 1 to 54, not 60",
          ": frame 2 does not resolve: it names a folder; a reference is a file name in the Tiles folder"}},
        // Damaged files: what could be read is still listed and checked, with the failure.
        {"tiles/cut.tan", good.substr(0, good.size() - 30), {}, 2, {},
         {": not a tk3 animated tile: Reference 3 of 4 runs to the end of the file without its 0 byte", frameLine(1),
          frameLine(2)}},
        {"tiles/cut-apart.tan", good.substr(0, good.size() - 30), {"--tiles", path("apart").string()}, 2, {},
         {": not a tk3 animated tile: Reference 3 of 4 runs to the end of the file without its 0 byte",
          frameLine(1, "there is no tileset autotiles_water-f1.tst"),
          frameLine(2, "there is no tileset autotiles_water-f2.tst")}},
        {"tiles/header.tan", good.substr(0, 20), {}, 2, {},
         {": not a tk3 animated tile: File is 20 bytes long, shorter than the 30-byte animated tile header"}},
        {"tiles/empty.tan", "", {}, 2, {},
         {": not a tk3 animated tile: File is 0 bytes long, shorter than the 30-byte animated tile header"}},
        {"tiles/missing.tan", "", {}, 2, {}, {": cannot open (No such file or directory)"}},
        // One frame is one frame; control bytes of a reference are shown escaped.
        {"tiles/one.tan", good.substr(0, 26) + "\x01\x00\x00\x00"s + "autotiles_water-f1.tst10\0"s, {}, 0,
         {": tk3 animated tile, speed 3 (333 ms a frame), 1 frame", frameLine(1)}, {}},
        {"tiles/escape.tan", "RPGTLKIT TILEANIM\0\x02\x00\x00\x00\x03\x00\x00\x00\x02\x00\x00\x00"s
                                 "\x1b[2Jx\n.tst1\0a\tb.tst1\0"s,
         {}, 1,
         {": tk3 animated tile, speed 3 (333 ms a frame), 2 frames", "  frame 1: \\x1b[2Jx\\n.tst1",
          "  frame 2: a\\tb.tst1"},
         {": frame 1 does not resolve: there is no tileset \\x1b[2Jx\\n.tst",
          ": frame 2 does not resolve: there is no tileset a\\tb.tst"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file + " " + join(c.options));
        const fs::path file = path(c.file);
        // Empty bytes mean that the file is left as it is, which missing.tan and the reused files
        // rely on. The file that is meant to be empty therefore has to be picked out by name.
        if (!c.bytes.empty() || c.file == "tiles/empty.tan")
            writeText(file, c.bytes);
        std::vector<std::string> args{"inspect", file.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, c.status);
        // Takes the list by value and puts the path in front of the lines that start with ':' in
        // that copy. Frame lines start with two spaces and stay as they are.
        const auto named = [&](std::vector<std::string> expected) {
            for (std::string &line : expected) {
                if (line.starts_with(":"))
                    line = file.string() + line;
            }
            return expected;
        };
        EXPECT_EQ(lines(outcome.out), named(c.report));
        EXPECT_EQ(lines(outcome.err), named(c.failures));
    }
}

// One run sorts its arguments into tilesets and animated tiles and reports them in order. The
// damaged file decides the exit status but does not stop the reports on the other two.
TEST_F(CliInspectAnimated, TilesetsAndAnimatedTilesTogether)
{
    const fs::path tan = path("tiles/autotiles_water-f1-10.tan");
    const fs::path tst = path("tiles/autotiles_water-f2.tst");
    const fs::path cut = path("cut.tan");
    // One byte short of the 30-byte header, the longest file that still fails on its length.
    writeText(cut, good.substr(0, 29));
    const Outcome outcome = run({"inspect", tst.string(), tan.string(), cut.string()});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(lines(outcome.out),
              (std::vector<std::string>{tst.string() + ": a tk3 tileset of 54 tiles; blank records (numbered from 1): 9 18 27 36 45 53",
                                        tan.string() + ": tk3 animated tile, speed 3 (333 ms a frame), 4 frames",
                                        frameLine(1), frameLine(2), frameLine(3), frameLine(4)}));
    EXPECT_EQ(outcome.err, cut.string() + ": not a tk3 animated tile: File is 29 bytes long, shorter than the 30-byte "
                                          "animated tile header\n");
}

// Tries a path that does not exist and one that is a file. Either is reported once for the whole
// run, not once for each of the tile's four frames, and nothing is listed.
TEST_F(CliInspectAnimated, AFolderOfTilesThatIsNotThereIsOneError)
{
    const fs::path tan = path("tiles/autotiles_water-f1-10.tan");
    for (const fs::path &tiles : {path("no-such-folder"), path("tiles/autotiles_water-f1.tst")}) {
        SCOPED_TRACE(tiles.string());
        const Outcome outcome = run({"inspect", tan.string(), "--tiles", tiles.string()});
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err.rfind("tessaroll-cli: --tiles " + tiles.string() + ": ", 0), 0u) << outcome.err;
        EXPECT_EQ(lines(outcome.err).size(), 1u) << outcome.err;
    }
}

TEST_F(CliInspectAnimated, AHugeFileIsRefusedByItsSizeUnread)
{
    // A sparse file one page past the size limit, that starts as a good animated tile; reading it
    // would fail.
    const fs::path huge = path("tiles/huge.tan");
    // The file has to exist before it is resized; resize_file then fills the added length with 0
    // bytes.
    writeText(huge, good);
    fs::resize_file(huge, AnimatedTileSizeLimit + 4096);
    RunOptions options;
    // With pread made to fail, the size message below can only come from a check made before the
    // contents are read.
    options.faults = {"pread"};
    const Outcome outcome = run({"inspect", huge.string()}, options);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(lines(outcome.err),
              std::vector<std::string>{huge.string() + ": not a tk3 animated tile: File is longer than "
                                       + std::to_string(AnimatedTileSizeLimit) + " bytes"});
}

} // namespace
} // namespace tessaroll::clitest
