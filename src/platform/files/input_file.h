#pragma once

#include "platform/files/file_identity.h"

#include <QIODevice>

#include <string>
#include <vector>

namespace tessaroll {

// The one way a file is opened for reading: without blocking (a FIFO or a device must not hang us),
// and refused unless it is a regular file, before a byte is read. Reads through a window of up to
// 1 MiB, so that a small file costs one system call and a large one is never held whole.
class InputFile final : public QIODevice {
public:
    // Throws PlatformError "Cannot open file <path>" with the system's reason, or "not a regular file".
    explicit InputFile(std::string path);
    ~InputFile() override;
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    const std::string &path() const { return m_path; }
    FileIdentity identity() const { return m_identity; }

    bool isSequential() const override { return false; }
    // The size the file had when it was opened.
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    bool fillWindow(qint64 at);

    std::string m_path;
    int m_descriptor = -1;
    FileIdentity m_identity;
    qint64 m_size = 0;
    std::vector<char> m_window;   // the file's bytes from m_windowStart on
    qint64 m_windowStart = 0;
    qint64 m_windowLength = 0;
};

} // namespace tessaroll
