#include "folder_locks.h"

#include "platform/files/system_calls.h"
#include "platform/files/write_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>

namespace tessaroll {

namespace {

using Clock = std::chrono::steady_clock;

// A writer says whom it waits for after this long.
constexpr std::chrono::seconds SayWaitingAfter{1};
// How often a lock held by another is asked for again.
constexpr std::chrono::milliseconds AskAgainEvery{20};

// Each folder once, in the order of identities.
void sortOut(std::vector<const OutputFolder *> &folders)
{
    std::sort(folders.begin(), folders.end(),
              [](const OutputFolder *a, const OutputFolder *b) { return a->identity() < b->identity(); });
    folders.erase(std::unique(folders.begin(), folders.end(),
                              [](const OutputFolder *a, const OutputFolder *b) { return a->identity() == b->identity(); }),
                  folders.end());
}

// 0 once the lock is taken, or the errno value of a lock that cannot be.
int lock(int descriptor, int operation)
{
    int error = 0;
    while ((error = systemCalls.flock(descriptor, operation) == 0 ? 0 : errno) == EINTR) {
    }
    return error;
}

[[noreturn]] void giveUp(const OutputFolder &folder, std::chrono::milliseconds limit)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::duration<double>>(limit).count();
    char said[32];
    std::snprintf(said, sizeof said, "%g", seconds);
    throw WriteError(LockWaits::shown(folder), WriteStep::PutInPlace,
                     "another run was still writing into it after " + std::string(said) + " s", EWOULDBLOCK);
}

// Waits for the lock of `folder`, which another process holds, as `waits` says; 0 once it is taken,
// or the errno value of a lock that cannot be taken. Throws when the wait is given up.
int waitForLock(int descriptor, const OutputFolder &folder, LockWaits &waits)
{
    const auto limit = waits.limit();
    const Clock::time_point start = Clock::now();
    bool said = false;
    for (;;) {
        const int error = lock(descriptor, LOCK_EX | LOCK_NB);
        if (error != EWOULDBLOCK)
            return error;
        const Clock::duration waited = Clock::now() - start;
        if (waits.givenUp(folder) || (limit && waited >= *limit)) {
            waits.giveUp(folder);
            giveUp(folder, limit.value_or(std::chrono::milliseconds(0)));
        }
        if (!said && waited >= SayWaitingAfter) {
            waits.waiting(folder);
            said = true;
        }
        std::this_thread::sleep_for(AskAgainEvery);
    }
}

// The writers of this process into one folder take turns at a mutex of the folder's before they ask
// for its lock: they wait for each other without a word, and wake as soon as the one before them is
// done; only a lock that another process holds is waited for as LockWaits says.
std::mutex &turnsAt(const FileIdentity &folder)
{
    static std::mutex guard;
    static std::map<FileIdentity, std::unique_ptr<std::mutex>> turns;
    const std::lock_guard lock(guard);
    std::unique_ptr<std::mutex> &turn = turns[folder];
    if (!turn)
        turn = std::make_unique<std::mutex>();
    return *turn;
}

} // namespace

LockWaits::LockWaits(std::optional<std::chrono::milliseconds> limit, Tell tell) : m_limit(limit), m_tell(std::move(tell))
{
}

std::string LockWaits::shown(const OutputFolder &folder)
{
    const std::string &path = folder.path();
    if (path.empty())
        return "./";
    return path.back() == '/' ? path : path + "/";
}

bool LockWaits::once(std::set<FileIdentity> &told, const OutputFolder &folder)
{
    return told.insert(folder.identity()).second;
}

void LockWaits::waiting(const OutputFolder &folder)
{
    const std::lock_guard lock(m_mutex);
    if (once(m_waitedFor, folder) && m_tell)
        m_tell("waiting for another run writing into " + shown(folder));
}

void LockWaits::unlockable(const OutputFolder &folder, int error)
{
    const std::lock_guard lock(m_mutex);
    if (once(m_unlockable, folder) && m_tell) {
        m_tell(shown(folder) + ": cannot lock the folder (" + std::generic_category().message(error)
               + "): its files are put in place without the lock that keeps another run's from mixing with them");
    }
}

bool LockWaits::givenUp(const OutputFolder &folder) const
{
    const std::lock_guard lock(m_mutex);
    return m_givenUp.contains(folder.identity());
}

void LockWaits::giveUp(const OutputFolder &folder)
{
    const std::lock_guard lock(m_mutex);
    m_givenUp.insert(folder.identity());
}

FolderLocks::FolderLocks(std::vector<const OutputFolder *> folders, LockWaits *waits)
{
    sortOut(folders);
    try {
        for (const OutputFolder *folder : folders) {
            const int descriptor =
                systemCalls.openat(folder->descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
            if (descriptor < 0)
                continue;
            m_descriptors.push_back(descriptor);
            m_turns.emplace_back(turnsAt(folder->identity()));
            const int error = waits ? waitForLock(descriptor, *folder, *waits) : lock(descriptor, LOCK_EX);
            if (error != 0 && waits)
                waits->unlockable(*folder, error);
        }
    } catch (...) {
        for (const int descriptor : m_descriptors)
            systemCalls.close(descriptor);
        throw;
    }
}

FolderLocks::~FolderLocks()
{
    for (const int descriptor : m_descriptors)
        systemCalls.close(descriptor);
}

} // namespace tessaroll
