/*
 * Spreads the writing of a group's files over threads. GroupWriting hands out file indexes from an
 * atomic counter, so each file goes to one thread, and its stop flag ends the loops after a
 * failure or a refusal. SharedWrites lists a caller's GroupWriting where helping threads can find
 * it, and holds the caller until those helpers have left it. writeOnThreads joins the two: its
 * helpers loop between waitForFiles() and help() until the caller's Sharer is gone.
 */
#include "group_writing.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace tessaroll {

GroupWriting::GroupWriting(FileGroup &group, std::span<const AtomicFile> targets, std::span<const OutputFile> files,
                           std::function<Replace(std::size_t file)> replace, std::function<bool(std::size_t done)> going)
    : m_group(group),
      m_targets(targets),
      m_files(files),
      m_replace(std::move(replace)),
      m_going(std::move(going)),
      m_failedAt(files.size())
{
}

bool GroupWriting::goingOn()
{
    if (!m_going)
        return true;
    // The count leaves out files still under way: while one thread is writing file 0, another that
    // asks before file 1 passes 0.
    const std::lock_guard lock(m_goingMutex);
    return m_going(m_done);
}

void GroupWriting::write(OutputBuffer &buffer)
{
    // The increment claims the file, so two threads cannot take the same one. m_next may run past
    // the last file, which open() reads as none left.
    for (std::size_t file; !m_stopped && (file = m_next++) < m_files.size();) {
        // A group given up before its commit leaves nothing behind.
        if (!goingOn()) {
            m_givenUp = true;
            m_stopped = true;
            return;
        }
        try {
            m_group.add(m_targets[file], m_files[file].write(buffer), m_replace(file), file);
        } catch (...) {
            const std::lock_guard lock(m_failureMutex);
            // m_failedAt starts at the number of files, so the first failure is kept; if file 5
            // fails and then file 3, already under way, fails too, 3 replaces it.
            if (file < m_failedAt) {
                m_failedAt = file;
                m_failure = std::current_exception();
            }
            m_stopped = true;
            return;
        }
        ++m_done;
    }
}

void GroupWriting::rethrowFailure() const
{
    if (m_failure)
        std::rethrow_exception(m_failure);
}

SharedWrites::Sharer::Sharer(SharedWrites &writes) : m_writes(writes)
{
    const std::lock_guard lock(m_writes.m_mutex);
    ++m_writes.m_sharers;
}

SharedWrites::Sharer::~Sharer()
{
    const std::lock_guard lock(m_writes.m_mutex);
    --m_writes.m_sharers;
    m_writes.m_changed.notify_all();
}

void SharedWrites::write(GroupWriting &writing, OutputBuffer &buffer, bool shared)
{
    Share share{&writing};
    if (shared) {
        const std::lock_guard lock(m_mutex);
        m_shares.push_back(&share);
        m_changed.notify_all();
    }
    writing.write(buffer);
    if (shared) {
        std::unique_lock lock(m_mutex);
        // Once off the list the share gains no new helper, since help() finds it and counts itself
        // in under this mutex. The wait then keeps the share, which lives on this stack, until the
        // counted helpers are out.
        std::erase(m_shares, &share);
        m_changed.wait(lock, [&] { return share.helpers == 0; });
    }
    writing.rethrowFailure();
}

bool SharedWrites::help(OutputBuffer &buffer)
{
    Share *share = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        for (Share *open : m_shares) {
            if (open->writing->open()) {
                share = open;
                ++share->helpers;
                break;
            }
        }
    }
    if (!share)
        return false;
    share->writing->write(buffer);
    const std::lock_guard lock(m_mutex);
    --share->helpers;
    m_changed.notify_all();
    return true;
}

bool SharedWrites::anyOpen() const
{
    return std::any_of(m_shares.begin(), m_shares.end(), [](const Share *share) { return share->writing->open(); });
}

bool SharedWrites::waitForFiles()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return anyOpen() || m_sharers == 0; });
    return m_sharers > 0;
}

void writeOnThreads(GroupWriting &writing, OutputBuffer &buffer, std::size_t helpers)
{
    SharedWrites writes;
    // Short of memory or threads, the files are written with the helpers that could be had, down to
    // none but the caller.
    std::vector<OutputBuffer> buffers;
    try {
        buffers.reserve(helpers);
        while (buffers.size() < helpers)
            buffers.emplace_back();
    } catch (const std::bad_alloc &) {
    } catch (const PlatformError &) {
    }
    // Destruction runs backwards from here: the Sharer goes first and lets the helpers' loops end,
    // then the jthreads join, and only then do the buffers and `writes` that they use go.
    std::vector<std::jthread> threads;
    threads.reserve(buffers.size());
    // The helpers wait for the files until the caller's writing is over.
    const SharedWrites::Sharer caller(writes);
    try {
        for (OutputBuffer &own : buffers) {
            threads.emplace_back([&writes, &own] {
                while (writes.waitForFiles())
                    writes.help(own);
            });
        }
    } catch (const std::system_error &) {
    }
    writes.write(writing, buffer, !threads.empty());
}

} // namespace tessaroll
