// Preloaded into tessaroll-cli by the tests (LD_PRELOAD) to make the system calls of writing fail as
// a full, failing or old file system would. TESSAROLL_FAULTS lists the faults, separated by commas:
//   no-tmpfile    open with O_TMPFILE answers EOPNOTSUPP, as on a file system without it
//   empty-path    linkat with AT_EMPTY_PATH answers ENOENT, as without CAP_DAC_READ_SEARCH
//   fdatasync     fdatasync answers EIO
//   folder-sync   fsync answers EIO
//   link          linkat answers EIO
//   rename        renameat and renameat2 answer EIO
//   signal-N      fdatasync raises signal N first, while the file is being written
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

bool hasFault(const char *name)
{
    const char *faults = getenv("TESSAROLL_FAULTS");
    if (!faults)
        return false;
    const size_t length = strlen(name);
    for (const char *at = faults; (at = strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == faults || at[-1] == ',';
        const bool ends = at[length] == '\0' || at[length] == ',';
        if (starts && ends)
            return true;
    }
    return false;
}

int signalToRaise()
{
    const char *faults = getenv("TESSAROLL_FAULTS");
    const char *at = faults ? strstr(faults, "signal-") : nullptr;
    return at ? atoi(at + 7) : 0;
}

template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int fail(int error)
{
    errno = error;
    return -1;
}

int openAt(const char *name, int folder, const char *path, int flags, mode_t mode)
{
    if ((flags & O_TMPFILE) == O_TMPFILE && hasFault("no-tmpfile"))
        return fail(EOPNOTSUPP);
    using OpenAt = int (*)(int, const char *, int, ...);
    return next<OpenAt>(name)(folder, path, flags, mode);
}

mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" {

int openat(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openAt("openat", folder, path, flags, mode);
}

int openat64(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openAt("openat64", folder, path, flags, mode);
}

using Sync = int (*)(int);

int fdatasync(int descriptor)
{
    if (const int signal = signalToRaise())
        raise(signal);
    if (hasFault("fdatasync"))
        return fail(EIO);
    return next<Sync>("fdatasync")(descriptor);
}

int fsync(int descriptor)
{
    if (hasFault("folder-sync"))
        return fail(EIO);
    return next<Sync>("fsync")(descriptor);
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    if (hasFault("link") || ((flags & AT_EMPTY_PATH) && hasFault("empty-path")))
        return fail(hasFault("link") ? EIO : ENOENT);
    using LinkAt = int (*)(int, const char *, int, const char *, int);
    return next<LinkAt>("linkat")(fromFolder, from, toFolder, to, flags);
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    if (hasFault("rename"))
        return fail(EIO);
    using RenameAt = int (*)(int, const char *, int, const char *);
    return next<RenameAt>("renameat")(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags)
{
    if (hasFault("rename"))
        return fail(EIO);
    using RenameAt2 = int (*)(int, const char *, int, const char *, unsigned);
    return next<RenameAt2>("renameat2")(fromFolder, from, toFolder, to, flags);
}

} // extern "C"
