#pragma once

#include "platform/files/file_group.h"
#include "tileset/output_format.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace tessaroll {

// The files of one group, written by every thread that calls write() until none is left: each call
// takes the next file, makes its bytes in its own buffer and adds it to the group in its place in
// the order. Once a file fails no other is started, and the failure kept is that of the first file,
// in their order, that failed.
class GroupWriting {
public:
    // `replace` tells for each file, by its place in the order, whether a file at its target may be
    // replaced. `going`, when given, is asked before each file with the count of files written so far,
    // by one thread at a time: its no gives the group up. The group, the targets and the files must
    // outlive the writing.
    GroupWriting(FileGroup &group, std::span<const AtomicFile> targets, std::span<const OutputFile> files,
                 std::function<Replace(std::size_t file)> replace, std::function<bool(std::size_t done)> going = {});
    GroupWriting(const GroupWriting &) = delete;
    GroupWriting &operator=(const GroupWriting &) = delete;

    // Writes files until none is left, one failed, or the group was given up.
    void write(OutputBuffer &buffer);

    // Files are left that no call has taken yet, and none failed or was given up.
    bool open() const { return !m_stopped && m_next < m_files.size(); }
    // The files written so far.
    std::size_t done() const { return m_done; }
    // `going` said no.
    bool givenUp() const { return m_givenUp; }
    // Once every call of write() has returned: throws what the first failing file threw, if one did.
    void rethrowFailure() const;

private:
    bool goingOn();

    FileGroup &m_group;
    std::span<const AtomicFile> m_targets;
    std::span<const OutputFile> m_files;
    std::function<Replace(std::size_t)> m_replace;
    std::function<bool(std::size_t)> m_going;
    std::mutex m_goingMutex;
    std::atomic<std::size_t> m_next{0};
    std::atomic<std::size_t> m_done{0};
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_givenUp{false};
    std::mutex m_failureMutex;
    std::size_t m_failedAt = 0;
    std::exception_ptr m_failure;
};

// The one fan-out of a group's files over threads: a writer writes its group and lets threads that
// have nothing else to do help with it. The converter's workers help with the files of another
// worker's large picture between pictures of their own; an export of the window starts threads of
// its own that only help (writeOnThreads).
class SharedWrites {
public:
    // Marks, while it lives, a thread that may yet share a group, which helpers wait for.
    class Sharer {
    public:
        explicit Sharer(SharedWrites &writes);
        ~Sharer();
        Sharer(const Sharer &) = delete;
        Sharer &operator=(const Sharer &) = delete;

    private:
        SharedWrites &m_writes;
    };

    // Writes the files of `writing` with `buffer`; when `shared`, threads in help() take files of it
    // too. Returns once none of them is writing it any more, throwing what its first failing file
    // threw.
    void write(GroupWriting &writing, OutputBuffer &buffer, bool shared);

    // Takes files of a shared group that has some left, with `buffer`, until it has none; false when
    // no shared group had any.
    bool help(OutputBuffer &buffer);

    // Waits until a shared group has files left (true), or until no Sharer is left (false).
    bool waitForFiles();

private:
    struct Share {
        GroupWriting *writing;
        int helpers = 0;
    };

    bool anyOpen() const;

    std::mutex m_mutex;   // guards the shares, their helpers and the sharers
    std::condition_variable m_changed;
    std::vector<Share *> m_shares;
    int m_sharers = 0;
};

// Writes the files of `writing` with the caller's `buffer` and `helpers` more threads of its own,
// each with a buffer of its own (fewer where the memory or the threads cannot be had); returns once
// every thread is done, throwing what the first failing file threw.
void writeOnThreads(GroupWriting &writing, OutputBuffer &buffer, std::size_t helpers);

} // namespace tessaroll
