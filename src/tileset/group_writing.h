#pragma once

#include "platform/files/file_group.h"
#include "tileset/output_format.h"

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <span>

namespace tessaroll {

// The files of one group, written by every thread that calls write() until none is left: each call
// takes the next file, makes its bytes in its own buffer and adds it to the group in its place in
// the order. Once a file fails no other is started, and the failure kept is that of the first file,
// in their order, that failed.
class GroupWriting {
public:
    // `replace` tells for each target whether a file there may be replaced. The group, the targets
    // and the files must outlive the writing.
    GroupWriting(FileGroup &group, std::span<const AtomicFile> targets, std::span<const OutputFile> files,
                 std::function<Replace(const AtomicFile &)> replace);
    GroupWriting(const GroupWriting &) = delete;
    GroupWriting &operator=(const GroupWriting &) = delete;

    // Writes files until none is left, one failed, or `going`, asked before each file, says no.
    void write(OutputBuffer &buffer, const std::function<bool()> &going = {});

    // Files are left that no call has taken yet, and none failed or was given up.
    bool open() const { return !m_stopped && m_next < m_files.size(); }
    // The files written so far.
    std::size_t done() const { return m_done; }
    // `going` said no.
    bool givenUp() const { return m_givenUp; }
    // Once every call of write() has returned: throws what the first failing file threw, if one did.
    void rethrowFailure() const;

private:
    FileGroup &m_group;
    std::span<const AtomicFile> m_targets;
    std::span<const OutputFile> m_files;
    std::function<Replace(const AtomicFile &)> m_replace;
    std::atomic<std::size_t> m_next{0};
    std::atomic<std::size_t> m_done{0};
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_givenUp{false};
    std::mutex m_failureMutex;
    std::size_t m_failedAt = 0;
    std::exception_ptr m_failure;
};

} // namespace tessaroll
