#pragma once

#include "platform/platform_error.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaroll {

// The step of writing a file that failed.
enum class WriteStep {
    Create,       // making its temporary, or the name was refused or taken meanwhile
    Write,
    Sync,         // making it durable
    PutInPlace,   // linking or renaming it under its name
};

// "create", "write", "sync", "put in place"
std::string_view writeStepText(WriteStep step);

// A file of a group that could not be written: its path, the step, and the system's reason.
// what() is "Cannot create file <path>", "Cannot write file <path>", "Cannot sync file <path>" or
// "Cannot put file <path> in place".
class WriteError : public PlatformError {
public:
    WriteError(std::string path, WriteStep step, std::string reason, int code);
    static WriteError fromSystem(std::string path, WriteStep step, int code);

    const std::string &path() const { return m_path; }
    WriteStep step() const { return m_step; }
    // Where the files that could not be put back were kept, when taking the group back failed; empty
    // when nothing of the group is left.
    const std::string &keptIn() const { return m_keptIn; }
    void setKeptIn(std::string folder) { m_keptIn = std::move(folder); }
    // The files of the group left in place, or gone from their names, because taking the group back
    // failed, and the system's reason for the first; the kept folder holds the record by which the next
    // run into the folder takes them back.
    const std::vector<std::string> &left() const { return m_left; }
    const std::string &leftReason() const { return m_leftReason; }
    void setLeft(std::vector<std::string> paths, std::string reason)
    {
        m_left = std::move(paths);
        m_leftReason = std::move(reason);
    }

private:
    std::string m_path;
    WriteStep m_step;
    std::string m_keptIn;
    std::vector<std::string> m_left;
    std::string m_leftReason;
};

// The failure of the first file, in the order files are put in place, of those that failed.
struct FirstWriteError {
    std::optional<WriteError> error;
    std::size_t order = 0;

    // Keeps `failure` of the file at `at` when it comes before what is kept.
    void note(WriteError failure, std::size_t at);
};

} // namespace tessaroll
