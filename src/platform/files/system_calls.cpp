#include "system_calls.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tessaroll {

namespace {

// open and openat are variadic; the table gives them a mode always, which they ignore unless the
// flags create a file.
int openPath(const char *path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

int openInFolder(int folder, const char *path, int flags, mode_t mode)
{
    return ::openat(folder, path, flags, mode);
}

constexpr SystemCalls RealCalls{
    .open = openPath,
    .openat = openInFolder,
    .close = ::close,
    .write = ::write,
    .pread = ::pread,
    .fchmod = ::fchmod,
    .stat = ::stat,
    .fstat = ::fstat,
    .fstatat = ::fstatat,
    .fstatfs = ::fstatfs,
    .fsync = ::fsync,
    .fdatasync = ::fdatasync,
    .syncfs = ::syncfs,
    .sync_file_range = ::sync_file_range,
    .linkat = ::linkat,
    .renameat = ::renameat,
    .renameat2 = ::renameat2,
    .unlinkat = ::unlinkat,
    .mkdirat = ::mkdirat,
    .flock = ::flock,
};

} // namespace

const SystemCalls realSystemCalls = RealCalls;
constinit SystemCalls systemCalls = RealCalls;

} // namespace tessaroll
