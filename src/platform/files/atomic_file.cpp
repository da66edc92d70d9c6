/*
 * Examines an output name when an AtomicFile is constructed, and leaves the writing to a FileGroup
 * of one file. OutputFolder keeps the folder open, so the name is looked up relative to that
 * descriptor even if the folder's path is renamed meanwhile. Failures in either step are stored as
 * a state and an errno value instead of being thrown; they surface through refusal() or when
 * write() is called.
 */
#include "atomic_file.h"

#include "platform/files/file_group.h"
#include "platform/files/system_calls.h"
#include "platform/platform_error.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaroll {

namespace {

// folder and name of a path: "a/b/c" is "a/b" and "c", "/c" is "/" and "c", "c" is "" and "c".
std::pair<std::string, std::string> splitPath(const std::string &path)
{
    // A trailing slash leaves the name empty: "a/" gives "a" and "", which look() then reports as
    // a directory.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {std::string(), path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

[[noreturn]] void streamWriteError(int error)
{
    throw PlatformError::fromSystem("Stream write error", error);
}

} // namespace

OutputFolder::OutputFolder(std::string path) : m_path(std::move(path))
{
    const char *name = m_path.empty() ? "." : m_path.c_str();
    m_descriptor = systemCalls.open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (m_descriptor < 0 && errno == EACCES) {
        // A folder that may be written but not listed: files can still be made in it, though the
        // folder itself cannot be synced.
        m_descriptor = systemCalls.open(name, O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
        // fsync fails on an O_PATH descriptor, so sync() skips such a folder instead of reporting
        // an error.
        m_syncable = false;
    }
    if (m_descriptor < 0) {
        m_error = errno;
        return;
    }
    struct stat status {};
    if (systemCalls.fstat(m_descriptor, &status) != 0) {
        // Saved before close(), which may overwrite errno.
        m_error = errno;
        systemCalls.close(m_descriptor);
        m_descriptor = -1;
        return;
    }
    m_identity = identityOf(status);
}

OutputFolder::~OutputFolder()
{
    if (m_descriptor >= 0)
        systemCalls.close(m_descriptor);
}

void OutputFolder::sync() const
{
    if (m_syncable && systemCalls.fsync(m_descriptor) != 0)
        throw PlatformError::fromSystem("Cannot sync the folder " + (m_path.empty() ? std::string(".") : m_path), errno);
}

AtomicFile::AtomicFile(const std::string &path, const FileIdentities &inputs) : m_path(path)
{
    auto [folder, name] = splitPath(path);
    m_ownFolder.reset(new OutputFolder(std::move(folder)));
    m_folder = m_ownFolder.get();
    m_name = std::move(name);
    look(inputs);
}

// Keeps only the address of the folder, which must therefore outlive this object.
AtomicFile::AtomicFile(const OutputFolder &folder, const std::string &name, std::string path,
                       const FileIdentities &inputs)
    : m_folder(&folder), m_name(name), m_path(std::move(path))
{
    look(inputs);
}

// Stores the names without calling look(), so the state, error and mode keep their initial values.
AtomicFile::AtomicFile(const OutputFolder &folder, const std::string &name, std::string path, Unlooked)
    : m_folder(&folder), m_name(name), m_path(std::move(path))
{
}

void AtomicFile::look(const FileIdentities &inputs)
{
    if (m_folder->descriptor() < 0) {
        m_state = TargetState::Unreachable;
        m_error = m_folder->openError();
        return;
    }
    // An empty path opens "." as its folder and has an empty name; without this test it would be
    // reported as a directory instead of as missing.
    if (m_path.empty()) {
        m_state = TargetState::Unreachable;
        m_error = ENOENT;
        return;
    }
    if (m_name.empty() || m_name == "." || m_name == "..") {
        m_state = TargetState::NotRegular;
        m_error = EISDIR;
        return;
    }
    // The name itself, never what a link at it points to.
    struct stat status {};
    if (systemCalls.fstatat(m_folder->descriptor(), m_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        m_error = errno;
        // Only ENOENT proves the name is free. After any other error, such as EACCES, something
        // may exist there.
        m_state = m_error == ENOENT ? TargetState::Free : TargetState::Unreachable;
        if (m_state == TargetState::Free)
            m_error = 0;
        return;
    }
    if (S_ISLNK(status.st_mode)) {
        // A link is a replaceable name of its own, so neither its mode is recorded nor its
        // destination compared with the inputs.
        m_state = TargetState::RegularFile;
        m_link = true;
    } else if (S_ISREG(status.st_mode)) {
        m_state = inputs.contains(identityOf(status)) ? TargetState::Input : TargetState::RegularFile;
        // Drops the file type and keeps the permission, setuid, setgid and sticky bits: 0100644
        // becomes 0644.
        m_mode = status.st_mode & 07777;
    } else {
        m_state = TargetState::NotRegular;
        // Sockets, devices and pipes have no fitting errno value; the 0 makes refusal() use its
        // fixed text.
        m_error = S_ISDIR(status.st_mode) ? EISDIR : 0;
    }
}

std::string AtomicFile::refusal() const
{
    switch (m_state) {
    case TargetState::Free:
    case TargetState::RegularFile:
        return {};
    case TargetState::NotRegular:
        return m_error ? std::generic_category().message(m_error) : "not a regular file";
    case TargetState::Input:
        return "an input of this run";
    case TargetState::Unreachable:
        break;
    }
    return std::generic_category().message(m_error);
}

void AtomicFile::write(std::span<const std::uint8_t> bytes, Replace replace, FolderSync sync)
{
    // Only WriteError is translated below. A PlatformError from syncing the folder passes through
    // unchanged, and by then the file is already in place.
    FileGroup group;
    try {
        group.add(*this, bytes, replace);
        group.commit(sync);
    } catch (const WriteError &error) {
        // One file keeps the messages it always had: the path where it cannot be made, the reason
        // for anything after.
        if (error.step() == WriteStep::Create)
            throw PlatformError("Cannot create file " + m_path, error.reason(), error.code());
        streamWriteError(error.code());
    }
}

void writeFileAtomically(const std::string &path, std::span<const std::uint8_t> bytes, Replace replace,
                         const FileIdentities &inputs)
{
    AtomicFile(path, inputs).write(bytes, replace);
}

} // namespace tessaroll
