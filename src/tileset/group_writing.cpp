#include "group_writing.h"

#include <utility>

namespace tessaroll {

GroupWriting::GroupWriting(FileGroup &group, std::span<const AtomicFile> targets, std::span<const OutputFile> files,
                           std::function<Replace(const AtomicFile &)> replace)
    : m_group(group), m_targets(targets), m_files(files), m_replace(std::move(replace)), m_failedAt(files.size())
{
}

void GroupWriting::write(OutputBuffer &buffer, const std::function<bool()> &going)
{
    for (std::size_t file; !m_stopped && (file = m_next++) < m_files.size();) {
        // A group given up before its commit leaves nothing behind.
        if (going && !going()) {
            m_givenUp = true;
            m_stopped = true;
            return;
        }
        const AtomicFile &target = m_targets[file];
        try {
            m_group.add(target, m_files[file].write(buffer), m_replace(target), file);
        } catch (...) {
            const std::lock_guard lock(m_failureMutex);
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

} // namespace tessaroll
