#pragma once

// The locks that keep two groups into one folder from mixing. Internal to platform/files.

#include "platform/files/atomic_file.h"
#include "platform/files/lock_waits.h"

#include <mutex>
#include <shared_mutex>
#include <vector>

namespace tessaroll {

// Exclusive advisory locks (flock) of the folders a group goes into, held while it lives, taken in the
// order of the folders' identities so that two groups never wait for each other. Each lock is taken
// on a descriptor of its own, so that it also holds between threads of one process. A folder that
// cannot be listed cannot be locked, and is written without; so is one whose lock the system refuses.
// The writers of one process take their turns at each folder first, so that only another process's
// lock is ever waited for as `waits` says; but those whose callers keep their names apart from every
// other writer's of the process (Turns::Shared: the batches of the converter's run, which claims each
// target for one input) go side by side, under one lock of the folder that the process holds while
// any of them is in place, and only wait for a writer of the process that takes its own turn.
// With `waits`, a lock another run holds is waited for as it says; without, as long as it takes.
// Throws WriteError (PutInPlace, naming the folder) when the wait is given up.
class FolderLocks {
public:
    enum class Turns { Own, Shared };

    explicit FolderLocks(std::vector<const OutputFolder *> folders, LockWaits *waits = nullptr,
                         Turns turns = Turns::Own);
    ~FolderLocks();
    FolderLocks(const FolderLocks &) = delete;
    FolderLocks &operator=(const FolderLocks &) = delete;

    struct Folder;   // a folder's turns and the lock its sharers hold

private:
    void release();

    std::vector<std::unique_lock<std::shared_mutex>> m_turns;       // this process's turns, in order
    std::vector<std::shared_lock<std::shared_mutex>> m_sharedTurns;
    std::vector<Folder *> m_shared;   // the folders whose lock is held with the other sharers
    std::vector<int> m_descriptors;
};

} // namespace tessaroll
