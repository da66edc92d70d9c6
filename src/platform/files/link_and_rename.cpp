#include "link_and_rename.h"

#include "platform/files/system_calls.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>

namespace tessaroll {

bool unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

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

int renameNoReplace(int fromFolder, const char *from, int toFolder, const char *to)
{
    if (systemCalls.renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0)
        return 0;
    int error = errno;
    if (!unsupported(error))
        return error;
    if (systemCalls.linkat(fromFolder, from, toFolder, to, 0) == 0) {
        systemCalls.unlinkat(fromFolder, from, 0);
        return 0;
    }
    error = errno;
    // FAT and exFAT (through FUSE, or vfat before Linux 3.15) have neither: the name is taken by an
    // empty file made exclusively, then the file renamed over it. A run killed between the two leaves
    // the empty file, which the group's recovery record tells as its own.
    if (error != EPERM && !unsupported(error))
        return error;
    const int placeholder = systemCalls.openat(toFolder, to, O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (placeholder < 0)
        return errno;
    systemCalls.close(placeholder);
    if (systemCalls.renameat(fromFolder, from, toFolder, to) != 0) {
        error = errno;
        systemCalls.unlinkat(toFolder, to, 0);
        return error;
    }
    return 0;
}

int exchange(int fromFolder, const char *from, int toFolder, const char *to)
{
    return systemCalls.renameat2(fromFolder, from, toFolder, to, RENAME_EXCHANGE) == 0 ? 0 : errno;
}

} // namespace tessaroll
