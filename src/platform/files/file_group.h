#pragma once

#include "platform/files/atomic_file.h"
#include "platform/files/file_identity.h"
#include "platform/files/lock_waits.h"
#include "platform/files/write_error.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace tessaroll {

struct GroupEntry;
class FolderLocks;
class GroupBatch;
class Temporaries;

// Files that appear together or not at all. add() writes each file to a temporary beside its target
// (unnamed, or in a hidden folder of the group's own); commit() makes them durable, then puts every
// one in place under an advisory lock (flock) of each target folder, so that two groups into one
// folder never mix, even when both replace. When any step fails, what the group put in place is taken
// away again and every file it replaced is back under its name, unchanged: a replaced file is kept
// (exchanged into the hidden folder, or set aside there) until the whole group is in place and its
// folders synced. A file that was there before and not replaced is never touched. The targets must
// outlive the group.
//
// A group in a hidden folder (every group of more than one file) first records there, durably, what
// it is about to name (recovery_record.h), and drops the record once its names are durable (its
// folders synced: by commit, or by the caller before the group goes). A run killed or a machine
// stopped in between leaves the record, by which the next run into the folder takes the group back
// whole (leftover_groups.h); so does a group whose take-back failed.
//
// A group of one file syncs it as it is written. A larger group only starts each file's write-back,
// and makes all of them durable at once when it is committed: one sync of each file system they are
// on, where the file system is known to make every file durable by it, or else one fdatasync each.
// makeDurable() does the same for the files of several groups together. Either way no name is given
// before the data under it is durable.
//
// Groups of a GroupBatch share their hidden folders and record, and their folders' locks.
//
// Its parts: the temporaries (temporaries.h), the syncs (group_sync.h), the folders' locks
// (folder_locks.h), and putting in place and taking back (put_in_place.h).
class FileGroup {
public:
    // `expected` files will be added: a group small enough keeps them unnamed and open until the
    // commit, so that even a killed program leaves nothing behind.
    explicit FileGroup(std::size_t expected = 1);
    // A group of `batch`, which must outlive it.
    FileGroup(std::size_t expected, GroupBatch &batch);
    ~FileGroup();
    FileGroup(const FileGroup &) = delete;
    FileGroup &operator=(const FileGroup &) = delete;

    // Writes `bytes` as the file for `target`. Throws WriteError: Create when the target is refused
    // (not a regular file, an input, unreachable, or there under Replace::Never). Several threads may
    // add files to one group at once; the files are put in place in the order of `order` (by default
    // the order they were added in).
    static constexpr std::size_t InOrderAdded = std::size_t(-1);
    void add(const AtomicFile &target, std::span<const std::uint8_t> bytes, Replace replace,
             std::size_t order = InOrderAdded);

    std::size_t size() const;
    // The hidden folders of temporaries the group has made (not those it shares with its batch).
    std::size_t hiddenFolderCount() const;
    // The descriptors it holds open: its unnamed temporaries and hidden folders (not its batch's).
    std::size_t descriptorCount() const;

    // Makes the files added to each of `groups`, and to every other group of their batches, durable
    // together; a file that cannot be synced fails its group's commit. Failures wait for the commit,
    // so this does not throw.
    static void makeDurable(std::span<FileGroup *const> groups);

    // How commit() waits for a folder's lock that another run holds; by default as long as it takes.
    // `waits` must outlive the group.
    void setLockWaits(LockWaits *waits) { m_lockWaits = waits; }

    // Makes the files durable (unless makeDurable did), puts every one in place, then, with
    // FolderSync::Now, syncs their folders (PlatformError "Cannot sync the folder <path>" when that
    // fails: the files are then in place). With FolderSync::ByCaller the caller syncs them before the
    // group goes. Throws WriteError naming the file and step that failed, once the group is taken
    // back (where that failed, the error names what is left); a name taken meanwhile under
    // Replace::Never is refused as Create (File exists).
    void commit(AtomicFile::FolderSync sync);

private:
    friend class GroupBatch;
    void putAllInPlace();
    void syncFolders() const;
    void removeTemporaries();
    bool sharesTemporaries() const;

    mutable std::mutex m_mutex;   // guards the entries while files are added
    std::vector<GroupEntry> m_entries;
    std::shared_ptr<Temporaries> m_temporaries;   // its own, or its batch's
    GroupBatch *m_batch = nullptr;
    bool m_removed = false;   // done with the temporaries
    bool m_syncAsWritten = false;   // a group of one: each file is synced as it is written
    bool m_durable = false;
    FirstWriteError m_syncFailure;   // of the files that could not be synced
    bool m_committed = false;
    LockWaits *m_lockWaits = nullptr;
};

// Groups written side by side and put in place one after another, as a batch of pictures is. The
// files of its groups of more than one file share one hidden folder in each target folder, with one
// recovery record of all of them (written, and made durable with their files, when the first of them
// is made durable; a group added later has hidden folders of its own), so that a run that ended at any
// moment leaves each group whole or takes it back. Its groups' commits take each folder's lock once:
// the first commit takes it, and the batch holds it for the commits that follow into the same folders
// until release(). Its groups are committed by one thread at a time, and must go before the batch.
class GroupBatch {
public:
    GroupBatch();
    ~GroupBatch();
    GroupBatch(const GroupBatch &) = delete;
    GroupBatch &operator=(const GroupBatch &) = delete;

    // Lets go of the folders' locks, as before waiting for anything that another writer may hold up.
    void release();

    // The hidden folders of temporaries its groups share.
    std::size_t hiddenFolderCount() const;

private:
    friend class FileGroup;
    void lock(std::vector<const OutputFolder *> folders, LockWaits *waits);

    std::shared_ptr<Temporaries> m_temporaries;
    std::vector<FileGroup *> m_groups;   // those that share the temporaries, while they live
    std::unique_ptr<FolderLocks> m_locks;
    std::vector<FileIdentity> m_locked;   // the folders m_locks holds, in order
};

} // namespace tessaroll
