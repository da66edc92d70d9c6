#include "file_group.h"

#include "platform/files/system_calls.h"
#include "platform/files/unfinished_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <linux/magic.h>

namespace tessaroll {

namespace {

// A group of more files than this stages them in its hidden folder from the start.
constexpr std::size_t MostUnnamedInAGroup = 64;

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
    if (expected > MostUnnamedInAGroup)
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

// Links an unnamed file into a folder; 0 or the errno value.
int linkUnnamed(int file, int folder, const char *name)
{
    // Before Linux 6.10 AT_EMPTY_PATH needs CAP_DAC_READ_SEARCH and answers ENOENT without it; the
    // file's /proc entry links the same file for anyone.
    static std::atomic<bool> emptyPathRefused{false};
    if (!emptyPathRefused.load(std::memory_order_relaxed)) {
        if (systemCalls.linkat(file, "", folder, name, AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT)
            return errno;
        emptyPathRefused.store(true, std::memory_order_relaxed);
    }
    char procPath[40];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", file);
    return systemCalls.linkat(AT_FDCWD, procPath, folder, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

bool unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Renames without replacing; 0 or the errno value (EEXIST when the name is taken). Where the file
// system has no RENAME_NOREPLACE, a hard link is just as exclusive.
int renameNoReplace(int fromFolder, const char *from, int toFolder, const char *to)
{
    if (systemCalls.renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (!unsupported(error))
        return error;
    if (systemCalls.linkat(fromFolder, from, toFolder, to, 0) != 0)
        return errno;
    systemCalls.unlinkat(fromFolder, from, 0);
    return 0;
}

int exchange(int fromFolder, const char *from, int toFolder, const char *to)
{
    return systemCalls.renameat2(fromFolder, from, toFolder, to, RENAME_EXCHANGE) == 0 ? 0 : errno;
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

FileIdentity identityOf(const struct stat &status)
{
    return {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)};
}

std::string messageOf(WriteStep step, const std::string &path)
{
    switch (step) {
    case WriteStep::Create:
        return "Cannot create file " + path;
    case WriteStep::Write:
        return "Cannot write file " + path;
    case WriteStep::Sync:
        return "Cannot sync file " + path;
    case WriteStep::PutInPlace:
        break;
    }
    return "Cannot put file " + path + " in place";
}

// Exclusive advisory locks of the folders a group goes into, taken in the order of their identities
// so that two groups never wait for each other. Each lock is taken on a descriptor of its own, so
// that it also holds between threads of one process. A folder that cannot be listed cannot be
// locked, and is written without.
class FolderLocks {
public:
    explicit FolderLocks(std::vector<const OutputFolder *> folders)
    {
        std::sort(folders.begin(), folders.end(),
                  [](const OutputFolder *a, const OutputFolder *b) { return a->identity() < b->identity(); });
        folders.erase(std::unique(folders.begin(), folders.end(),
                                  [](const OutputFolder *a, const OutputFolder *b) {
                                      return a->identity() == b->identity();
                                  }),
                      folders.end());
        for (const OutputFolder *folder : folders) {
            const int descriptor = systemCalls.openat(folder->descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
            if (descriptor < 0)
                continue;
            while (systemCalls.flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {
            }
            m_descriptors.push_back(descriptor);
        }
    }
    ~FolderLocks()
    {
        for (const int descriptor : m_descriptors)
            systemCalls.close(descriptor);
    }
    FolderLocks(const FolderLocks &) = delete;
    FolderLocks &operator=(const FolderLocks &) = delete;

private:
    std::vector<int> m_descriptors;
};

} // namespace

std::string_view writeStepText(WriteStep step)
{
    switch (step) {
    case WriteStep::Create:
        return "create";
    case WriteStep::Write:
        return "write";
    case WriteStep::Sync:
        return "sync";
    case WriteStep::PutInPlace:
        break;
    }
    return "put in place";
}

WriteError::WriteError(std::string path, WriteStep step, std::string reason, int code)
    : PlatformError(messageOf(step, path), std::move(reason), code), m_path(std::move(path)), m_step(step)
{
}

WriteError WriteError::fromSystem(std::string path, WriteStep step, int code)
{
    return WriteError(std::move(path), step, std::generic_category().message(code), code);
}

// The group's hidden folder inside a target folder: entry i holds file i until it is put in place,
// then the file it replaced, which goes once the whole group is in place.
struct FileGroup::Staging {
    const OutputFolder *folder = nullptr;
    std::string name;
    int descriptor = -1;
    int slot = -1;
    int entries = 0;
    bool keep = false;   // it holds a file that could not be put back: never removed
};

struct FileGroup::Entry {
    const OutputFolder *folder = nullptr;
    std::string name;
    std::string path;
    bool replacing = false;        // the name was taken at the look, and may be replaced
    Replace replace = Replace::Never;
    int descriptor = -1;           // an unnamed temporary, open until it is linked in
    Staging *staging = nullptr;    // or its entry in the hidden folder
    int index = -1;
    std::size_t order = 0;
    bool synced = false;
    FileIdentity identity;         // of a file in the hidden folder; an unnamed one's descriptor tells
    enum class Done { Nothing, Linked, Exchanged, SetAside } done = Done::Nothing;
};

FileGroup::FileGroup(std::size_t expected)
    : m_reserved(reserveUnnamed(expected)), m_unnamedLeft(m_reserved), m_syncAsWritten(expected <= 1)
{
    m_entries.reserve(expected);
}

FileGroup::~FileGroup()
{
    removeTemporaries();
    unnamedReserved.fetch_sub(m_reserved);
}

FileGroup::Staging &FileGroup::stagingIn(const OutputFolder &folder, const std::string &pathForErrors)
{
    for (const std::unique_ptr<Staging> &staging : m_staging) {
        if (staging->folder == &folder)
            return *staging;
    }
    auto staging = std::make_unique<Staging>();
    staging->folder = &folder;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        staging->name = hiddenName();
        // Recorded before it exists, so that a signal between the two removes it too.
        const unfinished_files::NamingSection naming;
        staging->slot = unfinished_files::rememberFolder(folder.descriptor(), staging->name.c_str());
        error = systemCalls.mkdirat(folder.descriptor(), staging->name.c_str(), 0700) == 0 ? 0 : errno;
        if (error != 0) {
            unfinished_files::forget(staging->slot);
            staging->slot = -1;
        }
    }
    if (error != 0)
        throw WriteError::fromSystem(pathForErrors, WriteStep::Create, error);
    staging->descriptor =
        systemCalls.openat(folder.descriptor(), staging->name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (staging->descriptor < 0) {
        error = errno;
        systemCalls.unlinkat(folder.descriptor(), staging->name.c_str(), AT_REMOVEDIR);
        unfinished_files::forget(staging->slot);
        throw WriteError::fromSystem(pathForErrors, WriteStep::Create, error);
    }
    m_staging.push_back(std::move(staging));
    return *m_staging.back();
}

void FileGroup::add(const AtomicFile &target, std::span<const std::uint8_t> bytes, Replace replace,
                    std::size_t order)
{
    const std::string &path = target.path();
    if (!target.refusal().empty())
        throw WriteError(path, WriteStep::Create, target.refusal(), target.refusalCode());
    if (target.state() == TargetState::RegularFile && replace == Replace::Never)
        throw WriteError::fromSystem(path, WriteStep::Create, EEXIST);

    Entry entry;
    entry.folder = &target.folder();
    entry.name = target.name();
    entry.path = path;
    entry.replacing = target.state() == TargetState::RegularFile;
    entry.replace = replace;
    // A link replaced as a name gives way to a new file; a replaced file's permissions are kept whole,
    // past the umask that the mode given at creation goes through.
    const bool keepMode = entry.replacing && !target.isLink();
    const mode_t mode = keepMode ? target.mode() : 0666;
    const int folder = entry.folder->descriptor();

    int file = -1;
    bool unnamed = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_tryUnnamed && m_unnamedLeft > 0) {
            --m_unnamedLeft;
            unnamed = true;
        }
    }
    if (unnamed) {
        file = systemCalls.openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        const int error = errno;
        if (file < 0) {
            const std::lock_guard lock(m_mutex);
            ++m_unnamedLeft;
            // File systems without O_TMPFILE answer EOPNOTSUPP, kernels without it EISDIR.
            if (error != EOPNOTSUPP && error != EISDIR)
                throw WriteError::fromSystem(path, WriteStep::Create, error);
            m_tryUnnamed = false;
        }
    }
    if (file < 0) {
        std::unique_lock lock(m_mutex);
        Staging &staging = stagingIn(*entry.folder, path);
        entry.staging = &staging;
        entry.index = staging.entries++;
        const unfinished_files::NamingSection naming;
        unfinished_files::setEntryCount(staging.slot, staging.entries);
        lock.unlock();
        file = systemCalls.openat(staging.descriptor, unfinished_files::entryName(entry.index).text,
                        O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        if (file < 0)
            throw WriteError::fromSystem(path, WriteStep::Create, errno);
    }

    int error = 0;
    WriteStep step = WriteStep::Write;
    if (keepMode && systemCalls.fchmod(file, mode) != 0)
        error = errno;
    if (error == 0)
        error = writeAll(file, bytes);
    if (error == 0 && m_syncAsWritten) {
        if (systemCalls.fdatasync(file) != 0) {
            error = errno;
            step = WriteStep::Sync;
        }
        entry.synced = true;
    } else if (error == 0) {
        // Only a start: the group's commit waits for it. Where there is no such call, the sync does
        // all the work then.
        systemCalls.sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    if (entry.staging) {
        // A named temporary is closed at once, so that a group of thousands holds no descriptors;
        // what the group may take back later is recognised by its identity.
        struct stat status {};
        if (error == 0 && systemCalls.fstat(file, &status) != 0)
            error = errno;
        entry.identity = identityOf(status);
        if (systemCalls.close(file) != 0 && errno != EINTR && error == 0)
            error = errno;
        file = -1;
    }
    if (error != 0) {
        if (file >= 0)
            systemCalls.close(file);   // an unnamed file vanishes with its descriptor
        throw WriteError::fromSystem(path, step, error);
    }
    entry.descriptor = file;
    const std::lock_guard lock(m_mutex);
    entry.order = order == InOrderAdded ? m_entries.size() : order;
    m_entries.push_back(std::move(entry));
}

std::size_t FileGroup::size() const
{
    const std::lock_guard lock(m_mutex);
    return m_entries.size();
}

std::size_t FileGroup::hiddenFolderCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_staging.size();
}

std::size_t FileGroup::descriptorCount() const
{
    const std::lock_guard lock(m_mutex);
    std::size_t count = m_staging.size();
    for (const Entry &entry : m_entries)
        count += entry.descriptor >= 0 ? 1 : 0;
    return count;
}

namespace {

// Whether one syncfs makes every file of the file system durable, data and the allocation that holds
// it: so it is on the local journalling and copy-on-write file systems, and a memory file system has
// nothing to make durable. Elsewhere (network and FUSE file systems, older ones) each file is synced.
bool syncsWholeFileSystem(int descriptor)
{
    struct statfs about {};
    if (systemCalls.fstatfs(descriptor, &about) != 0)
        return false;
    switch (static_cast<unsigned long>(about.f_type)) {
    case EXT4_SUPER_MAGIC:   // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// One file system's syncs, asked for by several threads at once. A sync that starts after a caller's
// files were written makes them durable, so a caller that comes while one runs waits for the next,
// and every caller that came meanwhile shares that one: the syncs of a run do not queue up behind
// each other, each flushing what the one before it has just flushed.
class SharedSyncs {
public:
    static SharedSyncs &of(std::uint64_t device)
    {
        static std::mutex mutex;
        static std::map<std::uint64_t, std::unique_ptr<SharedSyncs>> known;
        const std::lock_guard lock(mutex);
        std::unique_ptr<SharedSyncs> &syncs = known[device];
        if (!syncs)
            syncs = std::make_unique<SharedSyncs>();
        return *syncs;
    }

    // Whether a sync of the file system that `descriptor` is on succeeded after the call began.
    bool sync(int descriptor)
    {
        std::unique_lock lock(m_mutex);
        const std::uint64_t needed = m_started + 1;
        while (m_finished < needed) {
            if (m_finished != m_started) {
                m_done.wait(lock);
                continue;
            }
            const std::uint64_t mine = ++m_started;
            lock.unlock();
            const bool synced = systemCalls.syncfs(descriptor) == 0;
            lock.lock();
            m_finished = mine;
            if (synced)
                m_lastSucceeded = mine;
            m_done.notify_all();
        }
        return m_lastSucceeded >= needed;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::uint64_t m_started = 0;   // syncs begun, one at a time
    std::uint64_t m_finished = 0;
    std::uint64_t m_lastSucceeded = 0;
};

} // namespace

void FileGroup::makeDurable(std::span<FileGroup *const> groups)
{
    // The files not yet synced, by the file system they are on, each with a descriptor on it.
    struct FileSystem {
        std::uint64_t device = 0;
        int descriptor = -1;
        std::vector<Entry *> entries;
    };
    std::vector<FileSystem> systems;
    std::vector<std::unique_lock<std::mutex>> locks;
    for (FileGroup *group : groups) {
        locks.emplace_back(group->m_mutex);
        if (group->m_durable)
            continue;
        group->m_durable = true;
        for (Entry &entry : group->m_entries) {
            if (entry.synced)
                continue;
            const std::uint64_t device = entry.folder->identity().device;
            auto system = std::find_if(systems.begin(), systems.end(),
                                       [&](const FileSystem &known) { return known.device == device; });
            if (system == systems.end()) {
                systems.push_back({device, -1, {}});
                system = systems.end() - 1;
            }
            if (system->descriptor < 0)
                system->descriptor = entry.descriptor >= 0 ? entry.descriptor : entry.staging->descriptor;
            system->entries.push_back(&entry);
        }
    }
    for (FileSystem &system : systems) {
        bool synced = syncsWholeFileSystem(system.descriptor) && SharedSyncs::of(system.device).sync(system.descriptor);
        if (synced) {
            for (Entry *entry : system.entries)
                entry->synced = true;
        }
    }
    // What one sync of the file system did not make durable (it could not, or it failed: the files
    // are then synced one by one, so that the one that cannot be is named).
    for (FileGroup *group : groups) {
        std::vector<Entry *> left;
        for (Entry &entry : group->m_entries) {
            if (!entry.synced)
                left.push_back(&entry);
        }
        group->syncEachFile(left);
    }
}

// Syncs each of `entries` of this group, which it holds locked; the first, in put-in-place order,
// that fails is the group's failure.
void FileGroup::syncEachFile(std::span<Entry *const> entries)
{
    for (Entry *entry : entries) {
        int file = entry->descriptor;
        if (file < 0) {
            file = systemCalls.openat(entry->staging->descriptor, unfinished_files::entryName(entry->index).text,
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
        }
        int error = file < 0 ? errno : 0;
        if (error == 0 && systemCalls.fdatasync(file) != 0)
            error = errno;
        if (file >= 0 && file != entry->descriptor)
            systemCalls.close(file);
        entry->synced = error == 0;
        if (error != 0 && (!m_syncFailure || entry->order < m_syncFailureOrder)) {
            m_syncFailure = WriteError::fromSystem(entry->path, WriteStep::Sync, error);
            m_syncFailureOrder = entry->order;
        }
    }
}

// Gives an unnamed temporary its entry in the hidden folder, for a rename over its target.
void FileGroup::nameUnnamed(Entry &entry)
{
    Staging &staging = stagingIn(*entry.folder, entry.path);
    entry.staging = &staging;
    entry.index = staging.entries++;
    unfinished_files::setEntryCount(staging.slot, staging.entries);
    if (const int error = linkUnnamed(entry.descriptor, staging.descriptor,
                                      unfinished_files::entryName(entry.index).text))
        throw WriteError::fromSystem(entry.path, WriteStep::PutInPlace, error);
    struct stat status {};
    if (systemCalls.fstat(entry.descriptor, &status) == 0)
        entry.identity = identityOf(status);
    systemCalls.close(entry.descriptor);
    entry.descriptor = -1;
}

// Where the file system cannot exchange two names: the replaced file is renamed into the hidden
// folder first, then the new one under its name.
void FileGroup::setAside(Entry &entry)
{
    const int folder = entry.folder->descriptor();
    const int staging = entry.staging->descriptor;
    const auto aside = unfinished_files::entryName(entry.index, true);
    if (systemCalls.renameat(folder, entry.name.c_str(), staging, aside.text) != 0)
        throw WriteError::fromSystem(entry.path, WriteStep::PutInPlace, errno);
    if (systemCalls.renameat(staging, unfinished_files::entryName(entry.index).text, folder, entry.name.c_str()) != 0) {
        WriteError error = WriteError::fromSystem(entry.path, WriteStep::PutInPlace, errno);
        if (systemCalls.renameat(staging, aside.text, folder, entry.name.c_str()) != 0)
            entry.staging->keep = true;
        throw error;
    }
    entry.done = Entry::Done::SetAside;
}

// Replaces what is at the entry's name now; false when the name is free (the file went away meanwhile).
bool FileGroup::replaceExisting(Entry &entry)
{
    const int folder = entry.folder->descriptor();
    const char *name = entry.name.c_str();
    // What is there now, under the lock: a file or link to replace, nothing, or something else.
    struct stat status {};
    if (systemCalls.fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return false;
        throw WriteError::fromSystem(entry.path, WriteStep::PutInPlace, errno);
    }
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
        if (S_ISDIR(status.st_mode))
            throw WriteError::fromSystem(entry.path, WriteStep::Create, EISDIR);
        throw WriteError(entry.path, WriteStep::Create, "not a regular file", 0);
    }
    if (entry.descriptor >= 0)
        nameUnnamed(entry);
    const int error = exchange(entry.staging->descriptor, unfinished_files::entryName(entry.index).text, folder, name);
    if (error == 0) {
        entry.done = Entry::Done::Exchanged;
        return true;
    }
    if (unsupported(error)) {
        setAside(entry);
        return true;
    }
    if (error == ENOENT)
        return false;
    throw WriteError::fromSystem(entry.path, WriteStep::PutInPlace, error);
}

void FileGroup::putInPlace(Entry &entry)
{
    bool replacing = entry.replacing;
    for (;;) {
        if (replacing && replaceExisting(entry))
            return;
        const int folder = entry.folder->descriptor();
        const char *name = entry.name.c_str();
        const int error = entry.descriptor >= 0
                              ? linkUnnamed(entry.descriptor, folder, name)
                              : renameNoReplace(entry.staging->descriptor,
                                                unfinished_files::entryName(entry.index).text, folder, name);
        if (error == 0)
            break;
        // A name taken since the look is replaced only when replacing is allowed, and at most once.
        if (error == EEXIST && entry.replace == Replace::Existing && !replacing) {
            replacing = true;
            continue;
        }
        throw WriteError::fromSystem(entry.path, error == EEXIST ? WriteStep::Create : WriteStep::PutInPlace, error);
    }
    // An unnamed file's descriptor stays open until the group is in place: it tells the file apart
    // from one that took the name since, should the group be taken back.
    entry.done = Entry::Done::Linked;
}

// Takes the first `count` entries back out of place, the last first; false when one could not be.
bool FileGroup::takeBack(std::size_t count)
{
    bool whole = true;
    for (std::size_t i = count; i-- > 0;) {
        Entry &entry = m_entries[i];
        const int folder = entry.folder->descriptor();
        const char *name = entry.name.c_str();
        switch (entry.done) {
        case Entry::Done::Nothing:
            break;
        case Entry::Done::Linked: {
            // Only the file this group made: whatever took the name since is left alone.
            struct stat made {};
            FileIdentity identity = entry.identity;
            if (entry.descriptor >= 0 && systemCalls.fstat(entry.descriptor, &made) == 0)
                identity = identityOf(made);
            struct stat status {};
            if (systemCalls.fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && identityOf(status) == identity
                && systemCalls.unlinkat(folder, name, 0) != 0)
                whole = false;
            break;
        }
        case Entry::Done::Exchanged:
            if (exchange(entry.staging->descriptor, unfinished_files::entryName(entry.index).text, folder, name) != 0) {
                entry.staging->keep = true;
                whole = false;
            }
            break;
        case Entry::Done::SetAside:
            if (systemCalls.renameat(entry.staging->descriptor, unfinished_files::entryName(entry.index, true).text, folder, name)
                != 0) {
                entry.staging->keep = true;
                whole = false;
            }
            break;
        }
        entry.done = Entry::Done::Nothing;
    }
    return whole;
}

void FileGroup::commit(AtomicFile::FolderSync sync)
{
    if (!m_durable) {
        FileGroup *const self = this;
        makeDurable({&self, 1});
    }
    if (m_syncFailure)
        throw *m_syncFailure;
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry &a, const Entry &b) { return a.order < b.order; });
    {
        std::vector<const OutputFolder *> folders;
        for (const Entry &entry : m_entries)
            folders.push_back(entry.folder);
        // The locks first: a signal while another run holds one still ends this run at once.
        const FolderLocks locks(folders);
        const unfinished_files::CommitSection section;
        std::size_t done = 0;
        try {
            for (; done < m_entries.size(); ++done)
                putInPlace(m_entries[done]);
        } catch (WriteError &error) {
            takeBack(done);
            for (const std::unique_ptr<Staging> &staging : m_staging) {
                if (staging->keep) {
                    const std::string &folder = staging->folder->path();
                    error.setKeptIn(folder.empty() ? staging->name : folder + "/" + staging->name);
                }
            }
            throw;
        }
        m_committed = true;
    }
    // What is left in the hidden folders now are the replaced files.
    removeTemporaries();
    if (sync == AtomicFile::FolderSync::Now) {
        std::vector<const OutputFolder *> synced;
        for (const Entry &entry : m_entries) {
            if (std::find(synced.begin(), synced.end(), entry.folder) == synced.end()) {
                entry.folder->sync();
                synced.push_back(entry.folder);
            }
        }
    }
}

void FileGroup::removeTemporaries()
{
    for (Entry &entry : m_entries) {
        if (entry.descriptor >= 0)
            systemCalls.close(entry.descriptor);
        entry.descriptor = -1;
    }
    for (const std::unique_ptr<Staging> &staging : m_staging) {
        if (staging->descriptor < 0)
            continue;
        const int folder = staging->folder->descriptor();
        if (!staging->keep && m_committed) {
            // Once the group is in place, each entry tells what it left behind: nothing where its file
            // was linked, the replaced file under its number or its set-aside name.
            for (const Entry &entry : m_entries) {
                if (entry.staging != staging.get())
                    continue;
                if (entry.done == Entry::Done::Exchanged)
                    systemCalls.unlinkat(staging->descriptor, unfinished_files::entryName(entry.index).text, 0);
                else if (entry.done == Entry::Done::SetAside)
                    systemCalls.unlinkat(staging->descriptor, unfinished_files::entryName(entry.index, true).text, 0);
            }
        } else if (!staging->keep) {
            for (int i = 0; i < staging->entries; ++i) {
                systemCalls.unlinkat(staging->descriptor, unfinished_files::entryName(i).text, 0);
                systemCalls.unlinkat(staging->descriptor, unfinished_files::entryName(i, true).text, 0);
            }
        }
        systemCalls.close(staging->descriptor);
        staging->descriptor = -1;
        if (!staging->keep)
            systemCalls.unlinkat(folder, staging->name.c_str(), AT_REMOVEDIR);
        unfinished_files::forget(staging->slot);
    }
}

} // namespace tessaroll
