#include "group_sync.h"

#include "platform/files/system_calls.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/vfs.h>

#include <linux/magic.h>

namespace tessaroll {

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

// The entries on one file system, with a descriptor on it.
struct FileSystem {
    std::uint64_t device = 0;
    int descriptor = -1;
    std::vector<GroupEntry *> entries;
};

// The file systems of `entries`, in the order they first come.
std::vector<FileSystem> fileSystemsOf(std::span<GroupEntry *const> entries)
{
    std::vector<FileSystem> systems;
    for (GroupEntry *entry : entries) {
        const std::uint64_t device = entry->folder->identity().device;
        auto system = std::find_if(systems.begin(), systems.end(),
                                   [&](const FileSystem &known) { return known.device == device; });
        if (system == systems.end()) {
            systems.push_back({device, entry->descriptor >= 0 ? entry->descriptor : entry->hidden->descriptor, {}});
            system = systems.end() - 1;
        }
        system->entries.push_back(entry);
    }
    return systems;
}

} // namespace

void syncFileSystems(std::span<GroupEntry *const> entries)
{
    for (FileSystem &system : fileSystemsOf(entries)) {
        if (syncsWholeFileSystem(system.descriptor) && SharedSyncs::of(system.device).sync(system.descriptor)) {
            for (GroupEntry *entry : system.entries)
                entry->synced = true;
        }
    }
}

void syncEach(std::span<GroupEntry *const> entries, FirstWriteError &failure)
{
    for (GroupEntry *entry : entries) {
        int file = entry->descriptor;
        if (file < 0)
            file = systemCalls.openat(entry->hidden->descriptor, temporaryName(*entry).text, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
        int error = file < 0 ? errno : 0;
        if (error == 0 && systemCalls.fdatasync(file) != 0)
            error = errno;
        if (file >= 0 && file != entry->descriptor)
            systemCalls.close(file);
        entry->synced = error == 0;
        if (error != 0)
            failure.note(WriteError::fromSystem(entry->path, WriteStep::Sync, error), entry->order);
    }
}

} // namespace tessaroll
