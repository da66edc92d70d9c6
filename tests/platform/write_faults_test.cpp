// Writing a group of files (FileGroup) and a single file (AtomicFile) with the system calls failing
// in-process, through the file layer's system-call table: each step that can fail, a full disk, a
// lock held on the folder, a signal. After a failure nothing of the group is named, every replaced
// file is as it was, and no temporary is left.
#include "platform/files/atomic_file.h"
#include "platform/files/file_group.h"
#include "platform/files/leftover_groups.h"
#include "platform/files/unfinished_files.h"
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
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tessaroll {
namespace {

namespace fs = std::filesystem;
using test::CallHook;

// ---- what a write leaves ---------------------------------------------------------------------------

// Every entry under a folder, hidden ones too: a file as its permissions and bytes, a folder as "/".
using Snapshot = std::map<std::string, std::string>;

// Two snapshots compared with == differ when a file's bytes or permissions changed, or when a
// temporary was left anywhere below the folder. That comparison is what the "as it was" checks
// rest on.
Snapshot snapshotOf(const fs::path &folder)
{
    Snapshot entries;
    for (const auto &entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        struct stat status {};
        ::lstat(entry.path().c_str(), &status);
        // Four octal digits, a space and the terminator take six of the eight bytes.
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o ", unsigned(status.st_mode & 07777));
        // b.tst of a new Scene becomes "0640 old b". A folder's own permissions are left out, so a
        // change of them goes unnoticed.
        entries[name] = S_ISDIR(status.st_mode) ? "/" : mode + test::fileText(entry.path().string());
    }
    return entries;
}

// The names a reader of the folder sees (`entries`, or the folder as it is now), without the hidden
// folders of temporaries.
std::set<std::string> visibleNames(const fs::path &folder, const Snapshot &entries = {})
{
    std::set<std::string> names;
    // An empty `entries` means "read the folder now", so an empty snapshot cannot be passed as
    // such. A Scene's snapshots hold at least b.tst and kept.txt.
    for (const auto &[name, content] : entries.empty() ? snapshotOf(folder) : entries) {
        // rfind from position 0 is a prefix test. Names are relative to the folder, so what lies
        // inside a hidden folder begins with .tsr as well and is skipped along with it.
        if (name.rfind(".tsr", 0) != 0)
            names.insert(name);
    }
    return names;
}

// The descriptors this process has open.
std::size_t openDescriptors()
{
    std::size_t count = 0;
    // The iterator's own descriptor is counted too. It adds one to each count, so the difference
    // between two counts is right while the absolute number is not.
    for (auto it = fs::directory_iterator("/proc/self/fd"); it != fs::directory_iterator(); ++it)
        ++count;
    return count;
}

// The span only points into `text`, which has to outlive every use of it; a temporary string would
// leave it dangling after the full expression.
std::span<const std::uint8_t> bytesOf(const std::string &text)
{
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

// The name is relative to the scene's folder, and Scene::path turns it into the full path that
// errors are compared with.
struct File {
    std::string name;
    std::string bytes;
};

// a.tst and c.tst are new, b.tst replaces the file there; they go in place in that order.
const std::vector<File> TheGroup{{"a.tst", "new a"}, {"b.tst", "new b"}, {"c.tst", "new c"}};

// The parts of a caught exception, copied out so that a case can check them once the handler is
// left and the hooks are gone.
struct Failure {
    std::string message;
    std::string reason;
    std::optional<WriteStep> step;   // none for a PlatformError that is no WriteError
    std::string path;
    // The hidden folder that still holds files when the group could not be taken back whole; empty
    // when nothing had to be kept.
    std::string keptIn;
    // Full paths of the targets that could not be returned to their earlier state, with the cause
    // in leftReason.
    std::vector<std::string> left;
    std::string leftReason;
};

// The hooks a case sets, alive while its files are written.
using Hooks = std::vector<std::shared_ptr<void>>;
using Arrange = std::function<Hooks()>;

// A folder of the test's own, holding b.tst ("old b", 0640) and kept.txt, which no write touches.
class Scene {
public:
    // The folder has to exist before the OutputFolder is made, hence the work in the body. The
    // chmod after the write makes b.tst 0640 whatever the umask is, so that a lost permission
    // shows up in the snapshots.
    explicit Scene(fs::path folder) : m_path(std::move(folder))
    {
        fs::create_directories(m_path);
        test::writeText(path("b.tst"), "old b");
        ::chmod(path("b.tst").c_str(), 0640);
        test::writeText(path("kept.txt"), "not in the group");
        // Made once with the scene, so whatever it keeps open is already there when
        // failureLeavingNoTrace first counts the descriptors.
        m_folder = std::make_unique<OutputFolder>(m_path.string());
    }

    std::string path(const std::string &name) const { return (m_path / name).string(); }
    const fs::path &folder() const { return m_path; }
    Snapshot snapshot() const { return snapshotOf(m_path); }
    // What the folder holds once `files` are in place.
    Snapshot written(const std::vector<File> &files) const
    {
        // Starts from the folder as it is at the call, so for a whole expected snapshot call this
        // before the write. Afterwards only the entries of `files` themselves can be relied on, as
        // some tests do with at().
        Snapshot expected = snapshot();
        // b.tst keeps the 0640 of the file it replaces, giving "0640 new b"; other names get the
        // permissions of a new file.
        for (const File &file : files)
            expected[file.name] = (file.name == "b.tst" ? "0640 " : modeOfNew()) + file.bytes;
        return expected;
    }

    // Writes `files` as one group of `expected`, the hooks of `arrange` set once the targets are looked
    // at; the failure, when there is one.
    std::optional<Failure> writeGroup(const std::vector<File> &files, const Arrange &arrange,
                                      Replace replace = Replace::Existing, std::size_t expected = 3) const
    {
        // Declared before the hooks and the group, so the targets outlive both. The unique_ptr
        // keeps each AtomicFile at one address while the vector grows.
        std::vector<std::unique_ptr<AtomicFile>> targets;
        for (const File &file : files)
            targets.push_back(std::make_unique<AtomicFile>(*m_folder, file.name, path(file.name)));
        // From here on system calls are counted. What the AtomicFile constructors called is not,
        // so a case's "second write" means the second one of the group itself.
        const Hooks hooks = arrange ? arrange() : Hooks{};
        try {
            // The group lives inside the try and is destroyed before a handler runs, while the
            // hooks are still set. The calls of its destructor therefore go through the hooks too,
            // and a hook with `onward` also hits them.
            FileGroup group(expected);
            for (std::size_t i = 0; i < files.size(); ++i)
                group.add(*targets[i], bytesOf(files[i].bytes), replace);
            group.commit(AtomicFile::FolderSync::Now);
        } catch (const WriteError &error) {
            // This handler has to stand before the one for PlatformError, which catches a
            // WriteError as well and would lose the step, the path and what was left.
            return Failure{error.what(), error.reason(), error.step(), error.path(), error.keptIn(), error.left(),
                           error.leftReason()};
        } catch (const PlatformError &error) {
            return Failure{error.what(), error.reason(), std::nullopt, "", "", {}, ""};
        }
        return std::nullopt;
    }

    // Writes one file through AtomicFile, the hooks set once it is looked at.
    std::optional<Failure> writeOne(const File &file, const Arrange &arrange) const
    {
        // Built from the full path, without the scene's OutputFolder, and before the hooks, so
        // that the calls of its constructor are not counted.
        AtomicFile target(path(file.name));
        const Hooks hooks = arrange ? arrange() : Hooks{};
        try {
            target.write(bytesOf(file.bytes), Replace::Existing);
        } catch (const PlatformError &error) {
            // The step and path stay empty here even if the error carries them; the cases for one
            // file compare message and reason alone.
            return Failure{error.what(), error.reason(), std::nullopt, "", "", {}, ""};
        }
        return std::nullopt;
    }

private:
    // A new file's permissions: 0666 less the umask.
    static std::string modeOfNew()
    {
        // The umask can only be read by setting it, so it is 0 for a moment and then put back. It
        // belongs to the whole process: call this while no other thread creates files.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        char mode[8];
        // With a umask of 022 this is 0666 & ~022 = 0644, written as "0644 " to match the prefix
        // snapshotOf gives.
        std::snprintf(mode, sizeof mode, "%04o ", unsigned(0666 & ~mask));
        return mode;
    }

    fs::path m_path;
    // A pointer because the OutputFolder can only be made once the constructor body has created
    // the folder.
    std::unique_ptr<OutputFolder> m_folder;
};

// Runs `write` in `scene` and expects it to leave the folder, and the descriptors this process has
// open, as they were; what it failed with.
std::optional<Failure> failureLeavingNoTrace(const Scene &scene, const std::function<std::optional<Failure>()> &write)
{
    // Both are taken before `write` sets its hooks and again after it has dropped them, so the
    // comparison itself runs on the real system calls.
    const Snapshot before = scene.snapshot();
    const std::size_t descriptors = openDescriptors();
    std::optional<Failure> failure = write();
    EXPECT_EQ(scene.snapshot(), before);
    EXPECT_EQ(openDescriptors(), descriptors);
    return failure;
}

// ---- hooks the cases set ---------------------------------------------------------------------------

template <auto Entry>
std::shared_ptr<CallHook<Entry>> hook()
{
    // The shared_ptr converts to the shared_ptr<void> of Hooks and still destroys the right type,
    // which restores the table entry. A case can hold one hook for each entry: noExchange and
    // noNoReplace together would abort, since both take renameat2.
    return std::make_shared<CallHook<Entry>>();
}

// Without a filter each call of the entry counts, whichever file it is for, so `nth` depends on
// the order in which the group makes its calls.
template <auto Entry>
std::shared_ptr<CallHook<Entry>> failing(int nth, int error)
{
    auto made = hook<Entry>();
    made->fail(nth, error);
    return made;
}

// O_TMPFILE includes the O_DIRECTORY bit, so the whole mask is compared; a plain test for a
// non-zero result would also match every open of a folder.
bool isUnnamed(int, const char *, int flags, mode_t) { return (flags & O_TMPFILE) == O_TMPFILE; }
bool creates(int, const char *, int flags, mode_t) { return (flags & O_CREAT) != 0; }
bool opensHiddenFolder(int, const char *path, int flags, mode_t)
{
    // Matches by the name as passed to openat, relative to the output folder. A full path would
    // not begin with .tsr.
    return (flags & O_DIRECTORY) && std::string(path).rfind(".tsr", 0) == 0;
}
bool reopensForSync(int, const char *, int flags, mode_t)
{
    // O_RDONLY is 0 and cannot be tested as a bit, hence the mask. Opens of folders, O_PATH opens
    // and creating opens can have the same access mode, so they are excluded by their flags.
    return (flags & O_ACCMODE) == O_RDONLY && !(flags & (O_DIRECTORY | O_PATH | O_CREAT));
}
bool exchanges(int, const char *, int, const char *, unsigned flags) { return flags & RENAME_EXCHANGE; }
bool noReplace(int, const char *, int, const char *, unsigned flags) { return flags & RENAME_NOREPLACE; }

// The file system has no O_TMPFILE: every temporary is staged in a hidden folder.
std::shared_ptr<void> noUnnamedFiles()
{
    // EOPNOTSUPP is the answer of a file system without unnamed files and leads to the hidden
    // folder; another error, such as the EROFS used for a single file below, ends the write.
    // Ordinary opens pass, so the hidden folder itself still works.
    auto made = hook<&SystemCalls::openat>();
    made->only(isUnnamed).failAll(EOPNOTSUPP);
    return made;
}

// The file system cannot be synced at once (syncfs), where it is tried.
std::shared_ptr<void> fileSystemSyncsFailing(int error)
{
    // With syncfs failing the group syncs its files one by one, so a case that fails a certain
    // fdatasync of a group sets this hook as well.
    auto made = hook<&SystemCalls::syncfs>();
    made->failAll(error);
    return made;
}

// The `nth` exchange (RENAME_EXCHANGE) fails, and with `onward` every later one.
std::shared_ptr<void> exchangeFailing(int nth, int error, bool onward = false)
{
    // Renames without the exchange flag are neither counted nor failed, so new files still go in
    // place normally.
    auto made = hook<&SystemCalls::renameat2>();
    made->only(exchanges).fail(nth, error, onward);
    return made;
}

// The file system has no RENAME_EXCHANGE.
std::shared_ptr<void> noExchange() { return exchangeFailing(1, EINVAL, true); }

// The file system has no RENAME_NOREPLACE.
std::shared_ptr<void> noNoReplace()
{
    // EINVAL is what renameat2 answers for a flag the file system does not support. Exchanges pass
    // untouched, so b.tst is still replaced in the usual way.
    auto made = hook<&SystemCalls::renameat2>();
    made->only(noReplace).failAll(EINVAL);
    return made;
}

using OpenFilter = std::function<bool(int, const char *, int, mode_t)>;

// The `nth` of the opens of a group's hidden folder (where a group of several files has its
// temporaries) that `which` lets through fails.
std::shared_ptr<void> stagedOpenFailing(OpenFilter which, int nth, int error)
{
    auto made = hook<&SystemCalls::openat>();
    made->only(std::move(which)).fail(nth, error);
    return made;
}

// The name is captured by value because the filter is called long after this function has
// returned. It is compared with the name as passed to linkat, so it is given without the folder.
std::function<bool(int, const char *, int, const char *, int)> linkingTo(std::string name)
{
    return [name](int, const char *, int, const char *to, int) { return name == to; };
}

// The first link to `name` fails.
std::shared_ptr<void> linkFailing(std::string name, int error)
{
    auto made = hook<&SystemCalls::linkat>();
    made->only(linkingTo(std::move(name))).fail(1, error);
    return made;
}

// The flags are ignored, so an exchange with `name` as its second name counts just as a plain or
// no-replace rename does.
std::function<bool(int, const char *, int, const char *, unsigned)> renamingTo(std::string name)
{
    return [name](int, const char *, int, const char *to, unsigned) { return name == to; };
}

// The first rename (with or without a flag) to `name` fails.
std::shared_ptr<void> renameFailing(std::string name, int error)
{
    auto made = hook<&SystemCalls::renameat2>();
    made->only(renamingTo(std::move(name))).fail(1, error);
    return made;
}

// The file system has neither RENAME_NOREPLACE nor links, as FAT through FUSE.
std::shared_ptr<void> noLinks()
{
    // EPERM is the answer of linkat on a file system without hard links. This hook covers the
    // links alone; a case adds noNoReplace for the renames.
    auto made = hook<&SystemCalls::linkat>();
    made->failAll(EPERM);
    return made;
}

bool createsExclusively(std::string name, const char *path, int flags)
{
    // Both flags have to be set: the mask is compared as a whole, so an open with O_CREAT alone
    // does not match.
    return name == path && (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
}

// The group's recovery record, by its first bytes.
bool isTheRecord(int file)
{
    // The ninth byte stays zero and ends the string. The group's files do not match: "new a" has
    // five bytes, so pread does not return 8. pread is called directly, so it changes neither the
    // file's position nor a hook's count.
    char start[9] = {};
    return ::pread(file, start, 8, 0) == 8 && std::string(start) == "tessarol";
}

// A write of one of the group's files, not of its record.
bool writesAFile(int, const void *bytes, std::size_t count)
{
    // The bytes are not zero-terminated, so the view is bounded by `count`. The record is
    // recognised by how it begins, which supposes that its first write starts with this text.
    return std::string_view(static_cast<const char *>(bytes), count).rfind("tessaroll group record", 0) != 0;
}

// The folder's lock, which a group without a lock wait takes blocking; a hidden folder's is tried.
bool locksTheFolder(int, int operation) { return operation == LOCK_EX; }

// The first look at `name` in a folder fails.
std::shared_ptr<void> lookFailing(std::string name, int error)
{
    // The filter holds `name` by value, since it runs after this function has returned. Looks at
    // other names pass uncounted.
    auto made = hook<&SystemCalls::fstatat>();
    made->only([name](int, const char *path, struct stat *, int) { return name == path; }).fail(1, error);
    return made;
}

// ---- a failing step leaves the folder as it was ------------------------------------------------------

class WriteFaults : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    fs::path root() const { return fs::path(m_dir.path().toStdString()); }

    // A new directory for each test, removed with the fixture. Tests with several cases make a
    // Scene in a subfolder for each.
    QTemporaryDir m_dir;
};

// One way to make a step fail, and what the WriteError has to say about it. `file` is a name in
// the scene, later compared as a full path.
struct StepCase {
    const char *what;
    Arrange arrange;
    WriteStep step;
    const char *file;     // the file the error names
    const char *reason;
};

// Each case writes the same three files with one call failing, and checks two things: that folder
// and open descriptors are unchanged, and that the error names the right step, file and reason.
TEST_F(WriteFaults, EachFailingStepOfAGroupLeavesTheFolderAsItWas)
{
    using S = SystemCalls;
    // The numbers follow the order of the group's calls. Writes 1 to 3 are those of a, b and c,
    // and write 4 is the record's; fdatasync runs in the same order. A change of that order in
    // FileGroup moves the failures to other files, and these cases have to follow.
    const std::vector<StepCase> cases{
        {"the recovery record cannot be made",
         [] {
             // Picked by name, because the temporaries are opened through the same entry. The
             // record belongs to no single file, so its errors are expected under the group's
             // first one, a.tst.
             auto open = hook<&S::openat>();
             open->only([](int, const char *path, int flags, mode_t) { return createsExclusively("record", path, flags); })
                 .fail(1, ENOSPC);
             return Hooks{open};
         },
         WriteStep::Write, "a.tst", "No space left on device"},
        {"the recovery record cannot be written",
         [] {
             // The three files' writes come first.
             return Hooks{failing<&S::write>(4, EIO)};
         },
         WriteStep::Write, "a.tst", "Input/output error"},
        {"the recovery record cannot be synced",
         [] { return Hooks{fileSystemSyncsFailing(EIO), failing<&S::fdatasync>(4, EIO)}; },
         WriteStep::Sync, "a.tst", "Input/output error"},
        {"the hidden folder cannot be synced with the record's name",
         [] { return Hooks{fileSystemSyncsFailing(EIO), failing<&S::fsync>(1, EIO)}; },
         WriteStep::Sync, "a.tst", "Input/output error"},
        {"the hidden folder cannot be made",
         [] { return Hooks{noUnnamedFiles(), failing<&S::mkdirat>(1, ENOSPC)}; },
         WriteStep::Create, "a.tst", "No space left on device"},
        {"the hidden folder cannot be opened",
         [] { return Hooks{stagedOpenFailing(opensHiddenFolder, 1, EMFILE)}; },
         WriteStep::Create, "a.tst", "Too many open files"},
        {"a temporary in the hidden folder cannot be made",
         [] { return Hooks{stagedOpenFailing(creates, 3, EROFS)}; },
         WriteStep::Create, "c.tst", "Read-only file system"},
        {"a write fails", [] { return Hooks{failing<&S::write>(2, EIO)}; }, WriteStep::Write, "b.tst",
         "Input/output error"},
        {"the disk is full at a write", [] { return Hooks{failing<&S::write>(3, ENOSPC)}; }, WriteStep::Write,
         "c.tst", "No space left on device"},
        {"a write writes nothing",
         [] {
             // A result of 0 sets no errno, yet the write must neither loop forever nor count as
             // done. The expected reason is that of a full disk.
             auto write = hook<&S::write>();
             write->replace(1, [](int, const void *, std::size_t) { return ssize_t(0); });
             return Hooks{write};
         },
         WriteStep::Write, "a.tst", "No space left on device"},
        {"the replaced file's permissions cannot be kept", [] { return Hooks{failing<&S::fchmod>(1, EPERM)}; },
         WriteStep::Write, "b.tst", "Operation not permitted"},
        {"a staged temporary cannot be closed",
         [] {
             // As on Linux, the descriptor is gone even when close reports an error.
             auto close = hook<&S::close>();
             // The real close comes first, so the descriptor count still balances; errno is set
             // after it, since the call could change it; -1 is the value of the whole expression.
             close->replace(1, [](int file) { return realSystemCalls.close(file), errno = EIO, -1; });
             return Hooks{noUnnamedFiles(), close};
         },
         WriteStep::Write, "a.tst", "Input/output error"},
        {"the disk is full at the sync",
         [] { return Hooks{fileSystemSyncsFailing(ENOSPC), failing<&S::fdatasync>(2, ENOSPC)}; },
         WriteStep::Sync, "b.tst", "No space left on device"},
        {"a staged temporary cannot be synced",
         [] { return Hooks{noUnnamedFiles(), fileSystemSyncsFailing(EIO), failing<&S::fdatasync>(3, EIO)}; },
         WriteStep::Sync, "c.tst", "Input/output error"},
        {"a staged temporary cannot be opened for its sync",
         [] { return Hooks{fileSystemSyncsFailing(EIO), stagedOpenFailing(reopensForSync, 1, EMFILE)}; },
         WriteStep::Sync, "a.tst", "Too many open files"},
        {"without no-replace renames or links, the empty file that holds the name cannot be made",
         [] {
             // c.tst goes in last, so a and b are already in place when this fails and have to be
             // taken back. Both other ways to claim a free name are switched off, which leaves the
             // empty file as the way tried here.
             auto open = hook<&S::openat>();
             open->only([](int, const char *path, int flags, mode_t) { return createsExclusively("c.tst", path, flags); })
                 .fail(1, EIO);
             return Hooks{noNoReplace(), noLinks(), open};
         },
         WriteStep::PutInPlace, "c.tst", "Input/output error"},
        {"without no-replace renames or links, the rename over the empty file fails",
         [] {
             // This is the plain renameat, a table entry of its own beside renameat2, which is why
             // it can be hooked together with noNoReplace.
             auto rename = hook<&S::renameat>();
             rename->only([](int, const char *, int, const char *to) { return std::string(to) == "c.tst"; }).fail(1, EIO);
             return Hooks{noNoReplace(), noLinks(), rename};
         },
         WriteStep::PutInPlace, "c.tst", "Input/output error"},
        {"an exchange fails",
         [] { return Hooks{exchangeFailing(1, EIO)}; },
         WriteStep::PutInPlace, "b.tst", "Input/output error"},
        {"the name to replace cannot be looked at under the lock",
         [] { return Hooks{lookFailing("b.tst", EACCES)}; }, WriteStep::PutInPlace, "b.tst",
         "Permission denied"},
        {"without exchange, the replaced file cannot be set aside",
         [] { return Hooks{noExchange(), failing<&S::renameat>(1, EIO)}; },
         WriteStep::PutInPlace, "b.tst", "Input/output error"},
        {"without exchange, the new file cannot be renamed in once the old one is set aside",
         [] { return Hooks{noExchange(), failing<&S::renameat>(2, EIO)}; },
         WriteStep::PutInPlace, "b.tst", "Input/output error"},
        {"a staged temporary cannot be renamed in",
         [] { return Hooks{noUnnamedFiles(), renameFailing("c.tst", EIO)}; }, WriteStep::PutInPlace,
         "c.tst", "Input/output error"},
        {"without no-replace renames, the link that stands in fails",
         [] { return Hooks{noUnnamedFiles(), noNoReplace(), linkFailing("c.tst", EIO)}; },
         WriteStep::PutInPlace, "c.tst", "Input/output error"},
    };
    int number = 0;
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A folder of its own for each case, case0, case1 and so on, so what one failing case
        // leaves cannot spoil the next.
        const Scene scene(root() / ("case" + std::to_string(number++)));
        const std::optional<Failure> failure =
            failureLeavingNoTrace(scene, [&] { return scene.writeGroup(TheGroup, c.arrange); });
        // EXPECT with `continue` instead of ASSERT, so that the remaining cases still run and an
        // empty result is not dereferenced.
        EXPECT_TRUE(failure.has_value());
        if (!failure)
            continue;
        // The step is optional, and an empty one equals no step, so an error that is only a
        // PlatformError fails here too.
        EXPECT_EQ(failure->step, c.step);
        EXPECT_EQ(failure->path, scene.path(c.file));
        EXPECT_EQ(failure->reason, c.reason);
        EXPECT_EQ(failure->keptIn, "");
    }
}

TEST_F(WriteFaults, EachFailingStepOfOneFileLeavesItAsItWas)
{
    using S = SystemCalls;
    struct Case {
        const char *what;
        File file;
        Arrange arrange;
        const char *message;   // "" for "Cannot create file <path>"
        const char *reason;
    };
    const std::vector<Case> cases{
        {"its temporary cannot be made", {"new.tst", "x"},
         [] {
             // EROFS, unlike EOPNOTSUPP, does not mean that unnamed files are unsupported, so no
             // hidden folder is tried and the error comes out as it is.
             auto open = hook<&S::openat>();
             open->only(isUnnamed).fail(1, EROFS);
             return Hooks{open};
         },
         "", "Read-only file system"},
        {"its hidden folder cannot be made", {"b.tst", "x"},
         [] { return Hooks{noUnnamedFiles(), failing<&S::mkdirat>(1, EACCES)}; }, "", "Permission denied"},
        {"a write fails", {"b.tst", "x"}, [] { return Hooks{failing<&S::write>(1, EIO)}; }, "Stream write error",
         "Input/output error"},
        {"the disk is full at the write", {"new.tst", "x"}, [] { return Hooks{failing<&S::write>(1, ENOSPC)}; },
         "Stream write error", "No space left on device"},
        {"the disk is full at the sync", {"b.tst", "x"}, [] { return Hooks{failing<&S::fdatasync>(1, ENOSPC)}; },
         "Stream write error", "No space left on device"},
        {"the link fails", {"new.tst", "x"}, [] { return Hooks{linkFailing("new.tst", EIO)}; },
         "Stream write error", "Input/output error"},
        {"the exchange fails", {"b.tst", "x"},
         [] { return Hooks{exchangeFailing(1, EIO)}; },
         "Stream write error", "Input/output error"},
        {"without exchange, the rename fails", {"b.tst", "x"},
         [] { return Hooks{exchangeFailing(1, EOPNOTSUPP, true), failing<&S::renameat>(2, EIO)}; },
         "Stream write error", "Input/output error"},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Scene scene(root() / ("one" + std::to_string(number++)));
        const std::optional<Failure> failure =
            failureLeavingNoTrace(scene, [&] { return scene.writeOne(c.file, c.arrange); });
        EXPECT_TRUE(failure.has_value());
        if (!failure)
            continue;
        // An empty `message` stands for the error of a file that could not be created, which needs
        // the scene's path and so cannot be written in the table.
        EXPECT_EQ(failure->message, *c.message ? std::string(c.message) : "Cannot create file " + scene.path(c.file.name));
        EXPECT_EQ(failure->reason, c.reason);
    }
}

// ---- what stays when a step fails past the point of return ------------------------------------------

TEST_F(WriteFaults, AFolderThatCannotBeSyncedFailsTheWriteWithTheFilesInPlace)
{
    const Scene group(root() / "group");
    // Taken before the write, while b.tst is still the old one; the same snapshot then has to
    // match although the write reports a failure.
    const Snapshot written = group.written(TheGroup);
    // syncfs works here, so the first fsync is that of the output folder, after the files have
    // their names. In the earlier case with syncfs failing, the first fsync was the hidden
    // folder's.
    const std::optional<Failure> failure = group.writeGroup(TheGroup, [] {
        return Hooks{failing<&SystemCalls::fsync>(1, EIO)};
    });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message, "Cannot sync the folder " + group.folder().string());
    EXPECT_EQ(failure->reason, "Input/output error");
    EXPECT_EQ(group.snapshot(), written);

    const Scene one(root() / "one");
    const std::optional<Failure> single = one.writeOne({"b.tst", "new b"}, [] {
        return Hooks{failing<&SystemCalls::fsync>(1, EIO)};
    });
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(single->message, "Cannot sync the folder " + one.folder().string());
    EXPECT_EQ(test::fileText(one.path("b.tst")), "new b");
}

// Takes a group to the point where undoing fails as well, compares the folder entry by entry with
// what should be kept, and then lets recoverFolder finish the work.
TEST_F(WriteFaults, AReplacedFileThatCannotBePutBackIsKeptInTheHiddenFolderUntilTheNextRunPutsItBack)
{
    const Scene scene(root() / "out");
    const Snapshot before = scene.snapshot();
    const std::optional<Failure> failure = scene.writeGroup(TheGroup, [] {
        // The renames of the group: b's exchange, c's rename, then the exchange that would put old b
        // back; the last two fail.
        auto rename = hook<&SystemCalls::renameat2>();
        // a's rename has neither the exchange flag nor this name, so it is not counted. Call 1,
        // b's exchange, succeeds; call 2, c's rename, fails and starts the undoing; call 3, the
        // exchange back, fails through `onward`.
        rename->only([](int, const char *, int, const char *to, unsigned flags) {
                  return (flags & RENAME_EXCHANGE) || std::string(to) == "c.tst";
              })
            .fail(2, EIO, true);
        return Hooks{rename};
    });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->step, WriteStep::PutInPlace);
    EXPECT_EQ(failure->path, scene.path("c.tst"));
    // ASSERT, because the paths below are built from this value and mean nothing when it is empty.
    ASSERT_NE(failure->keptIn, "");
    EXPECT_EQ(failure->left, std::vector<std::string>{scene.path("b.tst")});
    EXPECT_EQ(failure->leftReason, "Input/output error");
    const fs::path kept = failure->keptIn;
    EXPECT_EQ(kept.parent_path(), scene.folder());
    EXPECT_EQ(kept.filename().string().rfind(".tsr", 0), 0u);
    const std::string keptName = kept.filename().string();
    Snapshot expected = before;
    expected["b.tst"] = "0640 new b";
    expected[keptName] = "/";
    // Temporaries are numbered from 0 in the order of the group: a is 0, b is 1, c is 2. The
    // exchange put old b where new b had been, so entry 1 now holds the replaced file with its own
    // permissions.
    expected[keptName + "/1"] = "0640 old b";
    // c never left the hidden folder, so its new bytes are still there with the permissions of a
    // new file.
    expected[keptName + "/2"] = scene.written(TheGroup).at("c.tst");
    Snapshot left = scene.snapshot();
    // The record's content is not compared here; it is taken out so that the other entries can be
    // compared as a whole.
    left.erase(keptName + "/record");
    EXPECT_EQ(left, expected) << "a is taken back; b could not be, and old b waits in the kept folder";

    // The hooks went away when writeGroup returned, so the renames of the recovery reach the real
    // system.
    const FolderRecovery recovery = recoverFolder(OutputFolder(scene.folder().string()));
    EXPECT_EQ(recovery.failed, std::vector<std::string>{});
    EXPECT_EQ(scene.snapshot(), before) << "the next run puts old b back and removes the kept folder";
}

TEST_F(WriteFaults, ALinkedFileThatCannotBeRemovedStaysUntilTheNextRunTakesItBack)
{
    const Scene scene(root() / "out");
    const Snapshot before = scene.snapshot();
    const std::optional<Failure> failure = scene.writeGroup(TheGroup, [] {
        auto unlink = hook<&SystemCalls::unlinkat>();
        // Limited to a.tst, so that the removal of temporaries is not disturbed, and to the first
        // try, so that a later removal of the name can succeed.
        unlink->only([](int, const char *path, int) { return std::string(path) == "a.tst"; }).fail(1, EBUSY);
        return Hooks{unlink, renameFailing("c.tst", EIO)};
    });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->step, WriteStep::PutInPlace);
    EXPECT_EQ(failure->path, scene.path("c.tst"));
    EXPECT_EQ(failure->left, std::vector<std::string>{scene.path("a.tst")});
    EXPECT_EQ(failure->leftReason, "Device or resource busy");
    Snapshot shown = scene.snapshot();
    EXPECT_EQ(shown.at("a.tst"), scene.written(TheGroup).at("a.tst"));
    EXPECT_EQ(shown.at("b.tst"), before.at("b.tst")) << "b is back";

    const FolderRecovery recovery = recoverFolder(OutputFolder(scene.folder().string()));
    EXPECT_EQ(recovery.failed, std::vector<std::string>{});
    EXPECT_EQ(scene.snapshot(), before) << "the next run removes a and the kept folder";
}

// Another program's file is imitated by writing c.tst just before the rename to that name, after
// the group has looked at its targets. This is the gap that a check made beforehand cannot close.
TEST_F(WriteFaults, ANameTakenWhileTheGroupGoesInPlaceIsReplacedOnlyWhenAllowed)
{
    for (const Replace replace : {Replace::Never, Replace::Existing}) {
        SCOPED_TRACE(replace == Replace::Never ? "never" : "existing");
        const Scene scene(root() / (replace == Replace::Never ? "never" : "existing"));
        const std::vector<File> files{{"a.tst", "new a"}, {"c.tst", "new c"}};
        // Taken before the write. With Replace::Never the group must leave nothing of its own, so
        // a.tst, already in place by then, has to disappear again.
        Snapshot expected = replace == Replace::Never ? scene.snapshot() : scene.written(files);
        const std::string lateFile = scene.path("c.tst");
        const std::optional<Failure> failure = scene.writeGroup(
            files,
            [&] {
                auto rename = hook<&SystemCalls::renameat2>();
                // The action runs before the real rename, which then finds the name taken.
                // `lateFile` is captured by reference and outlives the call of writeGroup.
                rename->only(renamingTo("c.tst")).before(1, [&] { test::writeText(lateFile, "came first"); });
                return Hooks{rename};
            },
            replace);
        if (replace == Replace::Never) {
            EXPECT_TRUE(failure.has_value());
            if (!failure)
                continue;
            // A name that is taken is reported as a Create failure with "File exists", although it
            // is noticed while the files go in place.
            EXPECT_EQ(failure->step, WriteStep::Create);
            EXPECT_EQ(failure->path, lateFile);
            EXPECT_EQ(failure->reason, "File exists");
            // The late file stays, with whatever permissions writeText gave it, so its entry is
            // read from the folder; the next check makes sure that its bytes are untouched.
            expected["c.tst"] = snapshotOf(scene.folder()).at("c.tst");
            EXPECT_EQ(test::fileText(lateFile), "came first");
        } else {
            EXPECT_FALSE(failure.has_value());
        }
        EXPECT_EQ(scene.snapshot(), expected);
    }
}

// ---- steps that are tried again or done another way --------------------------------------------------

TEST_F(WriteFaults, AGroupWritesWholeWhereACallIsInterruptedShortOrMissing)
{
    using S = SystemCalls;
    // Unlike the failing steps above, these have to end in success, so each case also checks by a
    // count of calls that the other way was really taken.
    struct Case {
        const char *what;
        std::function<std::pair<Hooks, std::function<void()>>()> arrange;   // the hooks, and what to check of them
    };
    const std::vector<Case> cases{
        {"a write is interrupted",
         [] {
             auto write = hook<&S::write>();
             write->only(writesAFile).fail(2, EINTR);
             // Four calls: a, b interrupted, b again, c. The record's write is filtered out and
             // does not count.
             return std::pair{Hooks{write}, std::function<void()>([write] { EXPECT_EQ(write->calls(), 4); })};
         }},
        {"a write writes part",
         [] {
             auto write = hook<&S::write>();
             // "new a" has 5 bytes, so the first call writes 5 / 2 = 2 and a second has to write
             // the other 3. With one call each for b and c that makes 4.
             write->only(writesAFile).replace(1, [](int file, const void *bytes, std::size_t count) {
                 return realSystemCalls.write(file, bytes, count / 2);
             });
             return std::pair{Hooks{write}, std::function<void()>([write] { EXPECT_EQ(write->calls(), 4); })};
         }},
        {"the lock is interrupted",
         [] {
             auto lock = hook<&S::flock>();
             lock->only(locksTheFolder).fail(1, EINTR);
             // The interrupted call and its repeat. Locks that are only tried carry LOCK_NB and
             // are not counted.
             return std::pair{Hooks{lock}, std::function<void()>([lock] { EXPECT_EQ(lock->calls(), 2); })};
         }},
        {"the file system's sync fails: each file is synced",
         [] {
             auto each = hook<&S::fdatasync>();
             // Leaves the record's sync out, so the expected 3 is one for each file of the group.
             each->only([](int file) { return !isTheRecord(file); });
             return std::pair{Hooks{fileSystemSyncsFailing(EIO), each}, std::function<void()>([each] { EXPECT_EQ(each->calls(), 3); })};
         }},
        {"no unnamed files: a hidden folder",
         [] {
             auto folder = hook<&S::mkdirat>();
             // One hidden folder serves the whole group, not one for each file.
             return std::pair{Hooks{noUnnamedFiles(), folder},
                              std::function<void()>([folder] { EXPECT_EQ(folder->calls(), 1); })};
         }},
        {"no exchange: the replaced file is set aside",
         [] {
             auto rename = hook<&S::renameat>();
             // Two renames, both for b.tst: the old file is set aside, then the new one is renamed
             // in. a and c are new names and need neither.
             return std::pair{Hooks{noExchange(), rename}, std::function<void()>([rename] { EXPECT_EQ(rename->calls(), 2); })};
         }},
        {"no no-replace rename: a link stands in",
         [] {
             auto link = hook<&S::linkat>();
             // Two links, for a and c. b.tst is still exchanged, since only the no-replace flag is
             // refused.
             return std::pair{Hooks{noUnnamedFiles(), noNoReplace(), link},
                              std::function<void()>([link] { EXPECT_EQ(link->calls(), 2); })};
         }},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Scene scene(root() / ("case" + std::to_string(number++)));
        const Snapshot written = scene.written(TheGroup);
        const std::size_t descriptors = openDescriptors();
        // `check` holds a share of the hook it asks, so calls() can still be read after writeGroup
        // has dropped its own. It has to be declared inside the loop: its end restores the entry
        // before the next case hooks the same one.
        std::function<void()> check;
        const std::optional<Failure> failure = scene.writeGroup(TheGroup, [&] {
            auto [hooks, checkHooks] = c.arrange();
            check = std::move(checkHooks);
            return hooks;
        });
        // The message is evaluated only when the expectation fails, that is, when `failure` holds
        // a value, so the dereference is sound.
        EXPECT_FALSE(failure.has_value()) << failure->message << ": " << failure->reason;
        check();
        EXPECT_EQ(scene.snapshot(), written);
        EXPECT_EQ(openDescriptors(), descriptors);
    }
}

// ---- the folder's lock -------------------------------------------------------------------------------

TEST_F(WriteFaults, NoFileAppearsWhileAnotherHoldsALockOnTheFolder)
{
    const Scene scene(root() / "out");
    const Snapshot before = scene.snapshot();
    // Even a shared lock keeps the group out: it takes the folder's lock exclusively.
    const int held = ::open(scene.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // flock belongs to the open file, not to the process, so this separate open of the folder
    // conflicts with the group's lock although both are in one process.
    ASSERT_EQ(::flock(held, LOCK_SH), 0);

    // Set in the writer's thread and read in this one, hence atomic. `failure` is a plain value
    // and may be read only after the join.
    std::atomic<bool> waiting{false};
    std::optional<Failure> failure;
    std::thread writer([&] {
        failure = scene.writeGroup(TheGroup, [&] {
            auto lock = hook<&SystemCalls::flock>();
            // The action runs just before the real flock, so `waiting` tells that the group is
            // about to block, not that it already does.
            lock->only(locksTheFolder).before(1, [&] { waiting = true; });
            return Hooks{lock};
        });
    });
    // Up to 5000 waits of a millisecond, at least five seconds in all, so a group that never asks
    // for the lock fails the test instead of hanging it.
    for (int wait = 0; wait < 5000 && !waiting; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(waiting) << "the group never asked for the lock";
    // Gives a group that ignores the lock time to show a file. The wait can only help to catch an
    // error; a correct group passes however long it takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Visible names only, because the group may already have its hidden folder with the
    // temporaries while it waits.
    EXPECT_EQ(visibleNames(scene.folder()), visibleNames(scene.folder(), before)) << "a file appeared under another's lock";

    ::flock(held, LOCK_UN);
    // The lock has to be released before this; otherwise the writer would stay blocked and the
    // join would not return.
    writer.join();
    EXPECT_FALSE(failure.has_value());
    EXPECT_EQ(test::fileText(scene.path("c.tst")), "new c");
    // An exclusive try succeeds only when no other open of the folder holds a lock, and the scene
    // with its OutputFolder is still alive here.
    EXPECT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0) << "the group let go of its lock";
    ::close(held);
}

TEST_F(WriteFaults, TheGroupHoldsTheFolderExclusivelyWhileItGoesInPlace)
{
    const Scene scene(root() / "out");
    const int other = ::open(scene.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    int sharedAnswer = 0;
    const std::optional<Failure> failure = scene.writeGroup(TheGroup, [&] {
        auto rename = hook<&SystemCalls::renameat2>();
        // At the rename to c.tst, a and b are already in place, so the lock is tested in the
        // middle of the group's work.
        rename->only(renamingTo("c.tst")).before(1, [&] {
            // LOCK_NB makes the try answer at once; a blocking one would wait for the group, which
            // is itself waiting for this action. errno is read right away, before another call can
            // change it.
            sharedAnswer = ::flock(other, LOCK_SH | LOCK_NB) == 0 ? 0 : errno;
        });
        return Hooks{rename};
    });
    EXPECT_FALSE(failure.has_value());
    EXPECT_EQ(sharedAnswer, EWOULDBLOCK);
    // The same try succeeds after the write, which shows that the refusal came from the group's
    // lock.
    EXPECT_EQ(::flock(other, LOCK_SH | LOCK_NB), 0);
    ::close(other);
}

// ---- a stopping signal -------------------------------------------------------------------------------

void stopHandler(int signal)
{
    unfinished_files::stopOnSignal(signal);
}

// EXPECT_EXIT runs the statement in a child process, so the handler, the hooks and the exit do not
// touch this one. The folder is on disk, so the parent can check afterwards what the child left.
TEST_F(WriteFaults, ASignalWhileTheGroupGoesInPlaceEndsTheProgramOnceItIsWhole)
{
    const Scene scene(root() / "out");
    const Snapshot written = scene.written(TheGroup);
    EXPECT_EXIT(
        {
            std::signal(SIGTERM, stopHandler);
            scene.writeGroup(TheGroup, [] {
                auto rename = hook<&SystemCalls::renameat2>();
                // raise returns after the handler has run, so the group goes on if stopOnSignal
                // returns. The signal comes before the first rename is made, yet all three files
                // have to be in place before the exit with 128 + 15 = 143.
                rename->before(1, [] { std::raise(SIGTERM); });
                return Hooks{rename};
            });
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
    EXPECT_EQ(scene.snapshot(), written);
}

TEST_F(WriteFaults, ASignalWhileTheFilesAreWrittenEndsTheProgramWithNothingLeft)
{
    const Scene scene(root() / "out");
    const Snapshot before = scene.snapshot();
    EXPECT_EXIT(
        {
            std::signal(SIGTERM, stopHandler);
            scene.writeGroup(TheGroup, [] {
                // noUnnamedFiles matters here: unnamed files vanish with the process by
                // themselves, while those in a hidden folder have names that must be removed
                // before the exit.
                auto started = hook<&SystemCalls::sync_file_range>();
                // At the second call the write is under way and nothing has its final name yet, so
                // the program has to end with the old folder, not with the finished group.
                started->before(2, [] { std::raise(SIGTERM); });
                return Hooks{noUnnamedFiles(), started};
            });
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
    EXPECT_EQ(scene.snapshot(), before) << "the hidden folder and its temporaries are removed";
}

} // namespace
} // namespace tessaroll
