// Preloaded into tessaroll-cli by the tests (LD_PRELOAD) to make the system calls of writing fail as
// a full, failing or old file system would. TESSAROLL_FAULTS lists the faults, separated by commas:
//   no-tmpfile    open with O_TMPFILE answers EOPNOTSUPP, as on a file system without it
//   empty-path    linkat with AT_EMPTY_PATH answers ENOENT, as without CAP_DAC_READ_SEARCH
//   fdatasync     fdatasync answers EIO
//   syncfs        syncfs answers EIO
//   other-file-system  fstatfs says the file system is FUSE, which one syncfs is not trusted to make
//                 durable
//   folder-sync   fsync answers EIO
//   link          linkat answers EIO
//   rename        renameat and renameat2 answer EIO
//   no-exchange   renameat2 with RENAME_EXCHANGE answers EINVAL, as on a file system without it
//   no-noreplace  renameat2 with RENAME_NOREPLACE answers EINVAL, as on a file system without it
//   put=NAME      the first link or rename to a name NAME answers EIO
//   put-always=NAME  every link or rename to a name NAME answers EIO
//   create-after-N   the file creations after the first N answer EROFS
//   pread         pread answers EIO, as a failing disk would
//   signal-N      fdatasync, sync_file_range and syncfs raise signal N first, while files are being written
//   put-signal-N  the first link or rename raises signal N first, while a group is put in place
//   kill-at-put-K the K-th link or rename (counted from 1) is never made: SIGKILL ends the program first
// TESSAROLL_CALL_LOG names a file that every file creation, sync and link or rename is appended to,
// by the inodes it concerns ("create 12", "sync 12", "syncfs", "put 12 name"), so that a test can
// check that no name is given before its file was made durable; the start of a file's write-back,
// once it is written, is "written 12", and a look at a name in a folder is "look 0 name".
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/vfs.h>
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

// Raises the signal of put-signal-N at the first link or rename, and SIGKILL at the one of kill-at-put-K.
void signalAtPut()
{
    static std::atomic<bool> raised{false};
    const int signal = numberAfter("put-signal-");
    if (signal > 0 && !raised.exchange(true))
        raise(signal);
    static std::atomic<int> puts{0};
    const int killAt = numberAfter("kill-at-put-");
    if (killAt > 0 && ++puts == killAt)
        raise(SIGKILL);
}

// Whether this creation is one past create-after-N.
bool createFails()
{
    static std::atomic<int> created{0};
    const int allowed = numberAfter("create-after-");
    return allowed >= 0 && created++ >= allowed;
}

// Appends a line to the call log, when there is one.
void logCall(const char *format, unsigned long long inode, const char *name = "")
{
    static const int log = [] {
        const char *path = getenv("TESSAROLL_CALL_LOG");
        return path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }();
    if (log < 0)
        return;
    char line[512];
    const int length = snprintf(line, sizeof line, format, inode, name);
    if (length > 0 && ::write(log, line, size_t(length) < sizeof line ? size_t(length) : sizeof line - 1) < 0)
        return;
}

unsigned long long inodeOf(int descriptor)
{
    struct stat status {};
    return fstat(descriptor, &status) == 0 ? status.st_ino : 0;
}

template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using FstatAt = int (*)(int, const char *, struct stat *, int);

unsigned long long inodeAt(int folder, const char *path, int flags)
{
    struct stat status {};
    return next<FstatAt>("fstatat")(folder, path, &status, flags) == 0 ? status.st_ino : 0;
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
    const int descriptor = next<OpenAt>(name)(folder, path, flags, mode);
    if (descriptor >= 0 && (tmpfile || (flags & O_CREAT)))
        logCall("create %llu\n", inodeOf(descriptor));
    return descriptor;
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
    const int result = next<Sync>("fdatasync")(descriptor);
    if (result == 0)
        logCall("sync %llu\n", inodeOf(descriptor));
    return result;
}

int syncfs(int descriptor)
{
    if (const int signal = signalToRaise())
        raise(signal);
    if (hasFault("syncfs"))
        return fail(EIO);
    const int result = next<Sync>("syncfs")(descriptor);
    if (result == 0)
        logCall("syncfs\n", 0);
    return result;
}

using SyncRange = int (*)(int, off64_t, off64_t, unsigned int);

int sync_file_range(int descriptor, off64_t offset, off64_t count, unsigned int flags)
{
    if (const int signal = signalToRaise())
        raise(signal);
    logCall("written %llu\n", inodeOf(descriptor));
    return next<SyncRange>("sync_file_range")(descriptor, offset, count, flags);
}

using FileSystemOf = int (*)(int, struct statfs *);

int fstatfs(int descriptor, struct statfs *about)
{
    const int result = next<FileSystemOf>("fstatfs")(descriptor, about);
    if (result == 0 && hasFault("other-file-system"))
        about->f_type = 0x65735546;   // FUSE
    return result;
}

int fstatfs64(int descriptor, struct statfs64 *about)
{
    using FileSystemOf64 = int (*)(int, struct statfs64 *);
    const int result = next<FileSystemOf64>("fstatfs64")(descriptor, about);
    if (result == 0 && hasFault("other-file-system"))
        about->f_type = 0x65735546;
    return result;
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

// A look at a name in a folder, logged as "look NAME".
int fstatat(int folder, const char *path, struct stat *status, int flags)
{
    if (*path)
        logCall("look %llu %s\n", 0, path);
    return next<FstatAt>("fstatat")(folder, path, status, flags);
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    signalAtPut();
    if (hasFault("link") || ((flags & AT_EMPTY_PATH) && hasFault("empty-path")))
        return fail(hasFault("link") ? EIO : ENOENT);
    if (putFails(to))
        return fail(EIO);
    using LinkAt = int (*)(int, const char *, int, const char *, int);
    const unsigned long long inode = (flags & AT_EMPTY_PATH) ? inodeOf(fromFolder)
                                                             : inodeAt(fromFolder, from, flags & AT_SYMLINK_FOLLOW ? 0 : AT_SYMLINK_NOFOLLOW);
    const int result = next<LinkAt>("linkat")(fromFolder, from, toFolder, to, flags);
    if (result == 0)
        logCall("put %llu %s\n", inode, to);
    return result;
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    signalAtPut();
    if (hasFault("rename") || putFails(to))
        return fail(EIO);
    using RenameAt = int (*)(int, const char *, int, const char *);
    const unsigned long long inode = inodeAt(fromFolder, from, AT_SYMLINK_NOFOLLOW);
    const int result = next<RenameAt>("renameat")(fromFolder, from, toFolder, to);
    if (result == 0)
        logCall("put %llu %s\n", inode, to);
    return result;
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags)
{
    signalAtPut();
    if (((flags & RENAME_EXCHANGE) && hasFault("no-exchange")) || ((flags & RENAME_NOREPLACE) && hasFault("no-noreplace")))
        return fail(EINVAL);
    if (hasFault("rename") || putFails(to))
        return fail(EIO);
    using RenameAt2 = int (*)(int, const char *, int, const char *, unsigned);
    const unsigned long long inode = inodeAt(fromFolder, from, AT_SYMLINK_NOFOLLOW);
    const int result = next<RenameAt2>("renameat2")(fromFolder, from, toFolder, to, flags);
    if (result == 0)
        logCall("put %llu %s\n", inode, to);
    return result;
}

} // extern "C"
