// What a run that ended in the middle leaves, and how the next run into the folder cleans it up
// (leftover_groups.h): a group killed at any step of its commit, on each kind of disk, is taken back
// whole, or kept when every name was given; hidden folders that no running process owns are removed, and those of running ones kept; a
// take-back that fails says what is left, and the next recovery finishes it. Killing is simulated
// in-process: a child process (a death test) stops at one system call of the commit without any of
// its own cleanup, as kill -9 would stop it, and the parent then recovers the folder.
#include "platform/files/atomic_file.h"
#include "platform/files/file_group.h"
#include "platform/files/leftover_groups.h"
#include "platform/files/lock_waits.h"
#include "support/files.h"
#include "system_call_hooks.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessaroll {
namespace {

namespace fs = std::filesystem;
using test::CallHook;

// Every entry under a folder, hidden ones too: a file as its bytes, a folder as "/".
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshotOf(const fs::path &folder)
{
    Snapshot entries;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        entries[fs::relative(entry.path(), folder).string()] = entry.is_directory() ? "/" : test::fileText(entry.path().string());
    return entries;
}

bool hasHiddenFolder(const Snapshot &snapshot)
{
    for (const auto &[name, content] : snapshot) {
        if (name.rfind(".tsr", 0) == 0)
            return true;
    }
    return false;
}

std::span<const std::uint8_t> bytesOf(const std::string &text)
{
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

struct File {
    std::string name;
    std::string bytes;
};

// a.tst and c.tst are new, b.tst and d.tst replace the files there.
const std::vector<File> TheGroup{{"a.tst", "new a"}, {"b.tst", "new b"}, {"c.tst", "new c"}, {"d.tst", "new d"}};

// A folder holding old b and d, and kept.txt that no group touches.
Snapshot makeScene(const fs::path &folder)
{
    fs::create_directories(folder);
    test::writeText((folder / "b.tst").string(), "old b");
    test::writeText((folder / "d.tst").string(), "old d");
    test::writeText((folder / "kept.txt").string(), "not in the group");
    return snapshotOf(folder);
}

Snapshot writtenScene(Snapshot scene)
{
    for (const File &file : TheGroup)
        scene[file.name] = file.bytes;
    return scene;
}

// Writes the group into `folder`; `atCommit` runs once every file is added, before the commit.
void writeGroup(const fs::path &folder, const std::function<void()> &atCommit = {})
{
    const OutputFolder output(folder.string());
    std::vector<std::unique_ptr<AtomicFile>> targets;
    for (const File &file : TheGroup)
        targets.push_back(std::make_unique<AtomicFile>(output, file.name, (folder / file.name).string()));
    FileGroup group(TheGroup.size());
    for (std::size_t i = 0; i < TheGroup.size(); ++i)
        group.add(*targets[i], bytesOf(TheGroup[i].bytes), Replace::Existing);
    if (atCommit)
        atCommit();
    group.commit(AtomicFile::FolderSync::Now);
}

// ---- a kill at every step of a commit ----------------------------------------------------------------

// What a disk can do: exchange two names, rename without replacing, link.
struct Disk {
    const char *name;
    bool exchange;
    bool noReplace;
    bool links;
};

const Disk Disks[] = {
    {"a local disk", true, true, true},
    {"a disk without exchange", false, true, true},
    {"NTFS through FUSE: links, and renames that replace", false, false, true},
    {"FAT through FUSE: renames that replace, nothing else", false, false, false},
};

// The steps of a commit: each system call that changes the disk or makes it durable, counted once
// counting starts; the one numbered `stopAt` is never made, the process ends there (as kill -9 ends it).
class Steps {
public:
    explicit Steps(int stopAt) : m_stopAt(stopAt) {}
    void start() { m_counting = true; }
    int count() const { return m_count; }
    void step()
    {
        if (m_counting && ++m_count == m_stopAt)
            ::_exit(99);
    }

private:
    int m_stopAt;
    std::atomic<bool> m_counting{false};
    std::atomic<int> m_count{0};
};

using Hooks = std::vector<std::shared_ptr<void>>;

template <auto Entry>
std::shared_ptr<CallHook<Entry>> hook()
{
    return std::make_shared<CallHook<Entry>>();
}

// The hooks that make the calls of `disk` and count them as steps.
Hooks stepsOn(const Disk &disk, Steps &steps)
{
    using S = SystemCalls;
    auto rename2 = hook<&S::renameat2>();
    rename2->always([&disk, &steps](int from, const char *a, int to, const char *b, unsigned flags) {
        steps.step();
        if (((flags & RENAME_EXCHANGE) && !disk.exchange) || ((flags & RENAME_NOREPLACE) && !disk.noReplace))
            return errno = EINVAL, -1;
        return realSystemCalls.renameat2(from, a, to, b, flags);
    });
    auto link = hook<&S::linkat>();
    link->always([&disk, &steps](int from, const char *a, int to, const char *b, int flags) {
        steps.step();
        if (!disk.links)
            return errno = EPERM, -1;
        return realSystemCalls.linkat(from, a, to, b, flags);
    });
    auto rename = hook<&S::renameat>();
    rename->always([&steps](int from, const char *a, int to, const char *b) {
        steps.step();
        return realSystemCalls.renameat(from, a, to, b);
    });
    auto unlink = hook<&S::unlinkat>();
    unlink->always([&steps](int folder, const char *name, int flags) {
        steps.step();
        return realSystemCalls.unlinkat(folder, name, flags);
    });
    auto open = hook<&S::openat>();
    open->always([&steps](int folder, const char *name, int flags, mode_t mode) {
        if (flags & O_CREAT)
            steps.step();
        return realSystemCalls.openat(folder, name, flags, mode);
    });
    auto write = hook<&S::write>();
    write->always([&steps](int file, const void *bytes, std::size_t count) {
        steps.step();
        return realSystemCalls.write(file, bytes, count);
    });
    auto fsync = hook<&S::fsync>();
    fsync->always([&steps](int file) {
        steps.step();
        return realSystemCalls.fsync(file);
    });
    auto fdatasync = hook<&S::fdatasync>();
    fdatasync->always([&steps](int file) {
        steps.step();
        return realSystemCalls.fdatasync(file);
    });
    auto syncfs = hook<&S::syncfs>();
    syncfs->always([&steps](int file) {
        steps.step();
        return realSystemCalls.syncfs(file);
    });
    return {rename2, link, rename, unlink, open, write, fsync, fdatasync, syncfs};
}

class Recovery : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    fs::path root() const { return fs::path(m_dir.path().toStdString()); }

    QTemporaryDir m_dir;
};

TEST_F(Recovery, AGroupKilledAtAnyStepOfItsCommitIsTakenBackWholeOnEveryDisk)
{
    ::testing::FLAGS_gtest_death_test_style = "fast";
    int serial = 0;
    for (const Disk &disk : Disks) {
        SCOPED_TRACE(disk.name);
        // The steps of a whole commit on this disk.
        int stepCount = 0;
        {
            const fs::path folder = root() / ("count" + std::to_string(serial));
            const Snapshot before = makeScene(folder);
            Steps steps(0);
            const Hooks hooks = stepsOn(disk, steps);
            writeGroup(folder, [&] { steps.start(); });
            stepCount = steps.count();
            EXPECT_EQ(snapshotOf(folder), writtenScene(before));
        }
        ASSERT_GT(stepCount, 8);
        int leftHalfInPlace = 0;
        int keptWhole = 0;   // stopped once every name was given, before the record went
        for (int stop = 1; stop <= stepCount; ++stop) {
            SCOPED_TRACE("stopped at step " + std::to_string(stop) + " of " + std::to_string(stepCount));
            const fs::path folder = root() / ("disk" + std::to_string(serial) + "-" + std::to_string(stop));
            const Snapshot before = makeScene(folder);
            const Snapshot written = writtenScene(before);
            EXPECT_EXIT(
                {
                    Steps steps(stop);
                    const Hooks hooks = stepsOn(disk, steps);
                    writeGroup(folder, [&] { steps.start(); });
                    ::_exit(0);
                },
                ::testing::ExitedWithCode(99), "");
            // The names a reader sees: none of the group's, some of them, or all.
            Snapshot seen = snapshotOf(folder);
            std::erase_if(seen, [](const auto &entry) { return entry.first.rfind(".tsr", 0) == 0; });
            if (seen != before && seen != written)
                ++leftHalfInPlace;

            const FolderRecovery recovery = recoverFolder(OutputFolder(folder.string()));
            EXPECT_EQ(recovery.failed, std::vector<std::string>{});
            const Snapshot after = snapshotOf(folder);
            EXPECT_TRUE(after == before || after == written) << "half in place after recovery";
            if (!recovery.done.empty() && recovery.done.front().rfind("kept a group that a run which ended had put in "
                                                                      "place whole before it could say so (",
                                                                      0) == 0) {
                EXPECT_EQ(after, written);
                ++keptWhole;
            }
            EXPECT_FALSE(hasHiddenFolder(after));
            // Nothing is left for a second recovery to do.
            EXPECT_EQ(recoverFolder(OutputFolder(folder.string())).done, std::vector<std::string>{});
        }
        EXPECT_GT(leftHalfInPlace, 0) << "no step stopped the group half in place";
        EXPECT_GT(keptWhole, 0) << "no step stopped the group whole with its record";
        ++serial;
    }
}

// ---- leftovers and their owners ---------------------------------------------------------------------

TEST_F(Recovery, HiddenFoldersThatNoRunningProcessOwnsAreRemovedAndOwnedOnesKept)
{
    const fs::path folder = root() / "out";
    const Snapshot before = makeScene(folder);
    // Two left by runs that ended, one with files, one empty; and a folder of the user's that only
    // looks like one.
    fs::create_directories(folder / ".tsr0123abcd");
    test::writeText((folder / ".tsr0123abcd" / "0").string(), "a temporary");
    test::writeText((folder / ".tsr0123abcd" / "o1").string(), "a replaced file");
    fs::create_directories(folder / ".tsrzzzzzzzz");
    fs::create_directories(folder / ".tsr-mine");
    // One whose owner is still running: its lock is held.
    fs::create_directories(folder / ".tsrowned000");
    const int owner = ::open((folder / ".tsrowned000").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(owner, 0);
    ASSERT_EQ(::flock(owner, LOCK_EX | LOCK_NB), 0);

    // And a group being written by this process, not yet committed.
    const OutputFolder output(folder.string());
    const AtomicFile target(output, "e.tst", (folder / "e.tst").string());
    FileGroup group(2);
    group.add(target, bytesOf("new e"), Replace::Never);
    ASSERT_EQ(group.hiddenFolderCount(), 1u);

    const FolderRecovery recovery = recoverFolder(output);
    EXPECT_EQ(recovery.failed, std::vector<std::string>{});
    EXPECT_EQ(recovery.done, std::vector<std::string>{"removed 2 hidden folders of temporaries that runs which ended "
                                                      "had left (.tsr0123abcd and .tsrzzzzzzzz: 2 files)"});
    EXPECT_FALSE(fs::exists(folder / ".tsr0123abcd"));
    EXPECT_FALSE(fs::exists(folder / ".tsrzzzzzzzz"));
    EXPECT_TRUE(fs::exists(folder / ".tsr-mine"));
    EXPECT_TRUE(fs::exists(folder / ".tsrowned000"));

    group.commit(AtomicFile::FolderSync::Now);
    EXPECT_EQ(test::fileText((folder / "e.tst").string()), "new e") << "the running group was left alone";
    ::close(owner);
    EXPECT_EQ(recoverFolder(output).done,
              std::vector<std::string>{"removed 1 hidden folder of temporaries that runs which ended had left "
                                       "(.tsrowned000: 0 files)"})
        << "once its owner is gone";
}

TEST_F(Recovery, APartOfARecordMeansThatNothingWasNamed)
{
    const fs::path folder = root() / "out";
    const Snapshot before = makeScene(folder);
    fs::create_directories(folder / ".tsr00000000");
    // A record cut short: the run ended while it was written, before any name was given.
    test::writeText((folder / ".tsr00000000" / "record").string(), "tessaroll group record 1\n0 r 5 123 5 b.tst\n");
    test::writeText((folder / ".tsr00000000" / "0").string(), "new b");
    const FolderRecovery recovery = recoverFolder(OutputFolder(folder.string()));
    EXPECT_EQ(recovery.failed, std::vector<std::string>{});
    EXPECT_EQ(snapshotOf(folder), before) << "b is not touched, the temporaries go";
}

// ---- a take-back that fails ----------------------------------------------------------------------------

TEST_F(Recovery, ATakeBackThatFailsSaysWhatIsLeftAndTheNextRecoveryFinishesIt)
{
    const fs::path folder = root() / "out";
    const Snapshot before = makeScene(folder);
    std::optional<WriteError> failure;
    {
        // c.tst cannot be put in place; then the file system turns read-only: nothing can be taken back.
        using S = SystemCalls;
        std::atomic<bool> readOnly{false};
        auto rename2 = hook<&S::renameat2>();
        rename2->always([&](int from, const char *a, int to, const char *b, unsigned flags) {
            if (std::string(b) == "c.tst")
                readOnly = true;
            if (readOnly)
                return errno = EROFS, -1;
            return realSystemCalls.renameat2(from, a, to, b, flags);
        });
        auto unlink = hook<&S::unlinkat>();
        unlink->always([&](int at, const char *name, int flags) {
            if (readOnly)
                return errno = EROFS, -1;
            return realSystemCalls.unlinkat(at, name, flags);
        });
        try {
            writeGroup(folder);
        } catch (const WriteError &error) {
            failure = error;
        }
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->path(), (folder / "c.tst").string());
    EXPECT_EQ(failure->left(), (std::vector<std::string>{(folder / "a.tst").string(), (folder / "b.tst").string()}));
    EXPECT_EQ(failure->leftReason(), "Read-only file system");
    EXPECT_EQ(fs::path(failure->keptIn()).parent_path(), folder);
    Snapshot seen = snapshotOf(folder);
    EXPECT_EQ(seen.at("a.tst"), "new a");
    EXPECT_EQ(seen.at("b.tst"), "new b");
    EXPECT_EQ(seen.at("d.tst"), "old d");

    // Still read-only: the recovery says what it cannot do, and keeps what it needs.
    {
        auto rename = hook<&SystemCalls::renameat>();
        rename->failAll(EROFS);
        auto unlink = hook<&SystemCalls::unlinkat>();
        unlink->failAll(EROFS);
        const FolderRecovery stuck = recoverFolder(OutputFolder(folder.string()));
        ASSERT_EQ(stuck.failed.size(), 1u);
        EXPECT_EQ(stuck.failed.front(), "cannot take back a.tst and b.tst of a group that a run which ended had left "
                                        "half in place (Read-only file system); what takes them back stays in "
                                        + fs::path(failure->keptIn()).filename().string()
                                        + " for the next run into the folder");
    }
    const FolderRecovery recovery = recoverFolder(OutputFolder(folder.string()));
    EXPECT_EQ(recovery.failed, std::vector<std::string>{});
    EXPECT_EQ(recovery.done.front(), "took back 1 file of a group that a run which ended had left half in place "
                                     "(a.tst), and put back the 1 file they had replaced");
    EXPECT_EQ(snapshotOf(folder), before);
}

// ---- waiting for another run's lock ------------------------------------------------------------------

TEST_F(Recovery, AGroupWaitingForAnotherRunsLockSaysSoAndGivesUpAtTheLimit)
{
    const fs::path folder = root() / "out";
    const Snapshot before = makeScene(folder);
    const int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);

    std::vector<std::string> said;
    LockWaits waits(std::chrono::milliseconds(1500), [&](const std::string &line) { said.push_back(line); });
    const auto write = [&] {
        const OutputFolder output(folder.string());
        std::vector<std::unique_ptr<AtomicFile>> targets;
        for (const File &file : TheGroup)
            targets.push_back(std::make_unique<AtomicFile>(output, file.name, (folder / file.name).string()));
        FileGroup group(TheGroup.size());
        group.setLockWaits(&waits);
        for (std::size_t i = 0; i < TheGroup.size(); ++i)
            group.add(*targets[i], bytesOf(TheGroup[i].bytes), Replace::Existing);
        try {
            group.commit(AtomicFile::FolderSync::Now);
        } catch (const WriteError &error) {
            return std::string(error.what()) + " (" + error.reason() + ")";
        }
        return std::string();
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(write(), "Cannot put file " + folder.string() + "/ in place (another run was still writing into it "
                                                              "after 1.5 s)");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(said, std::vector<std::string>{"waiting for another run writing into " + folder.string() + "/"});
    EXPECT_EQ(snapshotOf(folder), before);
    // The next group into the folder gives up at once.
    const auto again = std::chrono::steady_clock::now();
    EXPECT_NE(write(), "");
    EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(1000));
    EXPECT_EQ(said.size(), 1u);

    // Without a limit it waits as long as the other holds the lock, and says so once.
    said.clear();
    LockWaits patient(std::nullopt, [&](const std::string &line) { said.push_back(line); });
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        ::flock(other, LOCK_UN);
    });
    {
        const OutputFolder output(folder.string());
        const AtomicFile a(output, "a.tst", (folder / "a.tst").string());
        const AtomicFile c(output, "c.tst", (folder / "c.tst").string());
        FileGroup group(2);
        group.setLockWaits(&patient);
        group.add(a, bytesOf("new a"), Replace::Never);
        group.add(c, bytesOf("new c"), Replace::Never);
        group.commit(AtomicFile::FolderSync::Now);
    }
    release.join();
    EXPECT_EQ(said, std::vector<std::string>{"waiting for another run writing into " + folder.string() + "/"});
    EXPECT_EQ(test::fileText((folder / "c.tst").string()), "new c");
    ::close(other);
}

TEST_F(Recovery, GroupsOfOneProcessWaitForEachOtherWithoutAWord)
{
    const fs::path folder = root() / "out";
    makeScene(folder);
    std::vector<std::string> said;
    LockWaits waits(std::chrono::milliseconds(300), [&](const std::string &line) { said.push_back(line); });
    // The first group takes a second and a half over its first name, holding the folder.
    std::atomic<bool> holding{false};
    auto rename = hook<&SystemCalls::renameat2>();
    rename->before(1, [&] {
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    });
    const auto writeTwo = [&](const std::string &first, const std::string &second) {
        const OutputFolder output(folder.string());
        const AtomicFile one(output, first, (folder / first).string());
        const AtomicFile two(output, second, (folder / second).string());
        FileGroup group(2);
        group.setLockWaits(&waits);
        group.add(one, bytesOf("one"), Replace::Never);
        group.add(two, bytesOf("two"), Replace::Never);
        group.commit(AtomicFile::FolderSync::Now);
    };
    std::thread slow([&] { writeTwo("e.tst", "f.tst"); });
    for (int wait = 0; wait < 5000 && !holding; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_NO_THROW(writeTwo("g.tst", "h.tst")) << "its wait for the other group is not another run's";
    slow.join();
    EXPECT_EQ(said, std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(folder / "h.tst"));
}

TEST_F(Recovery, ALockTheSystemRefusesIsSaidOnceAndTheFilesAreWritten)
{
    const fs::path folder = root() / "out";
    makeScene(folder);
    std::vector<std::string> said;
    LockWaits waits(std::nullopt, [&](const std::string &line) { said.push_back(line); });
    struct stat outFolder {};
    ASSERT_EQ(::stat(folder.c_str(), &outFolder), 0);
    // The folder's lock is refused; the hidden folders' are taken.
    auto lock = hook<&SystemCalls::flock>();
    lock->always([&outFolder](int descriptor, int operation) {
        struct stat status {};
        ::fstat(descriptor, &status);
        return status.st_ino == outFolder.st_ino ? (errno = ENOLCK, -1) : realSystemCalls.flock(descriptor, operation);
    });
    for (const char *name : {"a.tst", "c.tst"}) {
        const OutputFolder output(folder.string());
        const AtomicFile one(output, name, (folder / name).string());
        const AtomicFile two(output, std::string("2") + name, (folder / ("2" + std::string(name))).string());
        FileGroup group(2);
        group.setLockWaits(&waits);
        group.add(one, bytesOf("x"), Replace::Never);
        group.add(two, bytesOf("y"), Replace::Never);
        group.commit(AtomicFile::FolderSync::Now);
    }
    EXPECT_EQ(said, std::vector<std::string>{folder.string() + "/: cannot lock the folder (No locks available): its "
                                                                "files are put in place without the lock that keeps "
                                                                "another run's from mixing with them"});
    EXPECT_TRUE(fs::exists(folder / "2c.tst"));
}

} // namespace
} // namespace tessaroll
