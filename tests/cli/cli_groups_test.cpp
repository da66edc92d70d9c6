// A picture's files appear together or not at all: a failure at any step of any file, on every way of
// putting files in place, leaves nothing of the picture and every replaced file as it was; two runs
// never mix one picture's files; a signal lets a group that is going in place finish; no name is
// given before its file is durable, however the files are made durable.
#include "cli_support.h"
#include "support/call_log.h"

#include "tileset/animated_tile.h"
#include "tileset/output_names.h"
#include "tileset/tile_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tessaroll::clitest {
namespace {

// The 4 tilesets of water.png and its 47 animated tiles, in the order they are written.
std::vector<std::string> waterNames(const std::string &base = "water", int sets = 4)
{
    std::vector<std::string> names;
    for (int set = 0; set < sets; ++set)
        names.push_back(proposedFileName(base, sets, set));
    for (int variant = 0; variant < AnimatedVariantCount; ++variant)
        names.push_back(animatedTileFileName(base, sets, {0, sets}, variant));
    return names;
}

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

bool hasHiddenEntry(const fs::path &folder)
{
    for (const std::string &name : entries(folder)) {
        if (name.rfind(".tsr", 0) == 0)
            return true;
    }
    return false;
}

using CliGroups = CliFixture;

TEST_F(CliGroups, AFailureAtAnyStepLeavesNothingOfThePicture)
{
    const fs::path water = picture("water.png", 384, 128, 1);
    const fs::path after = picture("after.png", 192, 128, 2);
    const std::vector<std::string> names = waterNames();
    const std::string sixth = names[9];       // autotiles_water-f1-06.tan
    const std::string eighth = names[11];     // autotiles_water-f1-08.tan
    struct Case {
        const char *what;
        std::vector<std::string> faults;
        bool replace;            // every name holds an older file, and --force is given
        bool batch;              // after.png follows water.png
        std::string failing;     // the file named
        std::string failure;     // after "<file>: "
    };
    const std::string putFailure = "cannot put in place (Input/output error)";
    const Case cases[] = {
        {"link of a new file", {"put=" + sixth}, false, true, sixth, putFailure},
        {"rename of a hidden temporary", {"no-tmpfile", "put=" + sixth}, false, true, sixth, putFailure},
        {"link without RENAME_NOREPLACE", {"no-tmpfile", "no-noreplace", "put=" + sixth}, false, true, sixth,
         putFailure},
        {"exchange with an older file", {"put=" + sixth}, true, true, sixth, putFailure},
        {"exchange of a hidden temporary", {"no-tmpfile", "put=" + sixth}, true, true, sixth, putFailure},
        {"older file set aside", {"no-exchange", "put=" + sixth}, true, true, sixth, putFailure},
        {"creation", {"create-after-11"}, false, false, eighth, "cannot create (Read-only file system)"},
        {"creation of a hidden temporary", {"no-tmpfile", "create-after-11"}, true, false, eighth,
         "cannot create (Read-only file system)"},
        // Every file fails its sync: the first is named.
        {"sync of each file", {"other-file-system", "fdatasync"}, false, false, names[0],
         "cannot sync (Input/output error)"},
        {"sync of each file once the file system's fails", {"syncfs", "fdatasync"}, true, false, names[0],
         "cannot sync (Input/output error)"},
    };
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = folder("out" + std::to_string(serial++));
        if (c.replace) {
            for (const std::string &name : names)
                writeText(out / name, "older " + name);
        }
        std::vector<std::string> args{"convert", "--animate", "--output-dir", out.string(), water.string()};
        if (c.batch)
            args.push_back(after.string());
        if (c.replace)
            args.push_back("--force");
        RunOptions options;
        options.faults = c.faults;
        const Outcome outcome = run(args, options);
        EXPECT_EQ(outcome.status, 3);
        EXPECT_EQ(outcome.err, (out / c.failing).string() + ": " + c.failure + "; nothing of " + water.string()
                                   + " was written\n");

        // The batch went on; of water.png, only the older files are there, as they were.
        std::vector<std::string> expected;
        std::vector<std::string> listed;
        if (c.batch) {
            for (const std::string &name : waterNames("after", 2)) {
                expected.push_back(name);
                listed.push_back((out / name).string());
            }
        }
        EXPECT_EQ(lines(outcome.out), listed);
        if (c.replace)
            expected.insert(expected.end(), names.begin(), names.end());
        EXPECT_EQ(entries(out), sorted(expected));
        if (c.replace) {
            for (const std::string &name : names)
                EXPECT_EQ(readText(out / name), "older " + name) << name;
        }

        // Nothing of it is in the way of the run again.
        std::vector<std::string> again{"convert", "--animate", "--output-dir", out.string(), water.string()};
        if (c.replace)
            again.push_back("--force");
        const Outcome rerun = run(again);
        EXPECT_EQ(rerun.status, 0) << rerun.err;
        EXPECT_EQ(lines(rerun.out).size(), names.size());
        EXPECT_EQ(fileBytes(out / names[3]), libraryTileset(water, sfRpgMakerXP, 3));
    }
}

TEST_F(CliGroups, AReplacedFileThatCannotBePutBackIsKeptForTheNextRunToPutBack)
{
    const fs::path water = picture("water.png", 384, 128);
    const std::vector<std::string> names = waterNames();
    const fs::path out = folder("out");
    for (const std::string &name : names)
        writeText(out / name, "older " + name);
    // The sixth animated tile can neither be put in place nor its older file put back.
    RunOptions options;
    options.faults = {"no-exchange", "put-always=" + names[9]};
    const Outcome outcome =
        run({"convert", "--animate", "--force", "--output-dir", out.string(), water.string()}, options);
    EXPECT_EQ(outcome.status, 3);
    const std::string start = (out / names[9]).string() + ": cannot put in place (Input/output error); 1 file of "
                              + water.string() + " could not be taken back (" + (out / names[9]).string()
                              + ": Input/output error): what takes them back is kept in ";
    const std::string end = " for the next run into " + out.string() + "\n";
    ASSERT_EQ(outcome.err.rfind(start, 0), 0u) << outcome.err;
    ASSERT_TRUE(outcome.err.ends_with(end)) << outcome.err;
    const fs::path kept = outcome.err.substr(start.size(), outcome.err.size() - start.size() - end.size());
    EXPECT_EQ(kept.parent_path(), out);
    EXPECT_EQ(kept.filename().string().rfind(".tsr", 0), 0u);
    EXPECT_EQ(readText(kept / "o9"), "older " + names[9]);
    // Every other file is back as it was.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 9) {
            EXPECT_EQ(readText(out / names[i]), "older " + names[i]) << names[i];
        }
    }

    // The next run into the folder puts the last one back, and says so, before it refuses the picture.
    const Outcome next = run({"convert", "--animate", "--output-dir", out.string(), water.string()});
    EXPECT_EQ(next.status, 3);
    ASSERT_FALSE(next.err.empty());
    EXPECT_EQ(lines(next.err).front(), out.string() + "/: took back a group that a run which ended had left half in "
                                                       "place, putting back the 1 file it had replaced");
    EXPECT_FALSE(fs::exists(kept));
    for (const std::string &name : names)
        EXPECT_EQ(readText(out / name), "older " + name) << name;
}

TEST_F(CliGroups, TwoRunsNeverMixOnePicturesFiles)
{
    // Sixteen frames: the 63 files of a group take a while to put in place.
    folder("one");
    folder("two");
    const fs::path pictures[] = {picture("one/water.png", 96 * 16, 128, 1), picture("two/water.png", 96 * 16, 128, 2)};
    std::vector<std::uint8_t> tilesets[2][16];
    for (int run = 0; run < 2; ++run) {
        for (int set = 0; set < 16; ++set)
            tilesets[run][set] = libraryTileset(pictures[run], sfRpgMakerXP, set);
    }
    for (const std::vector<std::string> &faults : {std::vector<std::string>{}, std::vector<std::string>{"no-tmpfile"}}) {
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE((faults.empty() ? "round " : "hidden temporaries, round ") + std::to_string(round));
            const fs::path out = folder("out" + std::to_string(faults.size()) + "-" + std::to_string(round));
            RunOptions options;
            options.faults = faults;
            Child first({"convert", "--animate", "--force", "--output-dir", out.string(), pictures[0].string()}, options);
            Child second({"convert", "--animate", "--force", "--output-dir", out.string(), pictures[1].string()}, options);
            const Outcome outcomes[] = {first.finish(), second.finish()};
            EXPECT_EQ(outcomes[0].status, 0) << outcomes[0].err;
            EXPECT_EQ(outcomes[1].status, 0) << outcomes[1].err;
            const int winner = fileBytes(out / proposedFileName("water", 16, 0)) == tilesets[0][0] ? 0 : 1;
            for (int set = 0; set < 16; ++set)
                EXPECT_EQ(fileBytes(out / proposedFileName("water", 16, set)), tilesets[winner][set]) << set;
            EXPECT_EQ(entries(out).size(), 16u + 47u);
        }
    }
}

TEST_F(CliGroups, ASignalWhileAGroupGoesInPlaceLetsItFinish)
{
    const fs::path water = picture("water.png", 384, 128);
    const fs::path after = picture("after.png", 192, 128, 2);
    const std::vector<std::string> names = waterNames();
    for (const bool tmpfile : {true, false}) {
        SCOPED_TRACE(tmpfile ? "O_TMPFILE" : "hidden temporaries");
        const fs::path out = folder(tmpfile ? "out-tmpfile" : "out-hidden");
        RunOptions options;
        options.faults = {"put-signal-15"};
        if (!tmpfile)
            options.faults.push_back("no-tmpfile");
        const Outcome outcome =
            run({"convert", "--animate", "--output-dir", out.string(), water.string(), after.string()}, options);
        EXPECT_EQ(outcome.status, 128 + SIGTERM);
        EXPECT_FALSE(hasHiddenEntry(out));
        // Each picture's files are all there or none; the group going in place when the signal came is whole.
        const std::vector<std::string> present = entries(out);
        int whole = 0;
        for (const std::vector<std::string> &group : {names, waterNames("after", 2)}) {
            const auto there = std::count_if(group.begin(), group.end(), [&](const std::string &name) {
                return std::find(present.begin(), present.end(), name) != present.end();
            });
            EXPECT_TRUE(there == 0 || there == std::ptrdiff_t(group.size())) << there << " of " << group.size();
            whole += there > 0 ? 1 : 0;
        }
        EXPECT_GE(whole, 1);
    }
}

TEST_F(CliGroups, NoNameIsGivenBeforeItsFileIsDurable)
{
    // 51 and 49 files kept unnamed, and 70 sets of an Other / Image stack, which are more than a group
    // keeps unnamed.
    const fs::path water = picture("water.png", 384, 128, 1);
    const fs::path after = picture("after.png", 192, 128, 2);
    const fs::path stack = picture("stack.png", 256, 192 * 70, 3);
    const int files = 51 + 49 + 70;
    struct Case {
        const char *what;
        std::vector<std::string> faults;
        bool replace;
        bool fileByFile;   // each file synced, not the file system at once
    };
    const Case cases[] = {
        {"new files", {}, false, false},
        {"replaced files", {}, true, false},
        {"hidden temporaries", {"no-tmpfile"}, false, false},
        {"hidden temporaries replacing", {"no-tmpfile", "no-exchange"}, true, false},
        {"a file system synced file by file", {"other-file-system"}, false, true},
        {"a file system whose sync fails", {"syncfs"}, false, true},
    };
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = folder("out" + std::to_string(serial));
        const fs::path log = path("calls" + std::to_string(serial++) + ".log");
        std::vector<std::string> args{"convert", "--animate", "--quiet", "--output-dir", out.string(),
                                      water.string(), after.string(), stack.string()};
        if (c.replace) {
            ASSERT_EQ(run(args).status, 0);
            args.push_back("--force");
        }
        RunOptions options;
        options.faults = c.faults;
        options.callLog = log;
        const Outcome outcome = run(args, options);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(entries(out).size(), std::size_t(files));
        const test::Durability durability = test::readCallLog(log);
        EXPECT_EQ(durability.named, files);
        EXPECT_EQ(durability.namedBeforeDurable, std::vector<std::string>{});
        // Without --force one look for each picture, at its first name: the links tell of the rest.
        if (c.replace) {
            EXPECT_GE(durability.looks, files);
        } else {
            EXPECT_EQ(durability.looks, 3);
        }
        if (c.fileByFile) {
            // Each file, and the recovery record of each worker's batch: the pictures one worker took
            // share one, so there are one to three.
            EXPECT_GE(durability.fileSyncs, files + 1);
            EXPECT_LE(durability.fileSyncs, files + 3);
        } else {
            // One sync for many files: at most one for each picture.
            EXPECT_EQ(durability.fileSyncs, 0);
            EXPECT_GE(durability.fileSystemSyncs, 1);
            EXPECT_LE(durability.fileSystemSyncs, 3);
        }
    }
}

} // namespace
} // namespace tessaroll::clitest
