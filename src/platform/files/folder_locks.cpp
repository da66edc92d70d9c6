#include "folder_locks.h"

#include "platform/files/system_calls.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>

namespace tessaroll {

namespace {

// Each folder once, in the order of identities.
void sortOut(std::vector<const OutputFolder *> &folders)
{
    std::sort(folders.begin(), folders.end(),
              [](const OutputFolder *a, const OutputFolder *b) { return a->identity() < b->identity(); });
    folders.erase(std::unique(folders.begin(), folders.end(),
                              [](const OutputFolder *a, const OutputFolder *b) { return a->identity() == b->identity(); }),
                  folders.end());
}

} // namespace

FolderLocks::FolderLocks(std::vector<const OutputFolder *> folders)
{
    sortOut(folders);
    for (const OutputFolder *folder : folders) {
        const int descriptor = systemCalls.openat(folder->descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (descriptor < 0)
            continue;
        while (systemCalls.flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {
        }
        m_descriptors.push_back(descriptor);
    }
}

FolderLocks::~FolderLocks()
{
    for (const int descriptor : m_descriptors)
        systemCalls.close(descriptor);
}

} // namespace tessaroll
