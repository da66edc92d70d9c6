/*
 * Builds the message of a failed file write from its step and path, and keeps, of several
 * failures, the one whose file comes first in the group's order.
 */
#include "write_error.h"

#include <system_error>

namespace tessaroll {

namespace {

std::string messageOf(WriteStep step, const std::string &path)
{
    switch (step) {
    case WriteStep::Create:
        return "Cannot create file " + path;
    case WriteStep::Write:
        return "Cannot write file " + path;
    case WriteStep::Sync:
        return "Cannot sync file " + path;
    case WriteStep::PutInPlace:
        break;
    }
    return "Cannot put file " + path + " in place";
}

} // namespace

std::string_view writeStepText(WriteStep step)
{
    switch (step) {
    case WriteStep::Create:
        return "create";
    case WriteStep::Write:
        return "write";
    case WriteStep::Sync:
        return "sync";
    case WriteStep::PutInPlace:
        break;
    }
    return "put in place";
}

// The base is initialised before the members, so the message is built from `path` before it is
// moved into m_path.
WriteError::WriteError(std::string path, WriteStep step, std::string reason, int code)
    : PlatformError(messageOf(step, path), std::move(reason), code), m_path(std::move(path)), m_step(step)
{
}

WriteError WriteError::fromSystem(std::string path, WriteStep step, int code)
{
    return WriteError(std::move(path), step, std::generic_category().message(code), code);
}

void FirstWriteError::note(WriteError failure, std::size_t at)
{
    // Failures may come in any order: noted at 5, 2 and 3, the one at 2 stays; at equal places the
    // earlier note stays.
    if (!error || at < order) {
        error = std::move(failure);
        order = at;
    }
}

} // namespace tessaroll
