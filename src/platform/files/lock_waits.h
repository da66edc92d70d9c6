#pragma once

#include "platform/files/atomic_file.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace tessaroll {

// How the writers of one run wait for a folder that another run is writing into (which holds its
// lock): once a second has passed they say whom they wait for, once for each folder, and past `limit`
// they give up, and so does every later writer into that folder at once. A folder whose lock the
// system cannot take (ENOLCK, EIO) is said once, and written without it. Thread-safe.
class LockWaits {
public:
    using Tell = std::function<void(const std::string &line)>;

    // `tell` is given each line to show; no `limit`: wait as long as it takes.
    LockWaits(std::optional<std::chrono::milliseconds> limit, Tell tell);

    // The folder as the lines name it: "o/", "./" for the working folder.
    static std::string shown(const OutputFolder &folder);

    // For the folders' locks (folder_locks.h).
    std::optional<std::chrono::milliseconds> limit() const { return m_limit; }
    void waiting(const OutputFolder &folder);
    void unlockable(const OutputFolder &folder, int error);
    bool givenUp(const OutputFolder &folder) const;
    void giveUp(const OutputFolder &folder);

private:
    bool once(std::set<FileIdentity> &told, const OutputFolder &folder);

    std::optional<std::chrono::milliseconds> m_limit;
    Tell m_tell;
    mutable std::mutex m_mutex;   // guards the sets and the calls of `tell`
    std::set<FileIdentity> m_waitedFor;
    std::set<FileIdentity> m_unlockable;
    std::set<FileIdentity> m_givenUp;
};

} // namespace tessaroll
