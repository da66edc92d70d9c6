// AtomicFile in one process: what it creates, replaces, follows and refuses. Faults of the system
// calls themselves are tested in-process in write_faults_test.cpp, and through the converter with
// the fault shim (tests/cli).
#include "platform/files/atomic_file.h"
#include "platform/platform_error.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace tessaroll {
namespace {

namespace fs = std::filesystem;

// The folder's files are named by paths here.
std::string readText(const fs::path &path) { return test::fileText(path.string()); }
// Writes with the test's own helper rather than through AtomicFile, so that what stands in a
// folder before a test does not depend on the code under test.
void writeText(const fs::path &path, const std::string &bytes) { test::writeText(path.string(), bytes); }

// Views the text's bytes without copying them, so the string has to outlive the span. In
// write(bytesOf("first"), ...) the temporary string lives until the whole statement ends, which is
// long enough; a span kept in a variable for later would dangle.
std::span<const std::uint8_t> bytesOf(const std::string &text)
{
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

// The two halves of a PlatformError are kept apart because the tests check them apart: the message
// names the path, the reason says why.
struct Failure {
    std::string message;
    std::string reason;
};

// Turns a refused write into values that can be compared. Only PlatformError is caught, so an
// exception of another type leaves this function and fails the test that called it.
Failure failureOf(AtomicFile &file, const std::string &bytes, Replace replace)
{
    try {
        file.write(bytesOf(bytes), replace);
    } catch (const PlatformError &error) {
        return {error.what(), error.reason()};
    }
    // This text marks a write that went through; the race test counts its winners by it.
    return {"no error", ""};
}

// GoogleTest builds a new fixture for every test, so each one starts in an empty folder of its
// own, which QTemporaryDir removes afterwards.
class AtomicFileTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with the path of
    // a folder that could not be made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    fs::path root() const { return fs::path(m_dir.path().toStdString()); }
    fs::path path(const std::string &name) const { return root() / name; }
    // Sorted because a directory iterator gives its entries in no set order. Hidden names are
    // listed as well, so a temporary file left behind by a write makes the comparison fail.
    std::vector<std::string> entries(const fs::path &folder) const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    QTemporaryDir m_dir;
};

TEST_F(AtomicFileTest, CreatesAndReplacesOnlyWhenAllowed)
{
    const fs::path target = path("a.tst");
    AtomicFile fresh(target.string());
    EXPECT_EQ(fresh.state(), TargetState::Free);
    fresh.write(bytesOf("first"), Replace::Never);
    EXPECT_EQ(readText(target), "first");

    // A new object is made for each step, because state() tells what was found when the object was
    // made: Free the first time, RegularFile now.
    AtomicFile again(target.string());
    EXPECT_EQ(again.state(), TargetState::RegularFile);
    const Failure refused = failureOf(again, "second", Replace::Never);
    EXPECT_EQ(refused.message, "Cannot create file " + target.string());
    EXPECT_EQ(refused.reason, "File exists");
    EXPECT_EQ(readText(target), "first");

    AtomicFile(target.string()).write(bytesOf("second, longer"), Replace::Existing);
    EXPECT_EQ(readText(target), "second, longer");
    // Goes from 14 bytes to one. Writing over the old content without cutting it off would leave
    // "3econd, longer".
    AtomicFile(target.string()).write(bytesOf("3"), Replace::Existing);
    EXPECT_EQ(readText(target), "3") << "nothing of the longer content remains";
    EXPECT_EQ(entries(root()), std::vector<std::string>{"a.tst"});
}

TEST_F(AtomicFileTest, ANameTakenAfterTheLookIsNotReplaced)
{
    // The look happens in the constructor and the write comes later. Replace::Never has to hold at
    // the moment of the write, so it cannot rest on the Free that state() gave.
    const fs::path target = path("late.tst");
    AtomicFile file(target.string());
    ASSERT_EQ(file.state(), TargetState::Free);
    writeText(target, "came first");
    const Failure refused = failureOf(file, "came second", Replace::Never);
    EXPECT_EQ(refused.reason, "File exists");
    EXPECT_EQ(readText(target), "came first");
    EXPECT_EQ(entries(root()), std::vector<std::string>{"late.tst"});

    // Allowed to replace, the same late file is replaced.
    AtomicFile replacing(path("late2.tst").string());
    writeText(path("late2.tst"), "came first");
    replacing.write(bytesOf("came second"), Replace::Existing);
    EXPECT_EQ(readText(path("late2.tst")), "came second");
}

TEST_F(AtomicFileTest, OneOfManyWritersAtOnceGetsTheName)
{
    for (int round = 0; round < 10; ++round) {
        const fs::path target = path("race" + std::to_string(round) + ".tst");
        // The counters and the path are declared before the threads that refer to them, so they
        // are destroyed after the threads have been joined, even if a round is left early.
        std::atomic<int> winners{0};
        std::atomic<int> refusals{0};
        std::vector<std::jthread> writers;
        for (int i = 0; i < 4; ++i) {
            // The number is captured by value, since the loop changes i while the threads run;
            // everything else is shared by reference.
            writers.emplace_back([&, i] {
                AtomicFile file(target.string());
                const Failure failure = failureOf(file, "writer " + std::to_string(i), Replace::Never);
                if (failure.message == "no error")
                    ++winners;
                else if (failure.reason == "File exists")
                    ++refusals;
            });
        }
        // Destroying a jthread joins it, so after this line all four writers are done and the
        // counters are final.
        writers.clear();
        EXPECT_EQ(winners, 1);
        // A writer that failed for another reason is counted nowhere, so three refusals also show
        // that nobody met a different error.
        EXPECT_EQ(refusals, 3);
        // Searching backwards from position 0 can only match at the start. Which of the four wins
        // is open, so only the common beginning is checked.
        EXPECT_EQ(readText(target).rfind("writer ", 0), 0u);
    }
}

TEST_F(AtomicFileTest, ALinkAtTheNameIsReplacedAsAName)
{
    fs::create_directories(path("other"));
    writeText(path("other/real.tst"), "old");
    // A relative link is resolved from the folder that holds it, not from the working directory,
    // so this one leads to real.tst.
    fs::create_symlink("other/real.tst", path("relative.tst"));
    fs::create_symlink(path("relative.tst"), path("chain.tst"));   // a link to a link, absolute
    fs::create_symlink("other/missing.tst", path("dangling.tst"));
    fs::create_symlink("loop-b", path("loop-a"));
    fs::create_symlink("loop-a", path("loop-b"));
    // A link to an input is not the input.
    writeText(path("input.png"), "input");
    struct stat status {};
    ASSERT_EQ(::stat(path("input.png").c_str(), &status), 0);
    // An input is known by its device and inode numbers, not by its path.
    const FileIdentities inputs{{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)}};
    fs::create_symlink("input.png", path("link-to-input"));

    // loop-b is left out on purpose: it has to be still a link afterwards, which shows that
    // replacing loop-a did not reach through to it.
    for (const char *link : {"relative.tst", "chain.tst", "dangling.tst", "loop-a", "link-to-input"}) {
        SCOPED_TRACE(link);
        AtomicFile file(path(link).string(), inputs);
        // The link is judged as a name and not followed: even the dangling one, the loop and the
        // one that leads to an input count as something that may be replaced.
        EXPECT_EQ(file.state(), TargetState::RegularFile);
        EXPECT_TRUE(file.isLink());
        EXPECT_EQ(failureOf(file, "refused", Replace::Never).reason, "File exists");
        EXPECT_TRUE(fs::is_symlink(path(link)));
        AtomicFile(path(link).string()).write(bytesOf(std::string("in place of ") + link), Replace::Existing);
        EXPECT_FALSE(fs::is_symlink(path(link)));
        EXPECT_EQ(readText(path(link)), std::string("in place of ") + link);
    }
    // What the links pointed to is as it was.
    EXPECT_EQ(entries(path("other")), std::vector<std::string>{"real.tst"});
    EXPECT_EQ(readText(path("other/real.tst")), "old");
    EXPECT_EQ(readText(path("input.png")), "input");
    EXPECT_TRUE(fs::is_symlink(path("loop-b")));

    // A loop on the way to the folder is reported in its own words.
    fs::create_symlink("folder-loop-b", path("folder-loop-a"));
    fs::create_symlink("folder-loop-a", path("folder-loop-b"));
    // Here the loop is in the folder part, which has to be resolved before the name can be
    // reached, so it cannot be replaced as a name like loop-a above.
    AtomicFile beyond(path("folder-loop-a/a.tst").string());
    EXPECT_EQ(beyond.state(), TargetState::Unreachable);
    EXPECT_EQ(beyond.refusal(), "Too many levels of symbolic links");
}

TEST_F(AtomicFileTest, RefusesWhatIsNotARegularFileOrIsAnInput)
{
    fs::create_directories(path("folder"));
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    writeText(path("input.png"), "input");
    writeText(path("plain"), "x");
    struct stat status {};
    ASSERT_EQ(::stat(path("input.png").c_str(), &status), 0);
    const FileIdentities inputs{{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)}};

    struct Case {
        std::string target;
        TargetState state;
        std::string reason;
    };
    // The name of 256 characters is one longer than Linux file systems commonly take;
    // LongNamesAreCreatedAndReplaced covers 255, which still works.
    std::vector<Case> cases{
        {path("folder").string(), TargetState::NotRegular, "Is a directory"},
        {path("folder").string() + "/", TargetState::NotRegular, "Is a directory"},
        {path("fifo").string(), TargetState::NotRegular, "not a regular file"},
        {path("input.png").string(), TargetState::Input, "an input of this run"},
        {path("missing/a.tst").string(), TargetState::Unreachable, "No such file or directory"},
        {path("plain/a.tst").string(), TargetState::Unreachable, "Not a directory"},
        {path(std::string(256, 'n')).string(), TargetState::Unreachable, "File name too long"},
        {"", TargetState::Unreachable, "No such file or directory"},
    };
    // A device of the test's own, made with mknod (root only).
    if (::geteuid() == 0 && ::mknod(path("device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0
        && ::lstat(path("device").c_str(), &status) == 0 && S_ISCHR(status.st_mode)) {
        // Added only when the node was really made and lstat sees a character device, so without
        // those rights the test runs with the other eight cases.
        cases.push_back({path("device").string(), TargetState::NotRegular, "not a regular file"});
    }
    // Taken once everything the test needs is in place, so that a difference later can only come
    // from the refused writes.
    const std::vector<std::string> before = entries(root());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        AtomicFile file(c.target, inputs);
        EXPECT_EQ(file.state(), c.state);
        EXPECT_EQ(file.refusal(), c.reason);
        // Replace::Existing allows no more than replacing a file: both modes must be refused with
        // the same words.
        for (const Replace replace : {Replace::Never, Replace::Existing}) {
            const Failure failure = failureOf(file, "never written", replace);
            EXPECT_EQ(failure.message, "Cannot create file " + c.target);
            EXPECT_EQ(failure.reason, c.reason);
        }
    }
    EXPECT_EQ(entries(root()), before);
    EXPECT_EQ(readText(path("input.png")), "input");
    EXPECT_TRUE(fs::is_fifo(path("fifo")));
}

TEST_F(AtomicFileTest, AFolderOpenedOnceTakesManyFilesAndKnowsThemApart)
{
    fs::create_directories(path("out"));
    const OutputFolder folder(path("out").string());
    ASSERT_GE(folder.descriptor(), 0);
    for (int i = 0; i < 3; ++i) {
        std::string name = "f";
        name += std::to_string(i);
        name += ".tst";
        AtomicFile file(folder, name, (path("out") / name).string());
        // ByCaller leaves syncing the folder to the caller, who does it once for all three files
        // with folder.sync() below.
        file.write(bytesOf(name), Replace::Never, AtomicFile::FolderSync::ByCaller);
    }
    folder.sync();
    EXPECT_EQ(entries(path("out")), (std::vector<std::string>{"f0.tst", "f1.tst", "f2.tst"}));
    EXPECT_EQ(readText(path("out/f1.tst")), "f1.tst");

    // Two spellings of one place are one place; a link is a place of its own, whatever it points to.
    const OutputFolder sameFolder((root() / "out" / "." / ".." / "out").string());
    fs::create_symlink("f2.tst", path("out/link.tst"));
    // The last argument differs on both sides, and yet the places are equal, so place() does not
    // depend on it.
    EXPECT_EQ(AtomicFile(folder, "f0.tst", "a").place(), AtomicFile(sameFolder, "f0.tst", "b").place());
    EXPECT_NE(AtomicFile(folder, "link.tst", "c").place(), AtomicFile(folder, "f2.tst", "d").place());
    EXPECT_NE(AtomicFile(folder, "f0.tst", "e").place(), AtomicFile(folder, "f1.tst", "f").place());

    // A folder that cannot be opened does not throw here: its descriptor is -1, and each
    // AtomicFile made in it carries the reason as its refusal.
    const OutputFolder missing(path("missing").string());
    EXPECT_EQ(missing.descriptor(), -1);
    AtomicFile lost(missing, "a.tst", "missing/a.tst");
    EXPECT_EQ(lost.state(), TargetState::Unreachable);
    EXPECT_EQ(lost.refusal(), "No such file or directory");
}

TEST_F(AtomicFileTest, LongNamesAreCreatedAndReplaced)
{
    // A temporary name made by adding even one character to this one would be too long, so
    // replacing must work without such a name.
    const fs::path target = path(std::string(255, 'n'));
    AtomicFile(target.string()).write(bytesOf("first"), Replace::Never);
    AtomicFile(target.string()).write(bytesOf("second"), Replace::Existing);
    EXPECT_EQ(readText(target), "second");
    EXPECT_EQ(entries(root()), std::vector<std::string>{std::string(255, 'n')});
}

} // namespace
} // namespace tessaroll
