#pragma once

// The locks that keep two groups into one folder from mixing. Internal to platform/files.

#include "platform/files/atomic_file.h"
#include "platform/files/lock_waits.h"

#include <mutex>
#include <vector>

namespace tessaroll {

// Exclusive advisory locks (flock) of the folders a group goes into, held while it lives, taken in the
// order of the folders' identities so that two groups never wait for each other. Each lock is taken
// on a descriptor of its own, so that it also holds between threads of one process. A folder that
// cannot be listed cannot be locked, and is written without; so is one whose lock the system refuses.
// The writers of one process take their turns at a mutex of each folder first, so that only another
// process's lock is ever waited for as `waits` says.
// With `waits`, a lock another run holds is waited for as it says; without, as long as it takes.
// Throws WriteError (PutInPlace, naming the folder) when the wait is given up.
class FolderLocks {
public:
    explicit FolderLocks(std::vector<const OutputFolder *> folders, LockWaits *waits = nullptr);
    ~FolderLocks();
    FolderLocks(const FolderLocks &) = delete;
    FolderLocks &operator=(const FolderLocks &) = delete;

private:
    std::vector<std::unique_lock<std::mutex>> m_turns;   // this process's turns at the folders, in order
    std::vector<int> m_descriptors;
};

} // namespace tessaroll
