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

} // namespace tessaroll
