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

// Reads a PNG the program wrote through the tests' own picture reader, and returns only its
// colour, since the library's sheets and previews it is compared with are plain Rasters.
// Transparency would be lost in that step, so it is checked here first. The check does not stop
// the test: the colour is returned even when it fails.
Raster readPng(const fs::path &file)
{
    const LoadedPicture picture = test::readPicture(file.string());
    EXPECT_FALSE(picture.hasTransparency());
    return picture.colour;
}

// The window's own texts, which the converter's messages never show.
const char *const WindowTexts[] = {"Import Cancelled", "Image does not appear", "Cannot open file", "Cannot create file",
                                   "Stream write error", "Unknown picture file extension", "Bitmap image is not valid"};

// A command line as the trace of a case.
std::string joined(const std::vector<std::string> &args)
{
    // The space goes in front of each argument once the line holds something, so {"convert", "-q"}
    // becomes "convert -q" with no blank at either end. An empty argument shows only as a doubled
    // or trailing space, and one at the very front leaves no mark.
    std::string line;
    for (const std::string &arg : args)
        line += (line.empty() ? "" : " ") + arg;
    return line;
}

// Looks for each text anywhere in the messages, with its exact capitals, so a caller may pass the
// whole of standard error or a single report line. A failure names the text found and prints the
// messages around it.
void expectNoWindowText(const std::string &messages)
{
    for (const char *text : WindowTexts)
        EXPECT_EQ(messages.find(text), std::string::npos) << text << " in " << messages;
}

// One run takes seven inputs without --format, so each layout is picked from the picture's size.
// The exit statuses these tests rely on are 1 for a picture or set that is refused, 2 for an input
// that cannot be read, 3 for a file that cannot be written and 64 for a wrong command line.
TEST_F(CliTest, BatchConvertsEveryGoodInputAndReportsTheOthers)
{
    struct Input {
        const char *name;
        int width, height;
        SourceFormat format;   // what auto must pick
        int setCount;
    };
    // The set counts follow from the sizes: 384 wide holds four XP sets of 96. The two 256 wide
    // pictures stand on either side of a border: 383 rows are one short of two times 192 and give
    // one set, 384 rows give two.
    const Input inputs[] = {
        {"frames.png", 384, 128, sfRpgMakerXP, 4},
        {"chipset.png", 480, 256, sfRpgMaker2k, 18},
        {"sim.bmp", 384, 1024, sfSimRpgMaker, 4},
        {"stack.png", 256, 383, sfOtherImage, 1},
        {"blocks.png", 256, 384, sfOtherImage, 2},
    };
    std::vector<std::string> args{"convert", "--output-dir", folder("out").string()};
    // Each good input gets a seed of its own, 1 to 5 in table order, while odd.png keeps the
    // default.
    int seed = 1;
    for (const Input &input : inputs) {
        args.push_back(picture(input.name, input.width, input.height, seed++).string());
        // Compares addresses, which works only because the loop variable is a reference into the
        // array. With a copy the condition would never hold, the two bad inputs would be left out
        // and the status expected below would be wrong.
        if (&input == &inputs[1]) {
            // Bad inputs amid the good ones: the inputs after them still convert.
            args.push_back(textFile("broken.png", "not a picture at all").string());
            args.push_back(picture("odd.png", 100, 100).string());
        }
    }

    const Outcome outcome = run(args);
    EXPECT_EQ(outcome.status, 2);   // the largest of 2 (unreadable) and 1 (refused)
    const std::vector<std::string> errors = lines(outcome.err);
    // Stops the test here if the count is wrong, because the next lines index into the vector.
    ASSERT_EQ(errors.size(), 2u) << outcome.err;
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The same idiom tests prefixes throughout these tests; here the end of the message is
    // left open because the reason for a broken picture is not pinned.
    EXPECT_EQ(errors[0].rfind(path("broken.png").string() + ": ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind(path("odd.png").string() + ": a 100x100 picture fits no source layout", 0), 0u)
        << errors[1];

    // Built in the order of the inputs and, within one input, of its sets. Standard output is
    // compared with it as a list, so the order of the announced files is checked as well as their
    // names.
    std::vector<std::string> expectedOut;
    for (const Input &input : inputs) {
        SCOPED_TRACE(input.name);
        const std::string base = fs::path(input.name).stem().string();
        for (int set = 0; set < input.setCount; ++set) {
            // The name depends on the number of sets as well as on the set: a lone set gives
            // "autotiles_water.tst", while set index 1 of four gives "autotiles_grass-f2.tst". The
            // index counts from 0 and the suffix from 1.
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

// Checks the size rule of each layout, both when --format names it and when auto searches for one
// that fits. A named layout is refused with its own rule, and auto with the rules of all four
// layouts listed here.
TEST_F(CliTest, SizeTestsDecideAndExplain)
{
    struct Case {
        const char *format;
        int width, height;
        int status;
        std::vector<std::string> expected;   // stderr fragments, or the one written name on success
    };
    // Most refused sizes miss by a single pixel, such as 96x129, 481x256 or 256x191. Of the
    // others, 960x512 is the 2k size doubled and 1024x384 the Sim size with its sides swapped, so
    // neither a multiple nor a turned picture may pass. A fragment that ends in a line break also
    // pins the end of its message.
    const std::vector<Case> cases = {
        {"xp", 96, 128, 0, {"autotiles_pic.tst"}},
        {"auto", 96, 128, 0, {"autotiles_pic.tst"}},
        {"other", 256, 192, 0, {"autotiles_pic.tst"}},
        {"xp", 100, 128, 1, {"a 100x128 picture does not fit RPG Maker XP, which takes 128 high and a multiple of 96 wide\n"}},
        {"xp", 96, 129, 1, {"a 96x129 picture does not fit RPG Maker XP, "}},
        {"2k", 481, 256, 1, {"a 481x256 picture does not fit RPG Maker 2k/2k3, which takes exactly 480x256\n"}},
        {"2k", 960, 512, 1, {"a 960x512 picture does not fit RPG Maker 2k/2k3, "}},
        {"sim", 1024, 384, 1, {"a 1024x384 picture does not fit Sim RPG Maker, which takes exactly 384x1024\n"}},
        {"other", 256, 191, 1, {"a 256x191 picture does not fit Other / Image, which takes 256 wide and at least 192 high\n"}},
        {"other", 257, 192, 1, {"a 257x192 picture does not fit Other / Image, "}},
        {"auto", 96, 129, 1,
         {"a 96x129 picture fits no source layout", "RPG Maker XP takes 128 high and a multiple of 96 wide",
          "RPG Maker 2k/2k3 takes exactly 480x256", "Sim RPG Maker takes exactly 384x1024",
          "Other / Image takes 256 wide and at least 192 high"}},
        {"auto", 1024, 384, 1, {"a 1024x384 picture fits no source layout"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        // The folder's name joins format and size, as in "out-xp96x128", and no two cases share
        // both. Each case therefore starts with an empty folder, which the check that a refusal
        // writes nothing depends on. The input pic.png is simply written anew each time.
        const fs::path out = folder("out-" + std::string(c.format) + std::to_string(c.width) + "x" + std::to_string(c.height));
        const fs::path input = picture("pic.png", c.width, c.height);
        const Outcome outcome = run({"convert", "--format", c.format, "--output-dir", out.string(), input.string()});
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        // On success the first entry of expected is a file name inside the case's folder. On a
        // refusal all entries are fragments of standard error, each looked for on its own, so
        // their order in the message is not tested.
        if (c.status == 0) {
            EXPECT_EQ(outcome.out, (out / c.expected[0]).string() + "\n");
            EXPECT_TRUE(fs::exists(out / c.expected[0]));
            EXPECT_EQ(outcome.err, "");
        } else {
            EXPECT_EQ(outcome.err.rfind(input.string() + ": ", 0), 0u) << outcome.err;
            for (const std::string &fragment : c.expected)
                EXPECT_NE(outcome.err.find(fragment), std::string::npos) << fragment << " in " << outcome.err;
            expectNoWindowText(outcome.err);
            EXPECT_EQ(outcome.out, "");
            EXPECT_TRUE(fs::is_empty(out));
        }
    }
}

// Runs every unreadable input through both convert and preview, so that the two commands are held
// to the same status and the same words for the same file.
TEST_F(CliTest, LoadFailuresAreToldInTheConvertersWords)
{
    picture("photo.jpg", 96, 128);   // a PNG under a name the loader does not know
    picture("noname", 96, 128);
    struct Case {
        fs::path input;
        std::string message;   // after "<input>: ", which it never repeats
    };
    // The two bad files begin with the real signatures of their formats, "BM" and the eight PNG
    // bytes, and hold nothing usable after them. They must therefore fail as pictures of that
    // format. The PNG message ends in an open ": " because the detail that follows is not fixed
    // here.
    const std::vector<Case> cases = {
        {path("photo.jpg"), "not a picture: its name ends in neither .png nor .bmp"},
        {path("noname"), "not a picture: its name ends in neither .png nor .bmp"},
        {path("missing.png"), "cannot open (No such file or directory)"},
        {textFile("bad.bmp", "BM but nothing else"), "not a valid BMP picture"},
        {textFile("bad.png", "\x89PNG\r\n\x1a\n but nothing else"), "not a valid PNG picture: "},
    };
    for (const Case &c : cases) {
        for (const char *command : {"convert", "preview"}) {
            SCOPED_TRACE(std::string(command) + " " + c.input.string());
            std::vector<std::string> args{command, c.input.string()};
            // preview refuses a command line without -o with status 64, so the output is given for
            // it; otherwise the input would never be reached.
            if (std::string(command) == "preview")
                args.insert(args.end(), {"-o", path("preview.png").string()});
            const Outcome outcome = run(args);
            EXPECT_EQ(outcome.status, 2);
            EXPECT_EQ(outcome.err.rfind(c.input.string() + ": " + c.message, 0), 0u) << outcome.err;
            EXPECT_EQ(lines(outcome.err).size(), 1u) << outcome.err;
            // The search starts at index 1 and so steps over the mention at the very start of the
            // line. Whatever it finds would be a second mention of the file.
            EXPECT_EQ(outcome.err.find(c.input.string(), 1), std::string::npos) << "names the file once: " << outcome.err;
            expectNoWindowText(outcome.err);
            EXPECT_EQ(outcome.out, "");
        }
    }
}

// A folder is never read for its files, nor "-" for standard input: each is refused, and the run goes
// on; the folder's refusal names the pictures to give, as the folder spells their extensions.
TEST_F(CliTest, FoldersAndStandardInputAreNoInputs)
{
    // These folders are made first because the pictures below are written inside them.
    for (const char *name : {"pngs", "mixed", "tiles"})
        folder(name);
    picture("pngs/a.png", 96, 128);
    picture("pngs/b.png", 96, 128);
    picture("mixed/a.png", 96, 128);
    picture("mixed/b.BMP", 96, 128);
    folder("empty");
    folder("tiles.png");   // a folder with a picture's name
    // The folder tiles ends up with two PNGs and, from the convert run that follows, a tileset.
    // render and inspect must still suggest only *.tst, so their advice has to follow what the
    // command reads and not just what the folder holds.
    fs::copy_file(picture("tiles/for.png", 96, 128), path("tiles/a.png"));
    ASSERT_EQ(run({"convert", "-q", "-o", path("tiles/a.tst").string(), path("tiles/a.png").string()}).status, 0);
    const fs::path good = picture("good.png", 96, 128);
    const fs::path sheet = picture("sheet.png", 256, 64);
    RunOptions here;
    here.workingDirectory = root();

    struct Case {
        std::vector<std::string> args;
        std::string err;   // exactly
    };
    // This folder is not created by the test. The batch cases still expect a file written, so they
    // also rely on the program making the --output-dir itself.
    const std::string out = path("out").string();
    const Case cases[] = {
        {{"convert", "--output-dir", out, "pngs"}, "pngs: is a folder; give its pictures (pngs/*.png)\n"},
        {{"convert", "--output-dir", out, "pngs/"}, "pngs/: is a folder; give its pictures (pngs/*.png)\n"},
        {{"convert", "--output-dir", out, "mixed"}, "mixed: is a folder; give its pictures (mixed/*.png mixed/*.BMP)\n"},
        {{"convert", "--output-dir", out, "empty"}, "empty: is a folder; give its pictures (empty/*.png)\n"},
        {{"convert", "--output-dir", out, "tiles.png"}, "tiles.png: is a folder; give its pictures (tiles.png/*.png)\n"},
        {{"convert", "--output-dir", out, "."}, ".: is a folder; give its pictures (./*.png)\n"},
        {{"convert", "--output-dir", out, ".."}, "..: is a folder; give its pictures (../*.png)\n"},
        {{"tiles", "--output-dir", out, "pngs"}, "pngs: is a folder; give its pictures (pngs/*.png)\n"},
        {{"convert", "--output-dir", out, "--", "-"},
         "-: the converter reads files, not standard input; give the file's name\n"},
        {{"preview", "pngs", "-o", path("p.png").string()}, "pngs: is a folder; give one of its pictures (pngs/*.png)\n"},
        {{"render", "tiles", "-o", path("p.png").string()}, "tiles: is a folder; give one of its tilesets (tiles/*.tst)\n"},
        {{"inspect", "tiles"}, "tiles: is a folder; give its files (tiles/*.tst)\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        std::vector<std::string> args = c.args;
        // The inputs after it are still converted.
        const bool batch = args[0] == "convert" || args[0] == "tiles";
        // convert and tiles get one good input after the refused one, a 96x128 picture or a 256x64
        // sheet. In the case with "--" it lands behind that mark and is still an input. Status 2
        // then comes from the folder alone, while standard output must name exactly one file.
        if (batch)
            args.push_back((args[0] == "tiles" ? sheet : good).string());
        const Outcome outcome = run(args, here);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err, c.err);
        if (batch) {
            EXPECT_EQ(lines(outcome.out).size(), 1u) << outcome.out;
            // Every convert case writes a tileset of the same name. If it stayed, the next run
            // would find the file there and refuse to replace it without --force, ending with
            // status 3 and no announced file.
            fs::remove_all(out);
        } else {
            EXPECT_EQ(outcome.out, "");
        }
    }
    EXPECT_FALSE(fs::exists(path("p.png")));
}

// Mixes inputs with options that take a value, a flag and an option joined by "=". The flag
// --force must not swallow the b.png behind it as its value, and the folder after --output-dir
// must not be taken for an input.
TEST_F(CliTest, InputsStandAnywhereAmongTheOptions)
{
    const fs::path out = folder("out");
    const fs::path a = picture("a.png", 96, 128, 1);
    const fs::path b = picture("b.png", 96, 128, 2);
    const fs::path dashed = picture("-1.png", 96, 128, 3);    // a name the parser takes as a value
    const fs::path after = picture("-x.png", 96, 128, 4);     // a name only "--" makes an input
    RunOptions here;
    // The inputs are given by bare name, so the child has to run where they lie. An absolute path
    // would start with a slash and hide the leading dash that this test is about.
    here.workingDirectory = root();
    const Outcome outcome = run({"convert", "a.png", "--output-dir", out.string(), "-1.png", "--force", "b.png",
                                 "--alpha=blend", "--", "-x.png"},
                                here);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The files are announced in the order in which the inputs stand on the command line: a, -1, b
    // and then -x.
    EXPECT_EQ(lines(outcome.out),
              (std::vector<std::string>{(out / "autotiles_a.tst").string(), (out / "autotiles_-1.tst").string(),
                                        (out / "autotiles_b.tst").string(), (out / "autotiles_-x.tst").string()}));
    EXPECT_EQ(fileBytes(out / "autotiles_-x.tst"), libraryTileset(after, sfRpgMakerXP, 0));
    EXPECT_EQ(fileBytes(out / "autotiles_-1.tst"), libraryTileset(dashed, sfRpgMakerXP, 0));
    // A name that looks like an option is one, before "--".
    EXPECT_EQ(run({"convert", "--output-dir", out.string(), "-x.png"}, here).status, 64);
}

// The input is given by its full path and the child keeps the test's own current folder. A file
// written to the current folder instead of beside the picture would therefore not be found here.
TEST_F(CliTest, WritesBesideTheInputByDefault)
{
    const fs::path input = picture("water.png", 96, 128);
    const Outcome outcome = run({"convert", "--quiet", input.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");   // --quiet
    EXPECT_EQ(fileBytes(path("autotiles_water.tst")),
              libraryTileset(input, sfRpgMakerXP, 0));
}

// Covers --set and -o, alone and together, and what they refuse. The first picture is 384 wide and
// has four sets, the second is 96 wide and has one, which also brings out the singular "1 set" in
// the message.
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
    // --set counts from 1 and the set column from 0, so "--set 2" goes with the name "-f2" and
    // index 1. With -o the proposed name plays no part: set 3 lands in one.tst. Set 5 is refused
    // with status 1 only once the picture is known, while set 0 is a usage error for any picture.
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
        {{"-o", one, "--output-dir", out.string(), input.string()}, 64, {}, 0,
         "tessaroll-cli: -o names the file itself; it cannot take --output-dir\n"},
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
        // The contents are compared with the first picture only, which holds because every case
        // that writes a file converts that one.
        for (const std::string &name : c.written) {
            expectedOut.push_back((out / name).string());
            EXPECT_EQ(fileBytes(out / name), libraryTileset(input, sfRpgMakerXP, c.set));
        }
        EXPECT_EQ(lines(outcome.out), expectedOut);
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()),
                  std::ptrdiff_t(c.written.size()));
        // A refused set gives exactly one known line, so it is compared whole. Usage errors carry
        // a further line that points to the help, so only a part is looked for.
        if (c.status == 0) {
            EXPECT_EQ(outcome.err, "");
        } else if (c.status == 1) {
            EXPECT_EQ(outcome.err, c.error);
        } else {
            EXPECT_NE(outcome.err.find(c.error), std::string::npos) << outcome.err;
        }
        // Empties the folder between cases. A file left from the first case would make the count
        // of the second 2 instead of 1.
        fs::remove_all(out);
        fs::create_directories(out);
    }
}

// A picture with four sets meets one target that already exists, the third. The whole picture is
// refused without --force, and with it all four files are written and the old one is replaced.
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

    // The output folder still holds only the old file, so this run shows the replacement and three
    // new files together: four announced names, and the bytes of set index 2 where "keep me"
    // stood.
    outcome = run({"convert", "--force", "--output-dir", out.string(), input.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(lines(outcome.out).size(), 4u);
    EXPECT_EQ(fileBytes(existing), libraryTileset(input, sfRpgMakerXP, 2));
}

TEST_F(CliTest, ForceNeverReplacesAFileWrittenEarlierInTheSameRun)
{
    // grass.png and grass.bmp propose the same names; the second must not overwrite the first.
    const fs::path png = picture("grass.png", 384, 128, 1);
    // The same size but another seed, so the contents checked below tell which of the two pictures
    // a file was made from.
    const fs::path bmp = picture("grass.bmp", 384, 128, 2);
    const fs::path later = picture("later.png", 96, 128, 3);
    // Both passes expect the same result: the rule that protects files of the same run does not
    // depend on --force. Each pass has a folder of its own, so nothing written by the first can be
    // taken for an existing file in the second.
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
        // All four clashes are reported, one line for each set, and each file must still hold the
        // set of the PNG.
        for (int set = 0; set < 4; ++set) {
            const fs::path target = out / proposedFileName("grass", 4, set);
            EXPECT_EQ(errors[set], bmp.string() + ": " + target.string() + " is written from " + png.string()
                                       + " in this run; not replaced");
            EXPECT_EQ(fileBytes(target), libraryTileset(png, sfRpgMakerXP, set));
        }
        // Four files from the PNG and one from later.png: the picture after the clash is still
        // converted.
        EXPECT_EQ(lines(outcome.out).size(), 5u);
        EXPECT_TRUE(fs::exists(out / "autotiles_later.tst"));
    }
}

// With -o a missing parent folder is not made, unlike the folder given to --output-dir. The
// message starts with the input and names the target after it, with the system's reason in
// brackets.
TEST_F(CliTest, UnwritableTargetIsReported)
{
    const fs::path input = picture("grass.png", 96, 128);
    const std::string target = path("no-such-folder/x.tst").string();
    const Outcome outcome = run({"convert", "-o", target, input.string()});
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, input.string() + ": cannot create " + target + " (No such file or directory)\n");
    EXPECT_EQ(outcome.out, "");
}

// Builds damaged tilesets from a good one, inspects each file alone and then all of them in one
// run, which must give the same lines, split between the two output streams.
TEST_F(CliTest, InspectTellsGoodTilesetsFromBadOnes)
{
    const fs::path out = folder("out");
    ASSERT_EQ(run({"convert", "-o", (out / "auto.tst").string(), picture("xp.png", 96, 128).string()}).status, 0);
    ASSERT_EQ(run({"convert", "-o", (out / "block.tst").string(), picture("block.png", 256, 192).string()}).status,
              0);
    const std::string good = readText(out / "auto.tst");
    std::string wrongHeader = good;
    // Each copy changes one header byte and leaves the rest as it was: here the first byte, below
    // the number of tiles, which then says 53 over the data of 54.
    wrongHeader[0] = 21;
    std::string wrongCount = good;
    wrongCount[2] = 53;

    struct Case {
        fs::path file;
        int status;
        std::string report;   // after "<file>: "
    };
    // A record's number is 9 x row + column + 1, so cell (7, 5) is 45 + 7 + 1 = 53, the one number
    // by which the two good reports differ. A whole file is 6 + 54 x 3072 = 165894 bytes. The
    // short copy ends inside the header, the truncated one inside the first record, and the long
    // one has a single byte too many.
    const std::vector<Case> cases = {
        // An autotile set leaves column 8 and cell (7, 5) blank; a block set fills cell 47 (record 52).
        {out / "auto.tst", 0, "a tk3 tileset of 54 tiles; blank records (numbered from 1): 9 18 27 36 45 53"},
        {out / "block.tst", 0, "a tk3 tileset of 54 tiles; blank records (numbered from 1): 9 18 27 36 45"},
        {textFile("short.tst", good.substr(0, 4)), 2, "not a tk3 tileset: "},
        {textFile("truncated.tst", good.substr(0, 1000)), 2, "not a tk3 tileset: "},
        {textFile("long.tst", good + "x"), 2, "not a tk3 tileset: "},
        {textFile("header.tst", wrongHeader), 2, "not a tk3 tileset: "},
        {textFile("count.tst", wrongCount), 2, "not a tk3 tileset: "},
        {path("missing.tst"), 2, "cannot open (No such file or directory)"},
    };
    // The good files' reports on standard output, the failures on standard error.
    std::vector<std::string> all{"inspect"};
    // The lines of the single runs are gathered here by stream and serve as the expected output of
    // the joint run, so that run must keep the order of the files within each stream.
    std::vector<std::string> reports;
    std::vector<std::string> failures;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.string());
        const Outcome outcome = run({"inspect", c.file.string()});
        EXPECT_EQ(outcome.status, c.status);
        const std::vector<std::string> report = lines(c.status == 0 ? outcome.out : outcome.err);
        EXPECT_EQ(c.status == 0 ? outcome.err : outcome.out, "");
        ASSERT_EQ(report.size(), 1u) << outcome.out << outcome.err;
        EXPECT_EQ(report[0].rfind(c.file.string() + ": " + c.report, 0), 0u) << report[0];
        // A report that ends in ": " is only a prefix, and something must follow it. The 2 stands
        // for the ": " between the file name and the report. The other reports are compared whole.
        if (c.report.ends_with(": ")) {
            EXPECT_GT(report[0].size(), c.file.string().size() + 2 + c.report.size()) << "says what is wrong";
        } else {
            EXPECT_EQ(report[0], c.file.string() + ": " + c.report);
        }
        expectNoWindowText(report[0]);
        all.push_back(c.file.string());
        (c.status == 0 ? reports : failures).push_back(report[0]);
    }
    // Several files at once: one line each, status 2 because some are bad.
    const Outcome outcome = run(all);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(lines(outcome.out), reports);
    EXPECT_EQ(lines(outcome.err), failures);
    EXPECT_EQ(run({"inspect", (out / "auto.tst").string(), (out / "block.tst").string()}).status, 0);
}

// A record counts as blank only if every pixel has the blank colour. Each case changes one pixel
// at the edge of a blank tile, and just that record must vanish from the list.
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
    // record counts from 0 here and the report from 1, so changing record 8 removes number 9. For
    // its pixel (0, 31) the offset is 6 + 24576 + 0 + 93 = 24675.
    for (const Case &c : cases) {
        SCOPED_TRACE("record " + std::to_string(c.record) + " pixel (" + std::to_string(c.x) + ", "
                     + std::to_string(c.y) + ")");
        std::string bytes = good;
        // Confirms that the offset really hits a pixel of the blank colour (0, 1, 2) before it is
        // changed. The length 3 is needed because the literal begins with a zero byte, at which a
        // string built without it would end.
        ASSERT_EQ(bytes.substr(6 + 3072 * c.record + 96 * c.x + 3 * c.y, 3), std::string("\0\1\2", 3));
        // Only the third byte changes, from 2 to 3, the smallest difference a pixel can have.
        bytes[std::size_t(6 + 3072 * c.record + 96 * c.x + 3 * c.y + 2)] = 3;   // (0, 1, 3)
        // Written anew from the good bytes each time, so the stray pixels of earlier cases do not
        // add up.
        const fs::path file = textFile("stray.tst", bytes);
        const Outcome outcome = run({"inspect", file.string()});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, file.string() + ": a tk3 tileset of 54 tiles; blank records (numbered from 1): " + c.blank + "\n");
    }
}

// Converts a set, renders the tileset back to a PNG and compares it with the sheet the library
// makes of the same picture. Set 2 on the command line is index 1 for the library. The runs after
// it cover a damaged tileset, a missing one and a target that cannot be created.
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
    // A failed render must not leave an output behind, not even an empty one.
    EXPECT_FALSE(fs::exists(path("bad.png")));
    outcome = run({"render", path("missing.tst").string(), "-o", path("bad.png").string()});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, path("missing.tst").string() + ": cannot open (No such file or directory)\n");
    EXPECT_FALSE(fs::exists(path("bad.png")));

    const std::string unwritable = path("no-such-folder/sheet.png").string();
    outcome = run({"render", tileset.string(), "-o", unwritable});
    // The tileset was read without trouble, so this is status 3 for the output and not 2 for the
    // input. The message still begins with the input's name.
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, tileset.string() + ": cannot create " + unwritable + " (No such file or directory)\n");
}

// Takes one picture of each layout and compares the program's PNG with the preview composed
// directly from the library's functions. The sets chosen are mostly the last ones, such as 18 of a
// chipset, where an index that is off by one would show.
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
        // --set is left out for set 1, so the row one.png checks that the first set is the
        // default.
        if (c.set != 1) {
            args.push_back("--set");
            args.push_back(std::to_string(c.set));
        }
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        // The strip is made from the whole picture after flattening and covers all its sets;
        // composePreview then picks one by its index from 0, hence the minus one.
        const Raster strip = buildSetStrip(c.format, flattenOntoBlank(test::readPicture(input.string())));
        EXPECT_EQ(readPng(output), composePreview(c.format, strip, c.set - 1));
    }
    // Uses xp.png from the first row again. It is 384 wide and has four sets, so 5 is the first
    // number to be refused.
    const Outcome outcome = run({"preview", path("xp.png").string(), "--set", "5", "-o", path("p.png").string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, path("xp.png").string() + ": there is no set 5; the picture holds 4 sets\n");
    EXPECT_FALSE(fs::exists(path("p.png")));
}

// The picture is 384x128, which fits RPG Maker XP. Naming xp and leaving the choice to auto must
// give the same preview, and a layout that does not fit is refused even though another one would.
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
        {"2k", 1, "a 384x128 picture does not fit RPG Maker 2k/2k3, which takes exactly 480x256"},
        {"other", 1, "a 384x128 picture does not fit Other / Image, which takes 256 wide and at least 192 high"},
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

// Checks the status and the output stream for help, version and wrong command lines; the exact
// wording of the errors is tested separately below.
TEST_F(CliTest, CommandLineUsage)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string outFragment;
    };
    // The a.png and a.tst named here are never created. Status 64 instead of 2 therefore also
    // shows that the command line is judged before a file is opened. The fragment is used only for
    // status 0 and stays empty elsewhere.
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
            // The version line is compared whole, because a mere fragment would let further output
            // pass.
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
    // Walks the library's own table of layouts, so a layout added there is checked here without a
    // new row. For each cycle a layout plays, the help must contain a phrase of the form "loop for
    // ..." with that layout's text.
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

// Every refusal of the command line is ours, followed by where the usage is told; none is the
// parser's own wording.
TEST_F(CliTest, UsageErrorsAreToldInOurWords)
{
    // Builds the line that follows each usage error. For "convert" it reads "Run 'tessaroll-cli
    // convert --help' for its options." and for an empty name "Run 'tessaroll-cli --help' for the
    // commands." The leading line break ends the error itself.
    const auto help = [](const std::string &command) {
        return "\nRun 'tessaroll-cli " + command + (command.empty() ? "" : " ") + "--help' for "
               + (command.empty() ? "the commands" : "its options") + ".\n";
    };
    struct Case {
        std::vector<std::string> args;
        std::string err;   // after "tessaroll-cli: ", before the line of help
    };
    // An unknown option is repeated as typed, including a value joined to it, as in '--bogus=1'.
    // The control character in the --cycle row must come out as the four visible characters \x1b,
    // so that the terminal does not act on it.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-q"}, "unknown option '-q'"},
        {{"-o", "x.png"}, "unknown option '-o'"},
        {{"-x", "convert", "a.png"}, "unknown option '-x'"},
        {{"convert", "--bogus", "a.png"}, "convert has no option '--bogus'"},
        {{"convert", "-x", "a.png"}, "convert has no option '-x'"},
        {{"inspect", "--bogus=1", "a.tst"}, "inspect has no option '--bogus=1'"},
        {{"render", "a.tst", "b.tst", "-o", "c.png"}, "render takes one FILE; 'b.tst' is one too many"},
        {{"preview", "a.png", "b.png", "-o", "c.png"}, "preview takes one INPUT; 'b.png' is one too many"},
        {{"convert"}, "convert needs INPUT: pictures to convert"},
        {{"tiles", "--quiet"}, "tiles needs INPUT: tile sheets"},
        {{"inspect"}, "inspect needs FILE: tilesets (.tst) and animated tiles (.tan)"},
        {{"render", "-o", "x.png"}, "render needs FILE: tileset file (.tst)"},
        {{"render", "a.tst"}, "render needs -o SHEET.png: the PNG to write, - for standard output"},
        {{"preview", "a.png"}, "preview needs -o PREVIEW.png: the PNG to write, - for standard output"},
        {{"convert", "a.png", "--set"}, "--set needs a value"},
        {{"render", "a.tst", "-o"}, "-o needs a value"},
        {{"convert", "a.png", "--format"}, "--format needs a value"},
        {{"inspect", "a.tan", "--tiles"}, "--tiles needs a value"},
        {{"convert", "--force=0", "a.png"}, "--force takes no value"},
        {{"convert", "--quiet=false", "a.png"}, "--quiet takes no value"},
        {{"convert", "--keep-blank=1", "a.png"}, "--keep-blank takes no value"},
        {{"convert", "--animate=1", "a.png"}, "--animate takes no value"},
        {{"render", "a.tst", "-o", "b.png", "--force=no"}, "--force takes no value"},
        {{"preview", "a.png", "-o", "b.png", "--force=0"}, "--force takes no value"},
        {{"convert", "--format", "ace", "a.png"}, "--format: 'ace' is no layout; give xp, 2k, sim, other, vx, mv or auto"},
        {{"preview", "--format=Xp", "a.png", "-o", "b.png"}, "--format: 'Xp' is no layout; give xp, 2k, sim, other, vx, mv or auto"},
        {{"tiles", "--format", "sim", "a.png"}, "--format: 'sim' is no layout of tile sheets; give xp, 2k, vx, mv or auto"},
        {{"convert", "--sheet", "a5", "a.png"}, "--sheet: 'a5' is no kind of sheet; give a1, a2, a3 or a4"},
        {{"convert", "--scale", "soft", "a.png"}, "--scale: 'soft' is no way of scaling; give smooth or sharp"},
        {{"convert", "--animate", "--cycle", "b\x1b[2J", "a.png"}, "--cycle: 'b\\x1b[2J' is no cycle; give loop or pingpong"},
        {{"convert", "--speed", "3", "a.png"}, "--speed is for the animated tiles that --animate writes; give --animate too"},
        {{"convert", "--frame-ms", "200", "a.png"},
         "--frame-ms is for the animated tiles that --animate writes; give --animate too"},
        {{"convert", "--cycle", "loop", "a.png"}, "--cycle is for the animated tiles that --animate writes; give --animate too"},
        {{"convert", "--animate", "--set", "1", "a.png"},
         "--animate writes every set under its proposed name; it cannot take --set or -o"},
        {{"convert", "--animate", "-o", "x.tst", "a.png"},
         "--animate writes every set under its proposed name; it cannot take --set or -o"},
        {{"convert", "--animate", "--speed", "3", "--frame-ms", "4", "a.png"},
         "--speed and --frame-ms both give the time of a frame; give one of them"},
        {{"tiles", "--speed", "3", "--frame-ms", "4", "a.png"},
         "--speed and --frame-ms both give the time of a frame; give one of them"},
        {{"convert", "-o", "x.tst", "a.png", "b.png"}, "-o names one file; it cannot take 2 inputs (use --output-dir)"},
        {{"convert", "-o", "x.tst", "--output-dir", "d", "a.png"}, "-o names the file itself; it cannot take --output-dir"},
        {{"convert", "--set", "0", "a.png"}, "--set: sets are counted from 1; 0 is no set number"},
        {{"convert", "-o", "", "a.png"}, "--output: an empty name names no file"},
        {{"tiles", "--set", "1", "a.png"}, "tiles takes no --set: every tile of a picture is written"},
    };
    // The parser's own words, as CLI11 words its errors.
    const char *const parserWords[] = {"disallowed flag override", "not expected", "is required", "excludes",
                                       "requires", "not in {", "At Most", "required", "missing", "Run with --help",
                                       "Could not convert", "allowed value", "A subcommand"};
    for (const Case &c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.status, 64);
        // A first argument with a dash means that the command was not reached, so the help line
        // points to the program as a whole: "-x convert a.png" does so although a command follows.
        // Every row has at least one argument, which makes the indexing valid.
        const bool ofCommand = c.args[0][0] != '-';
        EXPECT_EQ(outcome.err, "tessaroll-cli: " + c.err + help(ofCommand ? c.args[0] : ""));
        EXPECT_EQ(outcome.out, "");
        // The comparison above already fixes the whole message. This loop also guards the table,
        // where a row changed to the parser's wording would otherwise pass.
        for (const char *words : parserWords)
            EXPECT_EQ(outcome.err.find(words), std::string::npos) << words;
    }
}

// Without a command, with help or with a word that is no command, the commands are listed: asked
// for on standard output, as a usage error on standard error. --version answers after a command too.
TEST_F(CliTest, TheCommandsAreListedWhereNoneIsGiven)
{
    // The program's own help is the expected text for most rows below. The two assertions make
    // sure that it really lists the commands, since an empty text would make those comparisons
    // meaningless.
    const std::string help = run({"--help"}).out;
    ASSERT_NE(help.find("Subcommands:"), std::string::npos) << help;
    ASSERT_NE(help.find("  render "), std::string::npos) << help;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    // Rows for "help render" run the program while the table is built, so "help" plus a command
    // must equal that command's --help, and a further word is ignored. The --version rows leave
    // out inputs or name files that do not exist, yet must end with 0: the version is answered
    // before either is checked.
    const Case cases[] = {
        {{}, 64, "", help},
        {{"help"}, 0, help, ""},
        {{"help", "render"}, 0, run({"render", "--help"}).out, ""},
        {{"help", "render", "more"}, 0, run({"render", "--help"}).out, ""},
        {{"help", "help"}, 0, help, ""},
        {{"frobnicate"}, 64, "", "tessaroll-cli: unknown command 'frobnicate'\n" + help},
        {{"frobnicate", "convert"}, 64, "", "tessaroll-cli: unknown command 'frobnicate'\n" + help},
        {{"help", "frobnicate"}, 64, "", "tessaroll-cli: unknown command 'frobnicate'\n" + help},
        {{"\x1b[2J"}, 64, "", "tessaroll-cli: unknown command '\\x1b[2J'\n" + help},
        {{"--version"}, 0, "Tessaroll v1.0.0\n", ""},
        {{"convert", "--version"}, 0, "Tessaroll v1.0.0\n", ""},
        {{"render", "a.tst", "--version"}, 0, "Tessaroll v1.0.0\n", ""},
        {{"inspect", "--version"}, 0, "Tessaroll v1.0.0\n", ""},
        {{"tiles", "--quiet", "--version"}, 0, "Tessaroll v1.0.0\n", ""},
        {{"preview", "--version", "-o", "x.png"}, 0, "Tessaroll v1.0.0\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
    }
    // A command's --help lists no --version of its own: the program's help names it once.
    EXPECT_EQ(run({"convert", "--help"}).out.find("--version"), std::string::npos);
}

// -q is --quiet for the commands that list their files; the last of an option given twice counts.
TEST_F(CliTest, ShortQuietAndTheLastOfTwiceGivenOptions)
{
    const fs::path input = picture("grass.png", 384, 128);
    Outcome outcome = run({"convert", "-q", "--output-dir", folder("out").string(), input.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    // entries() includes hidden names, so a leftover working file would raise the count above the
    // four sets.
    EXPECT_EQ(entries(path("out")).size(), 4u);
    outcome = run({"tiles", "-q", "--output-dir", folder("tiles").string(), picture("sheet.png", 256, 64).string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(entries(path("tiles")), std::vector<std::string>{"tiles_sheet.tst"});

    // With --set given twice the second value decides: set 2, index 1 for the library. Had the
    // first one counted, one.tst would hold index 3 instead.
    outcome = run({"convert", "--set", "4", "--set", "2", "-o", path("one.tst").string(), input.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(fileBytes(path("one.tst")), libraryTileset(input, sfRpgMakerXP, 1));
}

} // namespace
} // namespace tessaroll::clitest
