#include "temporaries.h"

#include "platform/files/link_and_rename.h"
#include "platform/files/recovery_record.h"
#include "platform/files/system_calls.h"
#include "platform/files/write_error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace tessaroll {

namespace {

// Unnamed temporaries hold a descriptor each until they are linked in; all groups of the process
// together hold at most a quarter of the descriptors it may open, and stage the rest.
std::atomic<long> unnamedReserved{0};

long unnamedBudget()
{
    static const long budget = [] {
        rlimit limit {};
        long soft = 1024;
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            soft = long(std::min<rlim_t>(limit.rlim_cur, rlim_t{1} << 20));
        return std::max<long>(16, soft / 4);
    }();
    return budget;
}

long reserveUnnamed(std::size_t expected)
{
    if (expected > 1)
        return 0;
    const long wanted = long(expected);
    if (unnamedReserved.fetch_add(wanted) + wanted <= unnamedBudget())
        return wanted;
    unnamedReserved.fetch_sub(wanted);
    return 0;
}

// A short hidden name, unrelated to the target's length.
std::string hiddenName()
{
    thread_local std::minstd_rand random(std::random_device{}());
    static constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = ".tsr";
    for (int i = 0; i < 8; ++i)
        name += Digits[random() % 36];
    return name;
}

// Makes the folder under a fresh name, recorded before it exists so that a signal between the two
// removes it too. 0 or the errno value.
int createHiddenFolder(HiddenFolder &hidden)
{
    const int folder = hidden.folder->descriptor();
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        hidden.name = hiddenName();
        const unfinished_files::NamingSection naming;
        hidden.slot = unfinished_files::rememberFolder(folder, hidden.name.c_str());
        error = systemCalls.mkdirat(folder, hidden.name.c_str(), 0700) == 0 ? 0 : errno;
        if (error != 0) {
            unfinished_files::forget(hidden.slot);
            hidden.slot = -1;
        }
    }
    return error;
}

// Opens the new folder and takes its lock, which says that a running process owns it. Another run
// that cleans up the folder takes the lock of each hidden folder it finds before it removes one, so
// that one it took first is given up here (EAGAIN: made again under another name). A file system
// without locks leaves the folder unlocked. 0 or the errno value.
int openAndLock(HiddenFolder &hidden)
{
    const int folder = hidden.folder->descriptor();
    hidden.descriptor =
        systemCalls.openat(folder, hidden.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (hidden.descriptor < 0)
        return errno == ENOENT ? EAGAIN : errno;
    int locked = 0;
    while ((locked = systemCalls.flock(hidden.descriptor, LOCK_EX | LOCK_NB) == 0 ? 0 : errno) == EINTR) {
    }
    // Still the folder under that name: a cleaner may have removed it before the lock was ours.
    struct stat opened {};
    struct stat named {};
    if (locked == EWOULDBLOCK || systemCalls.fstat(hidden.descriptor, &opened) != 0
        || systemCalls.fstatat(folder, hidden.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || identityOf(opened) != identityOf(named)) {
        systemCalls.close(hidden.descriptor);
        hidden.descriptor = -1;
        return EAGAIN;
    }
    return 0;
}

std::unique_ptr<HiddenFolder> makeHiddenFolder(const OutputFolder &folder, const std::string &pathForErrors)
{
    auto hidden = std::make_unique<HiddenFolder>();
    hidden->folder = &folder;
    for (int attempt = 0;; ++attempt) {
        if (const int error = createHiddenFolder(*hidden))
            throw WriteError::fromSystem(pathForErrors, WriteStep::Create, error);
        const int error = openAndLock(*hidden);
        if (error == 0)
            return hidden;
        // One that another run took for a leftover (EAGAIN) is that run's to remove; after any other
        // failure it goes here.
        if (error != EAGAIN)
            systemCalls.unlinkat(folder.descriptor(), hidden->name.c_str(), AT_REMOVEDIR);
        unfinished_files::forget(hidden->slot);
        hidden->slot = -1;
        if (error != EAGAIN || attempt == 100)
            throw WriteError::fromSystem(pathForErrors, WriteStep::Create, error);
    }
}

// Removes what `entries` left in a hidden folder. Once their group is in place, each entry tells what
// it left behind: nothing where its file was linked, the replaced file under its number or its
// set-aside name; before, its temporary (and a file it set aside, put back meanwhile) goes.
void emptyHiddenFolder(const HiddenFolder &hidden, std::span<const GroupEntry> entries, bool committed)
{
    for (const GroupEntry &entry : entries) {
        if (entry.hidden != &hidden)
            continue;
        if (!committed) {
            systemCalls.unlinkat(hidden.descriptor, temporaryName(entry).text, 0);
            systemCalls.unlinkat(hidden.descriptor, setAsideName(entry).text, 0);
        } else if (entry.done == GroupEntry::Done::Exchanged) {
            systemCalls.unlinkat(hidden.descriptor, temporaryName(entry).text, 0);
        } else if (entry.done == GroupEntry::Done::SetAside) {
            systemCalls.unlinkat(hidden.descriptor, setAsideName(entry).text, 0);
        }
    }
}

// Removes the emptied hidden folder; what a file that failed to be written left in it goes first.
void removeHiddenFolder(const HiddenFolder &hidden)
{
    const int folder = hidden.folder->descriptor();
    if (systemCalls.unlinkat(folder, hidden.name.c_str(), AT_REMOVEDIR) == 0 || errno != ENOTEMPTY)
        return;
    for (int i = 0; i < hidden.entries; ++i) {
        systemCalls.unlinkat(hidden.descriptor, unfinished_files::entryName(i).text, 0);
        systemCalls.unlinkat(hidden.descriptor, unfinished_files::entryName(i, true).text, 0);
    }
    systemCalls.unlinkat(hidden.descriptor, unfinished_files::RecordName, 0);
    systemCalls.unlinkat(folder, hidden.name.c_str(), AT_REMOVEDIR);
}

// 0 or the errno value.
int writeAll(int descriptor, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = systemCalls.write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written > 0)
            done += std::size_t(written);
        else if (written < 0 && errno == EINTR)
            continue;
        else
            return written == 0 ? ENOSPC : errno;
    }
    return 0;
}

struct Outcome {
    int error = 0;
    WriteStep step = WriteStep::Write;
};

Outcome fill(int file, std::span<const std::uint8_t> bytes, std::optional<mode_t> keptMode, bool syncNow)
{
    // A file system without permissions (FAT through FUSE) has none to keep.
    if (keptMode && systemCalls.fchmod(file, *keptMode) != 0 && errno != ENOSYS && errno != EOPNOTSUPP)
        return {errno};
    if (const int error = writeAll(file, bytes))
        return {error};
    if (syncNow)
        return systemCalls.fdatasync(file) == 0 ? Outcome{} : Outcome{errno, WriteStep::Sync};
    // Only a start: the group's commit waits for it. Where there is no such call, the sync does all
    // the work then.
    systemCalls.sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WRITE);
    return {};
}

// A named temporary is closed at once, so that a group of thousands holds no descriptors; what the
// group may take back later is recognised by its identity. Returns `error`, or the first failure here.
int closeNamed(GroupEntry &entry, int file, int error)
{
    struct stat status {};
    if (error == 0 && systemCalls.fstat(file, &status) != 0)
        error = errno;
    entry.identity = identityOf(status);
    if (systemCalls.close(file) != 0 && errno != EINTR && error == 0)
        error = errno;
    return error;
}

} // namespace

Temporaries::Temporaries(std::size_t expected)
    : m_reserved(reserveUnnamed(expected)), m_unnamedLeft(m_reserved), m_tryUnnamed(expected <= 1)
{
}

Temporaries::~Temporaries()
{
    unnamedReserved.fetch_sub(m_reserved);
}

bool Temporaries::takeUnnamed()
{
    const std::lock_guard lock(m_mutex);
    if (!m_tryUnnamed || m_unnamedLeft <= 0)
        return false;
    --m_unnamedLeft;
    return true;
}

int Temporaries::open(GroupEntry &entry, mode_t mode)
{
    if (takeUnnamed()) {
        const int file = systemCalls.openat(entry.folder->descriptor(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (file >= 0)
            return file;
        const int error = errno;
        const std::lock_guard lock(m_mutex);
        ++m_unnamedLeft;
        // File systems without O_TMPFILE answer EOPNOTSUPP, kernels without it EISDIR.
        if (error != EOPNOTSUPP && error != EISDIR)
            throw WriteError::fromSystem(entry.path, WriteStep::Create, error);
        m_tryUnnamed = false;
    }
    return openInHiddenFolder(entry, mode);
}

int Temporaries::openInHiddenFolder(GroupEntry &entry, mode_t mode)
{
    std::unique_lock lock(m_mutex);
    HiddenFolder &hidden = folderIn(*entry.folder, entry.path);
    entry.hidden = &hidden;
    entry.index = hidden.entries++;
    const unfinished_files::NamingSection naming;
    unfinished_files::setEntryCount(hidden.slot, hidden.entries);
    lock.unlock();
    const int file = systemCalls.openat(hidden.descriptor, temporaryName(entry).text,
                                        O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
    if (file < 0)
        throw WriteError::fromSystem(entry.path, WriteStep::Create, errno);
    return file;
}

HiddenFolder &Temporaries::folderIn(const OutputFolder &folder, const std::string &pathForErrors)
{
    // One whose record is written already takes no more files: the record would not name them.
    for (const std::unique_ptr<HiddenFolder> &hidden : m_folders) {
        if (hidden->folder == &folder && !hidden->recorded)
            return *hidden;
    }
    m_folders.push_back(makeHiddenFolder(folder, pathForErrors));
    return *m_folders.back();
}

void Temporaries::name(GroupEntry &entry)
{
    {
        const std::lock_guard lock(m_mutex);
        HiddenFolder &hidden = folderIn(*entry.folder, entry.path);
        entry.hidden = &hidden;
        entry.index = hidden.entries++;
        unfinished_files::setEntryCount(hidden.slot, hidden.entries);
    }
    if (const int error = linkUnnamed(entry.descriptor, entry.hidden->descriptor, temporaryName(entry).text))
        throw WriteError::fromSystem(entry.path, WriteStep::PutInPlace, error);
    struct stat status {};
    if (systemCalls.fstat(entry.descriptor, &status) == 0)
        entry.identity = identityOf(status);
    systemCalls.close(entry.descriptor);
    entry.descriptor = -1;
}

void Temporaries::join()
{
    const std::lock_guard lock(m_mutex);
    ++m_groups;
}

void Temporaries::remove(std::span<GroupEntry> entries, bool committed)
{
    for (GroupEntry &entry : entries) {
        if (entry.descriptor >= 0)
            systemCalls.close(entry.descriptor);
        entry.descriptor = -1;
    }
    const std::lock_guard lock(m_mutex);
    const bool last = --m_groups <= 0;
    for (const std::unique_ptr<HiddenFolder> &hidden : m_folders) {
        if (hidden->descriptor < 0 || hidden->keep)
            continue;
        // The record first, by the last group: without it what is left is only a leftover. A group
        // that goes before the others leaves the record to them; one of it that a run which ended
        // had put in place is whole, and kept by the next.
        if (last && hidden->recorded)
            systemCalls.unlinkat(hidden->descriptor, unfinished_files::RecordName, 0);
        emptyHiddenFolder(*hidden, entries, committed);
    }
    if (!last)
        return;
    for (const std::unique_ptr<HiddenFolder> &hidden : m_folders) {
        if (hidden->descriptor < 0)
            continue;
        if (!hidden->keep)
            removeHiddenFolder(*hidden);
        systemCalls.close(hidden->descriptor);
        hidden->descriptor = -1;
        unfinished_files::forget(hidden->slot);
    }
    // A group that joins later (of a batch whose groups all went) makes hidden folders of its own.
    m_folders.clear();
}

void Temporaries::writeRecords(std::span<const std::span<const GroupEntry>> groups)
{
    for (const std::unique_ptr<HiddenFolder> &hidden : m_folders) {
        if (hidden->recorded)
            continue;
        std::vector<recovery_record::Group> recorded;
        const GroupEntry *first = nullptr;
        for (const std::span<const GroupEntry> entries : groups) {
            recovery_record::Group group;
            for (const GroupEntry &entry : entries) {
                if (entry.hidden != hidden.get())
                    continue;
                first = first ? first : &entry;
                group.push_back({entry.index, entry.replacing, entry.size, entry.hash, entry.name});
            }
            if (!group.empty())
                recorded.push_back(std::move(group));
        }
        if (!first)
            continue;
        // Marked first: a part of a record that failed is removed with the folder. Made as a recorded
        // name is, so that a stopping signal waits for it and removes it with the folder.
        hidden->recorded = true;
        const unfinished_files::NamingSection naming;
        if (const int error = recovery_record::write(hidden->descriptor, recorded))
            throw WriteError::fromSystem(first->path, WriteStep::Write, error);
    }
}

void Temporaries::syncRecords(std::span<const GroupEntry> entries)
{
    for (const std::unique_ptr<HiddenFolder> &hidden : m_folders) {
        if (!hidden->recorded)
            continue;
        const auto first = std::find_if(entries.begin(), entries.end(),
                                        [&](const GroupEntry &entry) { return entry.hidden == hidden.get(); });
        int error = recovery_record::sync(hidden->descriptor);
        // The record's name in the hidden folder, and the hidden folder's in its own.
        if (error == 0 && systemCalls.fsync(hidden->descriptor) != 0)
            error = errno;
        if (error == 0 && systemCalls.fsync(hidden->folder->descriptor()) != 0 && errno != EBADF)
            error = errno;
        if (error != 0)
            throw WriteError::fromSystem(first == entries.end() ? hidden->folder->path() : first->path,
                                         WriteStep::Sync, error);
    }
}

void Temporaries::keepAll()
{
    for (const std::unique_ptr<HiddenFolder> &hidden : m_folders)
        hidden->keep = true;
}

std::size_t Temporaries::folderCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_folders.size();
}

std::string Temporaries::keptIn() const
{
    std::string kept;
    for (const std::unique_ptr<HiddenFolder> &hidden : m_folders) {
        if (hidden->keep) {
            const std::string &folder = hidden->folder->path();
            kept = folder.empty() ? hidden->name : folder + "/" + hidden->name;
        }
    }
    return kept;
}

void writeTemporary(GroupEntry &entry, int file, std::span<const std::uint8_t> bytes,
                    std::optional<mode_t> keptMode, bool syncNow)
{
    Outcome outcome = fill(file, bytes, keptMode, syncNow);
    entry.synced = syncNow;
    entry.size = bytes.size();
    entry.hash = recovery_record::hashOf(bytes);
    if (entry.hidden) {
        outcome.error = closeNamed(entry, file, outcome.error);
        file = -1;
    }
    if (outcome.error != 0) {
        if (file >= 0)
            systemCalls.close(file);   // an unnamed file vanishes with its descriptor
        throw WriteError::fromSystem(entry.path, outcome.step, outcome.error);
    }
    entry.descriptor = file;
}

} // namespace tessaroll
