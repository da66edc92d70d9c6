// A run after one that ended in the middle: the converter killed while it puts a picture in place
// (SIGKILL through the fault shim), then run again, takes the picture back whole first and says so;
// recover does the same alone. And what a run says when it waits for another's folder, when an input
// given twice failed the first time, when many folders cannot be synced, and under a memory limit.
#include "cli_support.h"

#include "tileset/animated_tile.h"
#include "tileset/output_names.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace tessaroll::clitest {
namespace {

// The 4 tilesets and 47 animated tiles of an RPG Maker XP picture of four frames.
std::vector<std::string> waterNames(const std::string &base)
{
    // The order matters: the four tilesets come first and the animated tiles after them, 4 + 47 =
    // 51 names in all, and the first test below expects the converter's message to quote the first
    // three of this list in this order.
    std::vector<std::string> names;
    for (int set = 0; set < 4; ++set)
        names.push_back(proposedFileName(base, 4, set));
    // The pair {0, 4} is the same for each variant, so these names differ by their variant alone.
    for (int variant = 0; variant < AnimatedVariantCount; ++variant)
        names.push_back(animatedTileFileName(base, 4, {0, 4}, variant));
    return names;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class CliRecovery : public CliFixture {};

TEST_F(CliRecovery, ARunKilledWhileItNamesAPictureIsTakenBackByTheNext)
{
    // 384 pixels across make four frames of 96 each, so this one picture yields a group of 51
    // files, long enough to be cut in the middle.
    const fs::path water = picture("water.png", 384, 128);
    const fs::path clean = folder("clean");
    ASSERT_EQ(run({"convert", "--animate", "--quiet", "--output-dir", clean.string(), water.string()}).status, 0);
    // What an undisturbed run leaves is the measure: a run that recovers must end with the same
    // files.
    const auto expected = filesIn(clean);
    const std::vector<std::string> names = waterNames("water");

    // Both ways of making temporaries are tried, each in a folder of its own so that the second
    // pass finds nothing of the first.
    for (const bool staged : {false, true}) {
        SCOPED_TRACE(staged ? "no O_TMPFILE" : "O_TMPFILE");
        const fs::path out = folder(staged ? "staged" : "out");
        const std::vector<std::string> convert{"convert", "--animate", "--quiet", "--output-dir", out.string(),
                                               water.string()};
        RunOptions kill;
        // The kill comes at the 31st file put in place, so 30 of the 51 already bear their final
        // names.
        kill.faults = {"kill-at-put-31"};
        if (staged)
            kill.faults.push_back("no-tmpfile");
        Outcome outcome = run(convert, kill);
        // Had the fault not struck, the run would have ended by itself and the rest would test no
        // recovery at all.
        ASSERT_EQ(outcome.signal, SIGKILL);
        EXPECT_EQ(entries(out).size(), 31u) << "30 files named, and the hidden folder";

        // Without --force, what was named is in the way, until the next run takes it back.
        outcome = run(convert);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        const std::vector<std::string> said = lines(outcome.err);
        ASSERT_EQ(said.size(), 2u) << outcome.err;
        // The count follows from the kill: three names quoted and 27 more make the 30 files that
        // were in place. The line is said although the run is given --quiet.
        EXPECT_EQ(said[0], out.string() + "/: took back 30 files of a group that a run which ended had left half in "
                                          "place (" + names[0] + ", " + names[1] + ", " + names[2] + " and 27 more)");
        // Only the beginning is compared, for the rest of the hidden folder's name is not known
        // beforehand.
        EXPECT_EQ(said[1].rfind(out.string() + "/: removed 1 hidden folder of temporaries that runs which ended had "
                                               "left (.tsr", 0),
                  0u)
            << said[1];
        EXPECT_EQ(filesIn(out), expected);
    }
}

TEST_F(CliRecovery, FilesReplacedWithForceAreBackAfterAKill)
{
    const fs::path water = picture("water.png", 384, 128);
    const fs::path out = folder("out");
    const std::vector<std::string> names = waterNames("water");
    // Each older file holds its own name, so one put back under another's name would show as well
    // as one lost.
    for (const std::string &name : names)
        writeText(out / name, "older " + name);
    // The second pass starts from the files the first pass's recover put back, so both the kill
    // and the recovery must leave all 51 as they were for it to hold.
    for (const std::vector<std::string> &faults :
         {std::vector<std::string>{"kill-at-put-20"}, std::vector<std::string>{"kill-at-put-20", "no-exchange"}}) {
        SCOPED_TRACE(faults.back());
        RunOptions kill;
        kill.faults = faults;
        const Outcome killed = run({"convert", "--animate", "--force", "--output-dir", out.string(), water.string()}, kill);
        ASSERT_EQ(killed.signal, SIGKILL);
        // Here recover works alone, with no conversion after it: its report goes to standard
        // output, and standard error stays empty.
        const Outcome recovered = run({"recover", out.string()});
        EXPECT_EQ(recovered.status, 0) << recovered.err;
        EXPECT_EQ(recovered.err, "");
        EXPECT_NE(recovered.out.find("took back a group that a run which ended had left half in place, putting "
                                     "back the "),
                  std::string::npos)
            << recovered.out;
        // The hidden folder would count as an entry too, so an equal number means that it is gone
        // and that no new file stayed behind.
        EXPECT_EQ(entries(out).size(), names.size());
        for (const std::string &name : names)
            EXPECT_EQ(readText(out / name), "older " + name) << name;
    }
}

TEST_F(CliRecovery, RecoverSaysWhatItFoundInEachFolder)
{
    const fs::path clean = folder("clean");
    const fs::path leftover = folder("leftover");
    fs::create_directories(leftover / ".tsr12345678");
    writeText(leftover / ".tsr12345678" / "0", "a temporary");
    // One call takes both folders, and its report keeps the order in which they were given.
    Outcome outcome = run({"recover", clean.string(), leftover.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, clean.string() + "/: nothing left by runs that ended\n" + leftover.string()
                               + "/: removed 1 hidden folder of temporaries that runs which ended had left "
                                 "(.tsr12345678: 1 file)\n");
    outcome = run({"recover", path("missing").string()});
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, path("missing").string() + "/: cannot open the folder (No such file or directory)\n");
}

TEST_F(CliRecovery, ARunWaitingForAnotherSaysWhomItWaitsForAndWaitBoundsIt)
{
    const fs::path first = picture("first.png", 96, 128, 1);
    const fs::path second = picture("second.png", 96, 128, 2);
    const fs::path out = folder("out");
    // Another run writing into out/ holds its lock.
    const int other = ::open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // The lock belongs to this open descriptor, and O_CLOEXEC keeps a program started from here
    // from inheriting it. The converter opens the folder anew and so is held off as by another
    // process.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);

    const auto start = std::chrono::steady_clock::now();
    Outcome outcome = run({"convert", "--wait", "1.5", "--output-dir", out.string(), first.string(), second.string()});
    // Only the lower bound is checked, since a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(outcome.status, 3);
    const std::string gaveUp = out.string() + "/: cannot put in place (another run was still writing into it after "
                                              "1.5 s); nothing of ";
    // Waiting is told once for the folder, though both pictures give up and each has its own line.
    EXPECT_EQ(outcome.err, "waiting for another run writing into " + out.string() + "/\n" + gaveUp + first.string()
                               + " was written\n" + gaveUp + second.string() + " was written\n");
    EXPECT_EQ(entries(out), std::vector<std::string>{});

    // Without --wait the run waits as long as it takes.
    std::thread release([other] {
        // The lock taken above is still held when the second run starts, so that run must wait
        // until this thread lets go.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ::flock(other, LOCK_UN);
    });
    outcome = run({"convert", "--quiet", "--output-dir", out.string(), first.string(), second.string()});
    // The thread ends before the descriptor is closed; otherwise it could unlock a number that is
    // closed or already stands for another file.
    release.join();
    ::close(other);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "waiting for another run writing into " + out.string() + "/\n");
    EXPECT_EQ(entries(out), (std::vector<std::string>{"autotiles_first.tst", "autotiles_second.tst"}));
}

TEST_F(CliRecovery, AnInputGivenTwiceIsWrittenByTheSecondWhenTheFirstFailed)
{
    const fs::path png = picture("grass.png", 96, 128);
    const fs::path out = folder("out");
    RunOptions options;
    options.faults = {"put=autotiles_grass.tst"};   // the first attempt's name only
    const Outcome outcome = run({"convert", "--output-dir", out.string(), png.string(), png.string()}, options);
    // The exit status still tells of the first attempt's failure, although the second one wrote
    // the file.
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, (out / "autotiles_grass.tst").string() + ": cannot put in place (Input/output error); "
                                                                      "nothing of " + png.string() + " was written\n");
    EXPECT_EQ(outcome.out, (out / "autotiles_grass.tst").string() + "\n");
    // Comparing with the library's own bytes shows that the second attempt left a whole tileset,
    // not a remnant of the first.
    EXPECT_EQ(fileBytes(out / "autotiles_grass.tst"), libraryTileset(png, sfRpgMakerXP, 0));
}

TEST_F(CliRecovery, EveryFolderThatCannotBeSyncedIsSaidAlsoPastTheFoldersKeptOpen)
{
    // More folders than a run keeps open (32): those closed early are synced, and said, too.
    constexpr int Folders = 40;
    // Without --output-dir each tileset goes beside its picture, so 40 pictures in 40 folders give
    // 40 folders to sync, 8 more than are kept open.
    std::vector<std::string> args{"convert", "--quiet"};
    for (int i = 0; i < Folders; ++i) {
        const std::string name = "in" + std::to_string(i);
        folder(name);
        args.push_back(picture(name + "/water.png", 96, 128, i).string());
    }
    RunOptions options;
    options.faults = {"folder-sync"};
    const Outcome outcome = run(args, options);
    EXPECT_EQ(outcome.status, 3);
    std::vector<std::string> said = lines(outcome.err);
    // The order of the messages is not part of the test. Both lists are sorted as text, where in10
    // comes before in2, so the expected one needs sorting too.
    std::sort(said.begin(), said.end());
    std::vector<std::string> expected;
    for (int i = 0; i < Folders; ++i)
        expected.push_back(path("in" + std::to_string(i)).string() + "/: cannot sync the folder (Input/output error)");
    std::sort(expected.begin(), expected.end());
    // Whole lists are compared, so a folder told of twice fails the test as surely as one passed
    // over.
    EXPECT_EQ(said, expected);
}

TEST_F(CliRecovery, UnderATightMemoryLimitABatchRunsWithTheWorkersThatFit)
{
#ifdef TESSAROLL_SANITIZE
    GTEST_SKIP() << "the sanitizers' shadow memory does not start under an address-space limit";
#endif
    std::vector<std::string> args{"convert", "--quiet", "--output-dir", folder("out").string()};
    for (int i = 0; i < 60; ++i) {
        // Appended piece by piece: GCC 12 misreads `"literal" + std::string` as an overlapping copy.
        std::string name = "p";
        name += std::to_string(i);
        name += ".png";
        args.push_back(picture(name, 96, 128, i).string());
    }
    // The loop variable's 64-bit type makes the shift below a 64-bit one; 150 megabytes become 150
    // x 1,048,576 = 157,286,400 bytes.
    for (const std::uint64_t megabytes : {600, 250, 150}) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        // The 60 tilesets of the round before would be in the way of a run without --force, so
        // each round starts with no folder and the converter makes it.
        fs::remove_all(path("out"));
        RunOptions options;
        options.addressSpaceLimit = megabytes << 20;
        const Outcome outcome = run(args, options);
        EXPECT_EQ(outcome.signal, 0) << "killed";
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        // One tileset for each of the 60 pictures and nothing else: fewer workers may not mean
        // fewer files.
        EXPECT_EQ(entries(path("out")).size(), 60u);
    }
}

} // namespace
} // namespace tessaroll::clitest
