/*
 * Reads a folder's files into memory and writes them into a new folder using bare system calls,
 * split over threads. The writer opens the new folder once, and its threads create or link their
 * files relative to that shared descriptor. In the durable modes the bytes reach the disk while a
 * file still has no name, then the file is linked in, and the folder itself is synced after all
 * threads have ended. A thread's failure is kept until then and thrown again to the caller.
 */
#include "bare_writes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaroll::bench {

namespace {

namespace fs = std::filesystem;

// A batch keeps its descriptors open until it is linked, so each thread holds up to 256 at once; 8
// threads may need 2048 within the process's limit.
constexpr std::size_t FilesPerSync = 256;

// Reads errno, so it must be called right after the failing call, before anything else can change
// it.
[[noreturn]] void fail(const char *what, const std::string &name)
{
    throw std::runtime_error(std::string("cannot ") + what + " " + name + ": " + std::strerror(errno));
}

// A write may take fewer bytes than asked: if 4096 of 10000 go through, the next call starts at
// 4096 with 5904 left. An interrupted call is repeated from the same offset, and an empty file
// needs no call.
void writeWhole(int fd, const FileBytes &file)
{
    std::size_t done = 0;
    while (done < file.bytes.size()) {
        const ssize_t written = ::write(fd, file.bytes.data() + done, file.bytes.size() - done);
        if (written <= 0 && errno != EINTR)
            fail("write", file.name);
        if (written > 0)
            done += std::size_t(written);
    }
}

int createIn(int folder, const std::string &name, const FileBytes &file)
{
    // O_EXCL makes an existing name an error instead of overwriting it. The caller owns the
    // returned descriptor and closes it.
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("create", file.name);
    writeWhole(fd, file);
    return fd;
}

// An unnamed temporary in the folder holding the file's bytes.
int createUnnamed(int folder, const FileBytes &file)
{
    // O_TMPFILE takes the folder, not a file name. O_EXCL must stay out here: with O_TMPFILE it
    // would forbid linking the file in later.
    const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("create", file.name);
    writeWhole(fd, file);
    return fd;
}

// Links the unnamed temporary under the file's name, which must be free, and closes it.
void linkInPlace(int folder, int fd, const FileBytes &file)
{
    // Linking straight from a descriptor can need a privilege, and without it the kernel answers
    // ENOENT. Then the link goes through /proc/self/fd, where AT_SYMLINK_FOLLOW is needed to reach
    // the file behind the symbolic link. Other errors, such as a name already taken, fail at once.
    if (::linkat(fd, "", folder, file.name.c_str(), AT_EMPTY_PATH) != 0) {
        char procPath[40];
        std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
        if (errno != ENOENT || ::linkat(AT_FDCWD, procPath, folder, file.name.c_str(), AT_SYMLINK_FOLLOW) != 0)
            fail("link", file.name);
    }
    if (::close(fd) != 0)
        fail("close", file.name);
}

// Files [first, last) of `files`.
void writeShare(int folder, const std::vector<FileBytes> &files, std::size_t first, std::size_t last, BareWrite how)
{
    switch (how) {
    case BareWrite::Plain:
        for (std::size_t i = first; i < last; ++i) {
            if (::close(createIn(folder, files[i].name, files[i])) != 0)
                fail("close", files[i].name);
        }
        return;
    case BareWrite::DurableEach:
        for (std::size_t i = first; i < last; ++i) {
            const int fd = createUnnamed(folder, files[i]);
            // Syncing comes before linking, so a name never appears in the folder ahead of its
            // data being on disk.
            if (::fdatasync(fd) != 0)
                fail("sync", files[i].name);
            linkInPlace(folder, fd, files[i]);
        }
        return;
    case BareWrite::DurableBatched: {
        std::vector<int> open;
        // A share of 600 files goes in batches of 256, 256 and 88.
        for (std::size_t start = first; start < last; start += FilesPerSync) {
            const std::size_t end = std::min(last, start + FilesPerSync);
            open.clear();
            for (std::size_t i = start; i < end; ++i) {
                // Starting the write-back now, without waiting for it, leaves less for the syncfs
                // below to do.
                open.push_back(createUnnamed(folder, files[i]));
                ::sync_file_range(open.back(), 0, 0, SYNC_FILE_RANGE_WRITE);
            }
            // Covers the whole file system, including what other threads have written so far. The
            // file named on failure is just the first of the batch.
            if (::syncfs(folder) != 0)
                fail("sync the file system of", files[start].name);
            for (std::size_t i = start; i < end; ++i)
                linkInPlace(folder, open[i - start], files[i]);
        }
        return;
    }
    }
}

} // namespace

std::vector<FileBytes> readFolder(const std::string &folder)
{
    std::vector<FileBytes> files;
    for (const auto &entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.push_back({entry.path().filename().string(),
                         std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    // A directory is listed in no particular order; sorting by name gives the same shares on every
    // run.
    std::sort(files.begin(), files.end(), [](const FileBytes &a, const FileBytes &b) { return a.name < b.name; });
    return files;
}

void writeBare(const std::string &folder, const std::vector<FileBytes> &files, BareWrite how, unsigned threads)
{
    // Fails if the folder exists, so the files' names start out free.
    if (::mkdir(folder.c_str(), 0755) != 0)
        fail("create the folder", folder);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fail("open the folder", folder);
    threads = std::max(1u, threads);
    std::exception_ptr failure;
    std::mutex failureMutex;
    {
        // The threads are joined at the end of this block, so afterwards the failure can be read
        // without the lock and the descriptor closed.
        std::vector<std::jthread> workers;
        for (unsigned t = 0; t < threads; ++t) {
            // The bounds meet without gaps: 10 files over 4 threads split at 0, 2, 5, 7 and 10.
            // With more threads than files some shares are empty.
            const std::size_t first = files.size() * t / threads;
            const std::size_t last = files.size() * (t + 1) / threads;
            // The bounds are copied because they belong to this turn of the loop. An exception
            // leaving a thread would end the program, so it is stored; if several threads fail,
            // the last one stored is reported.
            workers.emplace_back([&, first, last] {
                try {
                    writeShare(fd, files, first, last, how);
                } catch (...) {
                    const std::lock_guard lock(failureMutex);
                    failure = std::current_exception();
                }
            });
        }
    }
    // Syncing the folder makes the new names durable. An error is stored rather than thrown, so
    // that the descriptor is still closed.
    if (!failure && how != BareWrite::Plain && ::fsync(fd) != 0)
        failure = std::make_exception_ptr(std::runtime_error("cannot sync the folder " + folder));
    ::close(fd);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tessaroll::bench
