// Preloaded into tessaroll-cli by the tests (LD_PRELOAD) to make the system calls of writing fail as
// a full, failing or old file system would. TESSAROLL_FAULTS lists the faults, separated by commas:
//   no-tmpfile    open with O_TMPFILE answers EOPNOTSUPP, as on a file system without it
//   empty-path    linkat with AT_EMPTY_PATH answers ENOENT, as without CAP_DAC_READ_SEARCH
//   fdatasync     fdatasync answers EIO
//   folder-sync   fsync answers EIO
//   link          linkat answers EIO
//   rename        renameat and renameat2 answer EIO
//   no-exchange   renameat2 with RENAME_EXCHANGE answers EINVAL, as on a file system without it
//   no-noreplace  renameat2 with RENAME_NOREPLACE answers EINVAL, as on a file system without it
//   put=NAME      the first link or rename to a name NAME answers EIO
//   put-always=NAME  every link or rename to a name NAME answers EIO
//   create-after-N   the file creations after the first N answer EROFS
//   pread         pread answers EIO, as a failing disk would
//   signal-N      fdatasync raises signal N first, while the file is being written
//   put-signal-N  the first link or rename raises signal N first, while a group is put in place
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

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

// The text after `prefix` in the fault list (up to the next comma), or null.
const char *faultValue(const char *prefix, size_t *length)
{
    const char *faults = getenv("TESSAROLL_FAULTS");
    const size_t size = strlen(prefix);
    for (const char *at = faults; at && (at = strstr(at, prefix)) != nullptr; at += size) {
        if (at != faults && at[-1] != ',')
            continue;
        const char *end = strchr(at, ',');
        *length = end ? size_t(end - at) - size : strlen(at) - size;
        return at + size;
    }
    return nullptr;
}

int numberAfter(const char *prefix)
{
    size_t length = 0;
    const char *value = faultValue(prefix, &length);
    return value ? atoi(value) : -1;
}

int signalToRaise()
{
    const int signal = numberAfter("signal-");
    return signal > 0 ? signal : 0;
}

// Whether a link or rename to `path` is to fail: its last component is the name of put= (the first
// time) or put-always=.
bool putFails(const char *path)
{
    const char *slash = strrchr(path, '/');
    const char *name = slash ? slash + 1 : path;
    size_t length = 0;
    if (const char *always = faultValue("put-always=", &length))
        if (strlen(name) == length && strncmp(name, always, length) == 0)
            return true;
    static std::atomic<bool> failedOnce{false};
    if (const char *once = faultValue("put=", &length)) {
        if (strlen(name) == length && strncmp(name, once, length) == 0 && !failedOnce.exchange(true))
            return true;
    }
    return false;
}

// Raises the signal of put-signal-N at the first link or rename.
void signalAtPut()
{
    static std::atomic<bool> raised{false};
    const int signal = numberAfter("put-signal-");
    if (signal > 0 && !raised.exchange(true))
        raise(signal);
}

// Whether this creation is one past create-after-N.
bool createFails()
{
    static std::atomic<int> created{0};
    const int allowed = numberAfter("create-after-");
    return allowed >= 0 && created++ >= allowed;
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
    const bool tmpfile = (flags & O_TMPFILE) == O_TMPFILE;
    if (tmpfile && hasFault("no-tmpfile"))
        return fail(EOPNOTSUPP);
    if ((tmpfile || (flags & O_CREAT)) && createFails())
        return fail(EROFS);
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

using PositionalRead = ssize_t (*)(int, void *, size_t, off_t);

ssize_t pread(int descriptor, void *buffer, size_t size, off_t offset)
{
    if (hasFault("pread"))
        return fail(EIO);
    return next<PositionalRead>("pread")(descriptor, buffer, size, offset);
}

ssize_t pread64(int descriptor, void *buffer, size_t size, off_t offset)
{
    if (hasFault("pread"))
        return fail(EIO);
    return next<PositionalRead>("pread64")(descriptor, buffer, size, offset);
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    signalAtPut();
    if (hasFault("link") || ((flags & AT_EMPTY_PATH) && hasFault("empty-path")))
        return fail(hasFault("link") ? EIO : ENOENT);
    if (putFails(to))
        return fail(EIO);
    using LinkAt = int (*)(int, const char *, int, const char *, int);
    return next<LinkAt>("linkat")(fromFolder, from, toFolder, to, flags);
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    signalAtPut();
    if (hasFault("rename") || putFails(to))
        return fail(EIO);
    using RenameAt = int (*)(int, const char *, int, const char *);
    return next<RenameAt>("renameat")(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags)
{
    signalAtPut();
    if (((flags & RENAME_EXCHANGE) && hasFault("no-exchange")) || ((flags & RENAME_NOREPLACE) && hasFault("no-noreplace")))
        return fail(EINVAL);
    if (hasFault("rename") || putFails(to))
        return fail(EIO);
    using RenameAt2 = int (*)(int, const char *, int, const char *, unsigned);
    return next<RenameAt2>("renameat2")(fromFolder, from, toFolder, to, flags);
}

} // extern "C"
