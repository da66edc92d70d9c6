// What a run that ended in the middle leaves, and how the next run into the folder cleans it up
// (leftover_groups.h): a group killed at any step of its commit, on each kind of disk, is taken back
// whole, or kept when every name was given, and so is each group of a batch killed at any step;
// records of both formats are read; hidden folders that no running process owns are removed, and
// those of running ones kept; a take-back that fails says what is left, and the next recovery
// finishes it. Killing is simulated
// in-process: a child process (a death test) stops at one system call of the commit without any of
// its own cleanup, as kill -9 would stop it, and the parent then recovers the folder.
#include "platform/files/atomic_file.h"
#include "platform/files/file_group.h"
#include "platform/files/leftover_groups.h"
#include "platform/files/lock_waits.h"
#include "platform/files/recovery_record.h"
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
#include <sstream>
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

// ---- a batch of groups ---------------------------------------------------------------------------------

// Three groups of two files into one folder: g<k>-a.tst is new, g<k>-b.tst replaces the file there.
constexpr int BatchGroups = 3;

std::string batchName(int group, char file)
{
    return "g" + std::to_string(group) + "-" + file + ".tst";
}

std::string batchBytes(int group, char file)
{
    return std::string("new ") + file + std::to_string(group);
}

Snapshot makeBatchScene(const fs::path &folder)
{
    fs::create_directories(folder);
    for (int group = 0; group < BatchGroups; ++group)
        test::writeText((folder / batchName(group, 'b')).string(), "old b" + std::to_string(group));
    return snapshotOf(folder);
}

// Whether each group is wholly as before or wholly written in `after`, and how many are written.
struct GroupsSeen {
    bool eachWholeOrNothing = true;
    int written = 0;
};

GroupsSeen groupsIn(const Snapshot &after, const Snapshot &before)
{
    GroupsSeen seen;
    for (int group = 0; group < BatchGroups; ++group) {
        const auto a = after.find(batchName(group, 'a'));
        const auto b = after.find(batchName(group, 'b'));
        const bool isNew = a != after.end() && a->second == batchBytes(group, 'a') && b != after.end()
                           && b->second == batchBytes(group, 'b');
        const bool isOld = a == after.end() && b != after.end() && b->second == before.at(batchName(group, 'b'));
        seen.eachWholeOrNothing = seen.eachWholeOrNothing && (isNew || isOld);
        seen.written += isNew ? 1 : 0;
    }
    return seen;
}

// Writes the groups as the converter writes a batch of pictures: every file added, all made durable
// at once, each group put in place in turn under one take of the folder's lock, the folder synced,
// then the groups go. `atCommit` runs once every file is added; `batchFolders` is given the hidden
// folders the groups share.
void writeBatch(const fs::path &folder, const std::function<void()> &atCommit = {},
                std::size_t *batchFolders = nullptr)
{
    const OutputFolder output(folder.string());
    std::vector<std::unique_ptr<AtomicFile>> targets;
    GroupBatch batch;
    std::vector<std::unique_ptr<FileGroup>> groups;
    std::vector<FileGroup *> all;
    for (int group = 0; group < BatchGroups; ++group) {
        groups.push_back(std::make_unique<FileGroup>(2, batch));
        all.push_back(groups.back().get());
        for (const char file : {'a', 'b'}) {
            targets.push_back(std::make_unique<AtomicFile>(output, batchName(group, file),
                                                           (folder / batchName(group, file)).string()));
            groups.back()->add(*targets.back(), bytesOf(batchBytes(group, file)), Replace::Existing);
        }
    }
    if (batchFolders)
        *batchFolders = batch.hiddenFolderCount();
    if (atCommit)
        atCommit();
    FileGroup::makeDurable(all);
    for (const std::unique_ptr<FileGroup> &group : groups)
        group->commit(AtomicFile::FolderSync::ByCaller);
    batch.release();
    output.sync();
    groups.clear();
}

TEST_F(Recovery, EachGroupOfABatchKilledAtAnyStepIsWholeOrTakenBackOnEveryDisk)
{
    ::testing::FLAGS_gtest_death_test_style = "fast";
    int serial = 0;
    for (const Disk &disk : Disks) {
        SCOPED_TRACE(disk.name);
        int stepCount = 0;
        {
            const fs::path folder = root() / ("batch-count" + std::to_string(serial));
            const Snapshot before = makeBatchScene(folder);
            Steps steps(0);
            const Hooks hooks = stepsOn(disk, steps);
            std::size_t hiddenFolders = 0;
            writeBatch(folder, [&] { steps.start(); }, &hiddenFolders);
            stepCount = steps.count();
            EXPECT_EQ(hiddenFolders, 1u) << "the groups share one hidden folder";
            EXPECT_EQ(groupsIn(snapshotOf(folder), before).written, BatchGroups);
            EXPECT_FALSE(hasHiddenFolder(snapshotOf(folder)));
        }
        ASSERT_GT(stepCount, 3 * BatchGroups);
        int someWritten = 0;   // stopped with some groups in place and others not
        for (int stop = 1; stop <= stepCount; ++stop) {
            SCOPED_TRACE("stopped at step " + std::to_string(stop) + " of " + std::to_string(stepCount));
            const fs::path folder = root() / ("batch" + std::to_string(serial) + "-" + std::to_string(stop));
            const Snapshot before = makeBatchScene(folder);
            EXPECT_EXIT(
                {
                    Steps steps(stop);
                    const Hooks hooks = stepsOn(disk, steps);
                    writeBatch(folder, [&] { steps.start(); });
                    ::_exit(0);
                },
                ::testing::ExitedWithCode(99), "");
            const FolderRecovery recovery = recoverFolder(OutputFolder(folder.string()));
            EXPECT_EQ(recovery.failed, std::vector<std::string>{});
            const Snapshot after = snapshotOf(folder);
            const GroupsSeen seen = groupsIn(after, before);
            EXPECT_TRUE(seen.eachWholeOrNothing) << "a group half in place after recovery";
            if (seen.written > 0 && seen.written < BatchGroups)
                ++someWritten;
            EXPECT_FALSE(hasHiddenFolder(after));
            EXPECT_EQ(recoverFolder(OutputFolder(folder.string())).done, std::vector<std::string>{});
        }
        EXPECT_GT(someWritten, 0) << "no step stopped the batch between its groups";
        ++serial;
    }
}

// The lines of a record as the format gives them: a heading, "group <count>" before the lines of each
// group, one line a file "<index> <n|r> <size> <hash> <length of the name> <name>", then "end <count
// of groups>".
struct RecordLine {
    std::string name;
    bool replacing;
    std::uint64_t size;
    std::uint64_t hash;
};

std::vector<std::vector<RecordLine>> readRecordText(const std::string &text)
{
    std::vector<std::vector<RecordLine>> groups;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != "tessaroll group record 2")
        return {};
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "group") {
            groups.emplace_back();
            continue;
        }
        if (first == "end") {
            std::size_t count = 0;
            words >> count;
            return count == groups.size() ? groups : std::vector<std::vector<RecordLine>>{};
        }
        RecordLine entry;
        std::string kind;
        std::size_t length = 0;
        words >> kind >> entry.size >> entry.hash >> length;
        words.get();
        entry.name.resize(length);
        words.read(entry.name.data(), std::streamsize(length));
        entry.replacing = kind == "r";
        if (groups.empty())
            return {};
        groups.back().push_back(entry);
    }
    return {};
}

TEST_F(Recovery, ABatchsRecordNamesEveryGroupBeforeAnyNameIsGiven)
{
    const fs::path folder = root() / "out";
    makeBatchScene(folder);
    std::string record;
    auto rename = hook<&SystemCalls::renameat2>();
    rename->before(1, [&] {
        for (const auto &[name, content] : snapshotOf(folder)) {
            if (name.rfind(".tsr", 0) == 0 && name.ends_with("/record"))
                record = content;
        }
    });
    writeBatch(folder);
    const std::vector<std::vector<RecordLine>> groups = readRecordText(record);
    ASSERT_EQ(groups.size(), std::size_t(BatchGroups)) << record;
    for (int group = 0; group < BatchGroups; ++group) {
        ASSERT_EQ(groups[group].size(), 2u);
        for (int file = 0; file < 2; ++file) {
            const RecordLine &line = groups[group][file];
            const std::string bytes = batchBytes(group, "ab"[file]);
            EXPECT_EQ(line.name, batchName(group, "ab"[file]));
            EXPECT_EQ(line.replacing, file == 1);
            EXPECT_EQ(line.size, bytes.size());
            EXPECT_EQ(line.hash, recovery_record::hashOf(bytesOf(bytes)));
        }
    }
}

TEST_F(Recovery, RecordsAreHashedWithXxh64)
{
    std::string long1027;
    for (int round = 0; round < 4; ++round) {
        for (int byte = 0; byte < 256; ++byte)
            long1027 += char(byte);
    }
    long1027 += "xyz";
    const struct {
        std::string bytes;
        std::uint64_t hash;
    } cases[] = {
        {"", 0xef46db3751d8e999ull},
        {"a", 0xd24ec4f1a98c6e5bull},
        {"abc", 0x44bc2cf5ad770999ull},
        // Stripes of 32 bytes, then 8, 4 and single bytes.
        {"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 0x7639d419de614eedull},
        {long1027, 0xe146cb31b65bc21aull},
    };
    for (const auto &c : cases)
        EXPECT_EQ(recovery_record::hashOf(bytesOf(c.bytes)), c.hash) << c.bytes.size() << " bytes";
}

// The 64-bit FNV-1a hash, by which records of the first format know their files.
std::uint64_t fnv1a(const std::string &bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string recordLine(int index, bool replacing, const std::string &name, const std::string &bytes,
                       std::uint64_t hash)
{
    return std::to_string(index) + (replacing ? " r " : " n ") + std::to_string(bytes.size()) + " "
           + std::to_string(hash) + " " + std::to_string(name.size()) + " " + name + "\n";
}

// Records left on disks by runs of either format, as the format gives them: each group that was half
// in place is taken back, each whole one kept.
TEST_F(Recovery, RecordsOfEitherFormatLeftByARunThatEndedAreRecovered)
{
    const auto xxh64 = [](const std::string &bytes) { return recovery_record::hashOf(bytesOf(bytes)); };
    struct Case {
        const char *what;
        std::string record;
        // The names given before the run ended, with their bytes; what the group's files in the hidden
        // folder are (entry "0", "1"...).
        std::vector<File> named;
        std::vector<File> hidden;
        std::vector<std::string> done;
        Snapshot expected;
    };
    const Case cases[] = {
        {"the first format, a group half in place",
         "tessaroll group record 1\n" + recordLine(0, false, "a.tst", "new a", fnv1a("new a"))
             + recordLine(1, true, "b.tst", "new b", fnv1a("new b")) + "end 2\n",
         {{"a.tst", "new a"}},
         {{"1", "new b"}},
         {"took back 1 file of a group that a run which ended had left half in place (a.tst)"},
         {{"b.tst", "old b"}, {"d.tst", "old d"}, {"kept.txt", "not in the group"}}},
        {"the first format, a group whole in place",
         "tessaroll group record 1\n" + recordLine(0, false, "a.tst", "new a", fnv1a("new a")) + "end 1\n",
         {{"a.tst", "new a"}},
         {},
         {"kept a group that a run which ended had put in place whole before it could say so (a.tst)"},
         {{"a.tst", "new a"}, {"b.tst", "old b"}, {"d.tst", "old d"}, {"kept.txt", "not in the group"}}},
        {"the second format, a group whole, one half in place and one not begun",
         "tessaroll group record 2\ngroup 1\n" + recordLine(0, false, "a.tst", "new a", xxh64("new a")) + "group 2\n"
             + recordLine(1, false, "c.tst", "new c", xxh64("new c"))
             + recordLine(2, true, "d.tst", "new d", xxh64("new d")) + "group 1\n"
             + recordLine(3, true, "b.tst", "new b", xxh64("new b")) + "end 3\n",
         {{"a.tst", "new a"}, {"c.tst", "new c"}},
         {{"2", "new d"}, {"3", "new b"}},
         {"took back 1 file of a group that a run which ended had left half in place (c.tst)",
          "kept a group that a run which ended had put in place whole before it could say so (a.tst)"},
         {{"a.tst", "new a"}, {"b.tst", "old b"}, {"d.tst", "old d"}, {"kept.txt", "not in the group"}}},
    };
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = root() / ("out" + std::to_string(serial++));
        makeScene(folder);
        const fs::path hidden = folder / ".tsr00000000";
        fs::create_directories(hidden);
        test::writeText((hidden / "record").string(), c.record);
        for (const File &file : c.named)
            test::writeText((folder / file.name).string(), file.bytes);
        for (const File &file : c.hidden)
            test::writeText((hidden / file.name).string(), file.bytes);
        const FolderRecovery recovery = recoverFolder(OutputFolder(folder.string()));
        EXPECT_EQ(recovery.failed, std::vector<std::string>{});
        std::vector<std::string> done = c.done;
        done.push_back("removed 1 hidden folder of temporaries that runs which ended had left (.tsr00000000: "
                       + std::to_string(c.hidden.size() + 1) + (c.hidden.empty() ? " file)" : " files)"));
        EXPECT_EQ(recovery.done, done);
        EXPECT_EQ(snapshotOf(folder), c.expected);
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
