#pragma once

// The system calls of the file layer, made through one table so that a test can replace any of them
// in-process: fail the Nth call with an errno value, or run code at a given call, then put the entry
// back. Production code only reads the table. Internal to platform/files and its tests.

#include <cstddef>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/vfs.h>

namespace tessaroll {

// Each entry has the system function's name and its arguments; open and openat always take a mode.
struct SystemCalls {
    int (*open)(const char *path, int flags, mode_t mode);
    int (*openat)(int folder, const char *path, int flags, mode_t mode);
    int (*close)(int descriptor);
    ssize_t (*write)(int descriptor, const void *bytes, std::size_t count);
    ssize_t (*pread)(int descriptor, void *bytes, std::size_t count, off_t at);
    int (*fchmod)(int descriptor, mode_t mode);
    int (*stat)(const char *path, struct stat *status);
    int (*fstat)(int descriptor, struct stat *status);
    int (*fstatat)(int folder, const char *path, struct stat *status, int flags);
    int (*fstatfs)(int descriptor, struct statfs *about);
    int (*fsync)(int descriptor);
    int (*fdatasync)(int descriptor);
    int (*syncfs)(int descriptor);
    int (*sync_file_range)(int descriptor, off64_t at, off64_t count, unsigned int flags);
    int (*linkat)(int fromFolder, const char *from, int toFolder, const char *to, int flags);
    int (*renameat)(int fromFolder, const char *from, int toFolder, const char *to);
    int (*renameat2)(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags);
    int (*unlinkat)(int folder, const char *path, int flags);
    int (*mkdirat)(int folder, const char *path, mode_t mode);
    int (*flock)(int descriptor, int operation);
};

// The system's own functions.
extern const SystemCalls realSystemCalls;

// The table every call of the file layer goes through; it starts as realSystemCalls.
extern SystemCalls systemCalls;

} // namespace tessaroll
