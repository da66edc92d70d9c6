// Drives the built tessaroll-cli program and checks its files against the library's own results.
#include "cli_support.h"

#include "cli/converter_layout_texts.h"
#include "convert/flatten.h"
#include "convert/intake.h"
#include "platform/pictures/picture_loader.h"
#include "support/picture_files.h"
#include "tileset/output_names.h"
#include "tileset/set_preview.h"
#include "tileset/tile_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tessaroll::clitest {
namespace {

using CliTest = CliFixture;

Raster readPng(const fs::path &file)
{
    const LoadedPicture picture = test::readPicture(file.string());
    EXPECT_FALSE(picture.hasTransparency());
    return picture.colour;
}

const char *const FormatSelectedText = "Import Cancelled: Image does not appear to be in the format selected.";
const char *const RightFormatText = "Import Cancelled: Image does not appear to be the right format.";

TEST_F(CliTest, BatchConvertsEveryGoodInputAndReportsTheOthers)
{
    struct Input {
        const char *name;
        int width, height;
        SourceFormat format;   // what auto must pick
        int setCount;
    };
    const Input inputs[] = {
        {"frames.png", 384, 128, sfRpgMakerXP, 4},
        {"chipset.png", 480, 256, sfRpgMaker2k, 18},
        {"sim.bmp", 384, 1024, sfSimRpgMaker, 4},
        {"stack.png", 256, 383, sfOtherImage, 1},
        {"blocks.png", 256, 384, sfOtherImage, 2},
    };
    std::vector<std::string> args{"convert", "--output-dir", folder("out").string()};
    int seed = 1;
    for (const Input &input : inputs) {
        args.push_back(picture(input.name, input.width, input.height, seed++).string());
        if (&input == &inputs[1]) {
            // Bad inputs amid the good ones: the inputs after them still convert.
            args.push_back(textFile("broken.png", "not a picture at all").string());
            args.push_back(picture("odd.png", 100, 100).string());
        }
    }

    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 2);   // the largest of 2 (unreadable) and 1 (refused)
    const std::vector<std::string> errors = lines(outcome.err);
    ASSERT_EQ(errors.size(), 2u) << outcome.err;
    EXPECT_EQ(errors[0].rfind(path("broken.png").string() + ": ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind(path("odd.png").string() + ": a 100x100 picture fits no source layout", 0), 0u)
        << errors[1];

    std::vector<std::string> expectedOut;
    for (const Input &input : inputs) {
        SCOPED_TRACE(input.name);
        const std::string base = fs::path(input.name).stem().string();
        for (int set = 0; set < input.setCount; ++set) {
            const fs::path written = path("out") / proposedFileName(base, input.setCount, set);
            expectedOut.push_back(written.string());
            ASSERT_TRUE(fs::exists(written)) << written;
            EXPECT_EQ(fileBytes(written), libraryTileset(path(input.name), input.format, set))
                << written;
        }
    }
    EXPECT_EQ(lines(outcome.out), expectedOut);
    // Nothing more than the announced files.
    EXPECT_EQ(std::distance(fs::directory_iterator(path("out")), fs::directory_iterator()),
              std::ptrdiff_t(expectedOut.size()));
}

TEST_F(CliTest, SizeTestsDecideAndExplain)
{
    struct Case {
        const char *format;
        int width, height;
        int status;
        std::vector<std::string> expected;   // stderr fragments, or the one written name on success
    };
    const std::vector<Case> cases = {
        {"xp", 96, 128, 0, {"autotiles_pic.tst"}},
        {"auto", 96, 128, 0, {"autotiles_pic.tst"}},
        {"other", 256, 192, 0, {"autotiles_pic.tst"}},
        {"xp", 100, 128, 1, {FormatSelectedText, "100x128", "RPG Maker XP takes 128 high and a multiple of 96 wide"}},
        {"xp", 96, 129, 1, {FormatSelectedText}},
        {"2k", 481, 256, 1, {RightFormatText, "481x256"}},
        {"2k", 960, 512, 1, {RightFormatText}},
        {"sim", 1024, 384, 1, {FormatSelectedText}},
        {"other", 256, 191, 1, {FormatSelectedText}},
        {"other", 257, 192, 1, {FormatSelectedText}},
        {"auto", 96, 129, 1,
         {"a 96x129 picture fits no source layout", "RPG Maker XP takes 128 high and a multiple of 96 wide",
          "RPG Maker 2k/2k3 takes exactly 480x256", "Sim RPG Maker takes exactly 384x1024",
          "Other / Image takes 256 wide and at least 192 high"}},
        {"auto", 1024, 384, 1, {"a 1024x384 picture fits no source layout"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const fs::path out = folder("out-" + std::string(c.format) + std::to_string(c.width) + "x" + std::to_string(c.height));
        const fs::path input = picture("pic.png", c.width, c.height);
        const Outcome outcome = run({"convert", "--format", c.format, "--output-dir", out.string(), input.string()});
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        if (c.status == 0) {
            EXPECT_EQ(outcome.out, (out / c.expected[0]).string() + "\n");
            EXPECT_TRUE(fs::exists(out / c.expected[0]));
            EXPECT_EQ(outcome.err, "");
        } else {
            EXPECT_EQ(outcome.err.rfind(input.string() + ": ", 0), 0u) << outcome.err;
            for (const std::string &fragment : c.expected)
                EXPECT_NE(outcome.err.find(fragment), std::string::npos) << fragment << " in " << outcome.err;
            EXPECT_EQ(outcome.out, "");
            EXPECT_TRUE(fs::is_empty(out));
        }
    }
}

TEST_F(CliTest, LoadFailuresUseTheLoadersMessages)
{
    picture("photo.jpg", 96, 128);   // a PNG under a name the loader does not know
    struct Case {
        fs::path input;
        std::string message;
    };
    const std::vector<Case> cases = {
        {path("photo.jpg"), "Unknown picture file extension (.jpg)"},
        {path("missing.png"), "Cannot open file " + path("missing.png").string() + " (No such file or directory)"},
        {textFile("bad.bmp", "BM but nothing else"), "Bitmap image is not valid"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.string());
        const Outcome outcome = run({"convert", c.input.string()});
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err, c.input.string() + ": " + c.message + "\n");
        EXPECT_EQ(outcome.out, "");
    }
}

TEST_F(CliTest, InputsStandAnywhereAmongTheOptions)
{
    const fs::path out = folder("out");
    const fs::path a = picture("a.png", 96, 128, 1);
    const fs::path b = picture("b.png", 96, 128, 2);
    const fs::path dashed = picture("-1.png", 96, 128, 3);    // a name the parser takes as a value
    const fs::path after = picture("-x.png", 96, 128, 4);     // a name only "--" makes an input
    RunOptions here;
    here.workingDirectory = root();
    const Outcome outcome = run({"convert", "a.png", "--output-dir", out.string(), "-1.png", "--force", "b.png",
                                 "--alpha=blend", "--", "-x.png"},
                                here);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(lines(outcome.out),
              (std::vector<std::string>{(out / "autotiles_a.tst").string(), (out / "autotiles_-1.tst").string(),
                                        (out / "autotiles_b.tst").string(), (out / "autotiles_-x.tst").string()}));
    EXPECT_EQ(fileBytes(out / "autotiles_-x.tst"), libraryTileset(after, sfRpgMakerXP, 0));
    EXPECT_EQ(fileBytes(out / "autotiles_-1.tst"), libraryTileset(dashed, sfRpgMakerXP, 0));
    // A name that looks like an option is one, before "--".
    EXPECT_EQ(run({"convert", "--output-dir", out.string(), "-x.png"}, here).status, 64);
}

TEST_F(CliTest, WritesBesideTheInputByDefault)
{
    const fs::path input = picture("water.png", 96, 128);
    const Outcome outcome = run({"convert", "--quiet", input.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");   // --quiet
    EXPECT_EQ(fileBytes(path("autotiles_water.tst")),
              libraryTileset(input, sfRpgMakerXP, 0));
}

TEST_F(CliTest, SetAndOutputChooseOneFile)
{
    const fs::path input = picture("grass.png", 384, 128);
    const fs::path other = picture("dirt.png", 96, 128, 2);
    const fs::path out = folder("out");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> written;   // file names in out/, in order
        int set;                            // of the written file, 0-based
        std::string error;                  // a part of standard error
    };
    const std::string one = (out / "one.tst").string();
    const std::vector<Case> cases = {
        {{"--set", "2", "--output-dir", out.string(), input.string()}, 0, {"autotiles_grass-f2.tst"}, 1, ""},
        {{"--set", "4", "--output-dir", out.string(), input.string()}, 0, {"autotiles_grass-f4.tst"}, 3, ""},
        {{"--set", "3", "-o", one, input.string()}, 0, {"one.tst"}, 2, ""},
        {{"--set", "5", "--output-dir", out.string(), input.string()}, 1, {}, 0,
         input.string() + ": there is no set 5; the picture holds 4 sets\n"},
        {{"--set", "2", "--output-dir", out.string(), other.string()}, 1, {}, 0,
         other.string() + ": there is no set 2; the picture holds 1 set\n"},
        {{"--set", "0", "--output-dir", out.string(), input.string()}, 64, {}, 0, "sets are counted from 1"},
        {{"-o", one, input.string()}, 64, {}, 0, "-o names one file"},
        {{"-o", one, input.string(), other.string()}, 64, {}, 0, "-o names one file"},
        {{"-o", one, "--output-dir", out.string(), input.string()}, 64, {}, 0, "excludes"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args{"convert"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string trace;
        for (const std::string &arg : c.args)
            trace += arg + " ";
        SCOPED_TRACE(trace);
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        std::vector<std::string> expectedOut;
        for (const std::string &name : c.written) {
            expectedOut.push_back((out / name).string());
            EXPECT_EQ(fileBytes(out / name), libraryTileset(input, sfRpgMakerXP, c.set));
        }
        EXPECT_EQ(lines(outcome.out), expectedOut);
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()),
                  std::ptrdiff_t(c.written.size()));
        if (c.status == 0) {
            EXPECT_EQ(outcome.err, "");
        } else if (c.status == 1) {
            EXPECT_EQ(outcome.err, c.error);
        } else {
            EXPECT_NE(outcome.err.find(c.error), std::string::npos) << outcome.err;
        }
        fs::remove_all(out);
        fs::create_directories(out);
    }
}

TEST_F(CliTest, ExistingFilesAreReplacedOnlyWithForce)
{
    const fs::path input = picture("grass.png", 384, 128);
    const fs::path out = folder("out");
    const fs::path existing = out / "autotiles_grass-f3.tst";
    textFile("out/autotiles_grass-f3.tst", "keep me");

    Outcome outcome = run({"convert", "--output-dir", out.string(), input.string()});
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, input.string() + ": " + existing.string() + " exists; use --force to replace it\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(readText(existing), "keep me");
    // All targets are checked first: none of the other three sets was written either.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);

    outcome = run({"convert", "--force", "--output-dir", out.string(), input.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(lines(outcome.out).size(), 4u);
    EXPECT_EQ(fileBytes(existing), libraryTileset(input, sfRpgMakerXP, 2));
}

TEST_F(CliTest, ForceNeverReplacesAFileWrittenEarlierInTheSameRun)
{
    // grass.png and grass.bmp propose the same names; the second must not overwrite the first.
    const fs::path png = picture("grass.png", 384, 128, 1);
    const fs::path bmp = picture("grass.bmp", 384, 128, 2);
    const fs::path later = picture("later.png", 96, 128, 3);
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "--force" : "without --force");
        const fs::path out = folder(force ? "forced" : "plain");
        std::vector<std::string> args{"convert", "--output-dir", out.string(), png.string(), bmp.string(),
                                      later.string()};
        if (force)
            args.insert(args.begin() + 1, "--force");
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, 3);
        const std::vector<std::string> errors = lines(outcome.err);
        ASSERT_EQ(errors.size(), 4u) << outcome.err;
        for (int set = 0; set < 4; ++set) {
            const fs::path target = out / proposedFileName("grass", 4, set);
            EXPECT_EQ(errors[set], bmp.string() + ": " + target.string() + " is written from " + png.string()
                                       + " in this run; not replaced");
            EXPECT_EQ(fileBytes(target), libraryTileset(png, sfRpgMakerXP, set));
        }
        EXPECT_EQ(lines(outcome.out).size(), 5u);
        EXPECT_TRUE(fs::exists(out / "autotiles_later.tst"));
    }
}

TEST_F(CliTest, UnwritableTargetIsReported)
{
    const fs::path input = picture("grass.png", 96, 128);
    const std::string target = path("no-such-folder/x.tst").string();
    const Outcome outcome = run({"convert", "-o", target, input.string()});
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, input.string() + ": Cannot create file " + target + " (No such file or directory)\n");
    EXPECT_EQ(outcome.out, "");
}

TEST_F(CliTest, InspectTellsGoodTilesetsFromBadOnes)
{
    const fs::path out = folder("out");
    ASSERT_EQ(run({"convert", "-o", (out / "auto.tst").string(), picture("xp.png", 96, 128).string()}).status, 0);
    ASSERT_EQ(run({"convert", "-o", (out / "block.tst").string(), picture("block.png", 256, 192).string()}).status,
              0);
    const std::string good = readText(out / "auto.tst");
    std::string wrongHeader = good;
    wrongHeader[0] = 21;
    std::string wrongCount = good;
    wrongCount[2] = 53;

    struct Case {
        fs::path file;
        int status;
        std::string report;   // after "<file>: "
    };
    const std::vector<Case> cases = {
        // An autotile set leaves column 8 and cell (7, 5) blank; a block set fills cell 47 (record 52).
        {out / "auto.tst", 0, "a tk3 tileset of 54 tiles; blank records (numbered from 1): 9 18 27 36 45 53"},
        {out / "block.tst", 0, "a tk3 tileset of 54 tiles; blank records (numbered from 1): 9 18 27 36 45"},
        {textFile("short.tst", good.substr(0, 4)), 2, "not a tk3 tileset: "},
        {textFile("truncated.tst", good.substr(0, 1000)), 2, "not a tk3 tileset: "},
        {textFile("long.tst", good + "x"), 2, "not a tk3 tileset: "},
        {textFile("header.tst", wrongHeader), 2, "not a tk3 tileset: "},
        {textFile("count.tst", wrongCount), 2, "not a tk3 tileset: "},
        {path("missing.tst"), 2, "not a tk3 tileset: "},
    };
    std::vector<std::string> all{"inspect"};
    std::vector<std::string> reports;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.string());
        const Outcome outcome = run({"inspect", c.file.string()});
        EXPECT_EQ(outcome.status, c.status);
        const std::vector<std::string> report = lines(outcome.out);
        ASSERT_EQ(report.size(), 1u) << outcome.out;
        EXPECT_EQ(report[0].rfind(c.file.string() + ": " + c.report, 0), 0u) << report[0];
        if (c.status == 0) {
            EXPECT_EQ(report[0], c.file.string() + ": " + c.report);
        } else {
            EXPECT_GT(report[0].size(), c.file.string().size() + 2 + c.report.size()) << "says what is wrong";
        }
        all.push_back(c.file.string());
        reports.push_back(report[0]);
    }
    // Several files at once: one line each, status 2 because some are bad.
    const Outcome outcome = run(all);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(lines(outcome.out), reports);
    EXPECT_EQ(run({"inspect", (out / "auto.tst").string(), (out / "block.tst").string()}).status, 0);
}

TEST_F(CliTest, InspectSeesOneStrayPixelInABlankRecord)
{
    const fs::path tileset = path("auto.tst");
    ASSERT_EQ(run({"convert", "-o", tileset.string(), picture("xp.png", 96, 128).string()}).status, 0);
    const std::string good = readText(tileset);
    struct Case {
        int record;
        int x, y;   // the pixel in the record's tile
        const char *blank;
    };
    // Records are stored column by column: pixel (x, y) of record t starts at byte 6 + 3072 t + 96 x + 3 y.
    const Case cases[] = {
        {8, 0, 31, "18 27 36 45 53"},
        {52, 31, 31, "9 18 27 36 45"},
        {44, 12, 31, "9 18 27 36 53"},
        {17, 31, 0, "9 27 36 45 53"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("record " + std::to_string(c.record) + " pixel (" + std::to_string(c.x) + ", "
                     + std::to_string(c.y) + ")");
        std::string bytes = good;
        ASSERT_EQ(bytes.substr(6 + 3072 * c.record + 96 * c.x + 3 * c.y, 3), std::string("\0\1\2", 3));
        bytes[std::size_t(6 + 3072 * c.record + 96 * c.x + 3 * c.y + 2)] = 3;   // (0, 1, 3)
        const fs::path file = textFile("stray.tst", bytes);
        const Outcome outcome = run({"inspect", file.string()});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, file.string() + ": a tk3 tileset of 54 tiles; blank records (numbered from 1): " + c.blank + "\n");
    }
}

TEST_F(CliTest, RenderDrawsTheSheetBack)
{
    const fs::path input = picture("grass.png", 384, 128);
    const fs::path tileset = path("grass.tst");
    ASSERT_EQ(run({"convert", "--set", "2", "-o", tileset.string(), input.string()}).status, 0);

    const fs::path sheet = path("sheet.png");
    Outcome outcome = run({"render", tileset.string(), "-o", sheet.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, sheet.string() + "\n");
    EXPECT_EQ(readPng(sheet), librarySheet(input, sfRpgMakerXP, 1));

    outcome = run({"render", textFile("bad.tst", "short").string(), "-o", path("bad.png").string()});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err.rfind(path("bad.tst").string() + ": not a tk3 tileset: ", 0), 0u) << outcome.err;
    EXPECT_FALSE(fs::exists(path("bad.png")));

    const std::string unwritable = path("no-such-folder/sheet.png").string();
    outcome = run({"render", tileset.string(), "-o", unwritable});
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, tileset.string() + ": Cannot create file " + unwritable + " (No such file or directory)\n");
}

TEST_F(CliTest, PreviewIsTheWindowsPreviewOfTheSet)
{
    struct Case {
        const char *name;
        int width, height;
        SourceFormat format;
        int set;   // 1-based
    };
    const Case cases[] = {
        {"xp.png", 384, 128, sfRpgMakerXP, 3},
        {"chip.png", 480, 256, sfRpgMaker2k, 18},
        {"sim.png", 384, 1024, sfSimRpgMaker, 4},
        {"stack.png", 256, 384, sfOtherImage, 2},
        {"one.png", 256, 192, sfOtherImage, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path input = picture(c.name, c.width, c.height);
        const fs::path output = path(std::string("preview-") + c.name);
        std::vector<std::string> args{"preview", input.string(), "-o", output.string()};
        if (c.set != 1) {
            args.push_back("--set");
            args.push_back(std::to_string(c.set));
        }
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        const Raster strip = buildSetStrip(c.format, flattenOntoBlank(test::readPicture(input.string())));
        EXPECT_EQ(readPng(output), composePreview(c.format, strip, c.set - 1));
    }
    const Outcome outcome = run({"preview", path("xp.png").string(), "--set", "5", "-o", path("p.png").string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, path("xp.png").string() + ": there is no set 5; the picture holds 4 sets\n");
    EXPECT_FALSE(fs::exists(path("p.png")));
}

TEST_F(CliTest, PreviewTakesTheFormatGiven)
{
    const fs::path xp = picture("xp.png", 384, 128);
    struct Case {
        const char *format;
        int status;
        std::string error;   // after "<file>: "
    };
    const Case cases[] = {
        {"xp", 0, ""},
        {"auto", 0, ""},
        {"2k", 1, std::string(RightFormatText) + " (the picture is 384x128; RPG Maker 2k/2k3 takes exactly 480x256)"},
        {"other", 1, std::string(FormatSelectedText) + " (the picture is 384x128; Other / Image takes 256 wide and at "
                                                       "least 192 high)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        const fs::path output = path(std::string("preview-") + c.format + ".png");
        const Outcome outcome = run({"preview", "--format", c.format, xp.string(), "--set", "2", "-o", output.string()});
        EXPECT_EQ(outcome.status, c.status);
        if (c.status == 0) {
            EXPECT_EQ(readPng(output), composePreview(sfRpgMakerXP, libraryStrip(xp, sfRpgMakerXP), 1));
        } else {
            EXPECT_EQ(outcome.err, xp.string() + ": " + c.error + "\n");
            EXPECT_FALSE(fs::exists(output));
        }
    }
}

TEST_F(CliTest, CommandLineUsage)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string outFragment;
    };
    const std::vector<Case> cases = {
        {{"--version"}, 0, "Tessaroll v1.0.0\n"},
        {{"--help"}, 0, "inspect"},
        {{"convert", "--help"}, 0, "--output-dir"},
        {{"convert", "--help"}, 0, "--animate"},
        {{"inspect", "--help"}, 0, "FILE"},
        {{"inspect", "--help"}, 0, "--tiles"},
        {{"render", "--help"}, 0, "--output"},
        {{"preview", "--help"}, 0, "--set"},
        {{"preview", "--help"}, 0, "--keep-blank"},
        {{"convert", "--help"}, 0, "--sheet KIND:{a1,a2,a3,a4}"},
        {{"preview", "--help"}, 0, "--sheet KIND:{a1,a2,a3,a4}"},
        {{"convert", "--help"}, 0, "2 (500 ms) for the seas, waters and waterfalls of an A1 sheet"},
        {{"convert", "--help"}, 0, "(default: loop for RPG Maker XP, pingpong for 2000/2003 chipsets, "},
        {{}, 64, ""},
        {{"explode"}, 64, ""},
        {{"convert"}, 64, ""},
        {{"convert", "--format", "ace", "a.png"}, 64, ""},
        {{"convert", "--bogus", "a.png"}, 64, ""},
        // A flag takes no value.
        {{"convert", "--force=0", "a.png"}, 64, ""},
        {{"convert", "--quiet=false", "a.png"}, 64, ""},
        {{"convert", "--keep-blank=1", "a.png"}, 64, ""},
        {{"render", "a.tst", "-o", "b.png", "--force=no"}, 64, ""},
        {{"preview", "a.png", "-o", "b.png", "--force=0"}, 64, ""},
        {{"convert", "-o", "", "a.png"}, 64, ""},
        {{"convert", "--output-dir", "", "a.png"}, 64, ""},
        {{"render", "a.tst", "-o", ""}, 64, ""},
        {{"preview", "a.png", "-o", ""}, 64, ""},
        {{"inspect"}, 64, ""},
        {{"render", "a.tst"}, 64, ""},
        {{"preview", "a.png"}, 64, ""},
        {{"preview", "a.png", "b.png", "-o", "c.png"}, 64, ""},
    };
    for (const Case &c : cases) {
        std::string trace;
        for (const std::string &arg : c.args)
            trace += arg + " ";
        SCOPED_TRACE(trace);
        const Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        if (c.status == 0) {
            EXPECT_NE(outcome.out.find(c.outFragment), std::string::npos) << outcome.out;
            if (c.args[0] == "--version") {
                EXPECT_EQ(outcome.out, c.outFragment);
            }
        } else {
            EXPECT_EQ(outcome.out, "");
            EXPECT_NE(outcome.err, "");
        }
    }

    // --cycle names the cycle each animating layout's editor plays its art in, and --animate the
    // sets that animate.
    const std::string help = run({"convert", "--help"}).out;
    for (const SourceFormatInfo &info : SourceFormats) {
        const cli::ConverterLayoutTexts &texts = cli::converterTextsOf(info.format);
        if (info.animation.animates()) {
            EXPECT_NE(help.find(std::string(texts.animatedSets)), std::string::npos) << texts.animatedSets;
        }
        for (const AnimationCycle cycle : {AnimationCycle::loop, AnimationCycle::pingpong}) {
            if (!info.animation.plays(cycle))
                continue;
            const std::string said = std::string(cycleName(cycle)) + " for " + std::string(texts.artPlayed(cycle));
            EXPECT_NE(help.find(said), std::string::npos) << said;
        }
    }
}

} // namespace
} // namespace tessaroll::clitest
