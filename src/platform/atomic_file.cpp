#include "atomic_file.h"

#include "platform_error.h"
#include "unfinished_files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaroll {

namespace {

// folder and name of a path: "a/b/c" is "a/b" and "c", "/c" is "/" and "c", "c" is "" and "c".
std::pair<std::string, std::string> splitPath(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {std::string(), path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

FileIdentity identityOf(const struct stat &status)
{
    return {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)};
}

[[noreturn]] void streamWriteError(int error)
{
    throw PlatformError::fromSystem("Stream write error", error);
}

// A short hidden name for a temporary, unrelated to the target's length.
std::string hiddenName()
{
    thread_local std::minstd_rand random(std::random_device{}());
    static constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = ".tsr";
    for (int i = 0; i < 8; ++i)
        name += Digits[random() % 36];
    return name;
}

// Links an unnamed file into the folder; returns 0 or the errno value.
int linkUnnamed(int file, int folder, const std::string &name)
{
    // Before Linux 6.10 AT_EMPTY_PATH needs CAP_DAC_READ_SEARCH and answers ENOENT without it; the
    // file's /proc entry links the same file for anyone.
    static std::atomic<bool> emptyPathRefused{false};
    if (!emptyPathRefused.load(std::memory_order_relaxed)) {
        if (::linkat(file, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT)
            return errno;
        emptyPathRefused.store(true, std::memory_order_relaxed);
    }
    char procPath[40];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", file);
    return ::linkat(AT_FDCWD, procPath, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// The file being written: unnamed, or under a hidden name that it removes unless it was committed.
class Temporary {
public:
    explicit Temporary(int folder) : m_folder(folder) {}

    // Creates the file; 0 or the errno value.
    int create(mode_t mode)
    {
        m_descriptor = ::openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (m_descriptor >= 0)
            return 0;
        // File systems without O_TMPFILE answer EOPNOTSUPP, kernels without it EISDIR.
        if (errno != EOPNOTSUPP && errno != EISDIR)
            return errno;
        for (int attempt = 0; attempt < 100; ++attempt) {
            nameHidden();
            m_descriptor = ::openat(m_folder, m_name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
            if (m_descriptor >= 0)
                return 0;
            const int error = errno;
            forgetName();
            if (error != EEXIST)
                return error;
        }
        return EEXIST;
    }

    ~Temporary()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        if (!m_name.empty() && !m_committed)
            ::unlinkat(m_folder, m_name.c_str(), 0);
        forgetName();
    }

    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    int descriptor() const { return m_descriptor; }
    bool isUnnamed() const { return m_name.empty(); }
    const std::string &name() const { return m_name; }

    // Gives the unnamed file a hidden name, for a rename over an existing target; 0 or the errno value.
    int linkHidden()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            nameHidden();
            const int error = linkUnnamed(m_descriptor, m_folder, m_name);
            if (error == 0)
                return 0;
            forgetName();
            if (error != EEXIST)
                return error;
        }
        return EEXIST;
    }

    // The name now belongs to the target (or is gone): nothing to remove.
    void committed() { m_committed = true; }

    // 0 or the errno value of close.
    int close()
    {
        const int result = ::close(m_descriptor);
        m_descriptor = -1;
        return result == 0 || errno == EINTR ? 0 : errno;
    }

private:
    // A name is recorded before its file exists, so that a signal between the two removes it too.
    void nameHidden()
    {
        m_name = hiddenName();
        m_slot = unfinished_files::remember(m_folder, m_name.c_str());
    }

    void forgetName()
    {
        unfinished_files::forget(m_slot);
        m_slot = -1;
        if (!m_committed)
            m_name.clear();
    }

    int m_folder;
    int m_descriptor = -1;
    std::string m_name;
    int m_slot = -1;
    bool m_committed = false;
};

void writeAll(int descriptor, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written > 0)
            done += std::size_t(written);
        else if (written < 0 && errno == EINTR)
            continue;
        else
            streamWriteError(written == 0 ? ENOSPC : errno);
    }
}

} // namespace

OutputFolder::OutputFolder(std::string path) : m_path(std::move(path))
{
    const char *name = m_path.empty() ? "." : m_path.c_str();
    m_descriptor = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_descriptor < 0 && errno == EACCES) {
        // A folder that may be written but not listed: files can still be made in it, though the
        // folder itself cannot be synced.
        m_descriptor = ::open(name, O_PATH | O_DIRECTORY | O_CLOEXEC);
        m_syncable = false;
    }
    if (m_descriptor < 0) {
        m_error = errno;
        return;
    }
    struct stat status {};
    if (::fstat(m_descriptor, &status) != 0) {
        m_error = errno;
        ::close(m_descriptor);
        m_descriptor = -1;
        return;
    }
    m_identity = identityOf(status);
}

OutputFolder::~OutputFolder()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void OutputFolder::sync() const
{
    if (m_syncable && ::fsync(m_descriptor) != 0)
        streamWriteError(errno);
}

AtomicFile::AtomicFile(const std::string &path, const FileIdentities &inputs) : m_path(path)
{
    auto [folder, name] = splitPath(path);
    m_ownFolder.reset(new OutputFolder(std::move(folder)));
    m_folder = m_ownFolder.get();
    m_name = std::move(name);
    look(inputs);
}

AtomicFile::AtomicFile(const OutputFolder &folder, const std::string &name, std::string path,
                       const FileIdentities &inputs)
    : m_folder(&folder), m_name(name), m_path(std::move(path))
{
    look(inputs);
}

void AtomicFile::look(const FileIdentities &inputs)
{
    if (m_folder->descriptor() < 0) {
        m_state = TargetState::Unreachable;
        m_error = m_folder->openError();
        return;
    }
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
    if (::fstatat(m_folder->descriptor(), m_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        m_error = errno;
        m_state = m_error == ENOENT ? TargetState::Free : TargetState::Unreachable;
        if (m_state == TargetState::Free)
            m_error = 0;
        return;
    }
    if (S_ISLNK(status.st_mode)) {
        m_state = TargetState::RegularFile;
        m_link = true;
    } else if (S_ISREG(status.st_mode)) {
        m_state = inputs.contains(identityOf(status)) ? TargetState::Input : TargetState::RegularFile;
        m_mode = status.st_mode & 07777;
    } else {
        m_state = TargetState::NotRegular;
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
    const std::string cannotCreate = "Cannot create file " + m_path;
    if (m_state != TargetState::Free && m_state != TargetState::RegularFile) {
        const int code = m_state == TargetState::Input ? 0 : m_error;
        throw PlatformError(cannotCreate, refusal(), code);
    }
    if (m_state == TargetState::RegularFile && replace == Replace::Never)
        throw PlatformError::fromSystem(cannotCreate, EEXIST);

    const int folder = m_folder->descriptor();
    const bool replacing = m_state == TargetState::RegularFile;
    // A link replaced as a name gives way to a new file; a replaced file's permissions are kept.
    const bool keepMode = replacing && !m_link;
    Temporary temporary(folder);
    if (const int error = temporary.create(keepMode ? m_mode : 0666))
        throw PlatformError::fromSystem(cannotCreate, error);
    const int file = temporary.descriptor();
    // The mode given at creation passes through the umask; the replaced file's permissions are kept whole.
    if (keepMode && ::fchmod(file, m_mode) != 0)
        streamWriteError(errno);
    writeAll(file, bytes);
    if (::fdatasync(file) != 0)
        streamWriteError(errno);

    if (temporary.isUnnamed()) {
        bool linked = false;
        if (replace == Replace::Never || !replacing) {
            const int error = linkUnnamed(file, folder, m_name);
            if (error == EEXIST && replace == Replace::Never)
                throw PlatformError::fromSystem(cannotCreate, EEXIST);
            if (error != 0 && error != EEXIST)
                streamWriteError(error);
            linked = error == 0;
        }
        if (!linked) {
            if (const int error = temporary.linkHidden())
                streamWriteError(error);
            if (::renameat(folder, temporary.name().c_str(), folder, m_name.c_str()) != 0)
                streamWriteError(errno);
        }
    } else if (replace == Replace::Never) {
        if (::renameat2(folder, temporary.name().c_str(), folder, m_name.c_str(), RENAME_NOREPLACE) != 0) {
            int error = errno;
            // File systems without RENAME_NOREPLACE: a hard link is just as exclusive, and the
            // temporary name is removed below.
            if (error == EINVAL || error == ENOSYS)
                error = ::linkat(folder, temporary.name().c_str(), folder, m_name.c_str(), 0) == 0 ? 0 : errno;
            if (error == EEXIST)
                throw PlatformError::fromSystem(cannotCreate, EEXIST);
            if (error != 0)
                streamWriteError(error);
            ::unlinkat(folder, temporary.name().c_str(), 0);
        }
    } else if (::renameat(folder, temporary.name().c_str(), folder, m_name.c_str()) != 0) {
        streamWriteError(errno);
    }
    temporary.committed();

    if (const int error = temporary.close())
        streamWriteError(error);
    if (sync == FolderSync::Now)
        m_folder->sync();
}

void writeFileAtomically(const std::string &path, std::span<const std::uint8_t> bytes, Replace replace,
                         const FileIdentities &inputs)
{
    AtomicFile(path, inputs).write(bytes, replace);
}

} // namespace tessaroll
