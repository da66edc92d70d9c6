/*
 * Opens a regular file and serves reads at any position through one window of its bytes. The
 * constructor opens and checks the file, sizes the window and opens the QIODevice; reads then
 * reach readData, which starts at pos() and calls fillWindow whenever the position falls outside
 * the window. Because pread is given its offset, the descriptor's own position plays no part.
 */
#include "input_file.h"

#include "platform/files/system_calls.h"
#include "platform/platform_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaroll {

namespace {

constexpr qint64 LargestWindow = qint64{1} << 20;
constexpr qint64 SmallestWindow = qint64{1} << 16;

} // namespace

InputFile::InputFile(std::string path) : m_path(std::move(path))
{
    const std::string message = "Cannot open file " + m_path;
    m_descriptor = systemCalls.open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (m_descriptor < 0)
        throw PlatformError::fromSystem(message, errno);
    struct stat status {};
    if (systemCalls.fstat(m_descriptor, &status) != 0) {
        // Kept before close, which may overwrite errno.
        const int error = errno;
        systemCalls.close(m_descriptor);
        throw PlatformError::fromSystem(message, error);
    }
    if (!S_ISREG(status.st_mode)) {
        systemCalls.close(m_descriptor);
        if (S_ISDIR(status.st_mode))
            throw PlatformError::fromSystem(message, EISDIR);
        throw PlatformError(message, "not a regular file");
    }
    m_identity = identityOf(status);
    m_size = status.st_size;
    // One byte past the size, so that the read which finds the end needs no second call; allocated
    // here rather than while a reader (libpng) calls into us.
    try {
        // A 1000-byte file gets 65536 bytes, a 100000-byte file 100001, a 5 MiB file 1 MiB.
        m_window.resize(std::size_t(std::clamp(m_size + 1, SmallestWindow, LargestWindow)));
    } catch (...) {
        // The destructor does not run when the constructor throws.
        systemCalls.close(m_descriptor);
        throw;
    }
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

InputFile::~InputFile()
{
    systemCalls.close(m_descriptor);
}

bool InputFile::fillWindow(qint64 at)
{
    for (;;) {
        const ssize_t got = systemCalls.pread(m_descriptor, m_window.data(), m_window.size(), off_t(at));
        if (got >= 0) {
            m_windowStart = at;
            m_windowLength = got;
            return true;
        }
        if (errno != EINTR) {
            setErrorString(QString::fromStdString(std::generic_category().message(errno)));
            return false;
        }
    }
}

qint64 InputFile::readData(char *data, qint64 maxSize)
{
    qint64 done = 0;
    qint64 at = pos();
    while (done < maxSize) {
        if (at < m_windowStart || at >= m_windowStart + m_windowLength) {
            // Bytes already copied are returned first; a later call starts at the failing position
            // and gives -1 if it fails again.
            if (!fillWindow(at))
                return done > 0 ? done : -1;
            if (m_windowLength == 0)
                break;   // the end of the file
        }
        // With a full 1 MiB window from 0, 1000 bytes at 1048000 take 576 here, then 424 after a
        // refill at 1048576.
        const qint64 count = std::min(maxSize - done, m_windowStart + m_windowLength - at);
        std::memcpy(data + done, m_window.data() + (at - m_windowStart), std::size_t(count));
        done += count;
        at += count;
    }
    return done;
}

qint64 InputFile::writeData(const char *, qint64)
{
    return -1;
}

} // namespace tessaroll
