#pragma once

#include "platform/files/file_identity.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <sys/types.h>

namespace tessaroll {

// Whether a writer may replace a file that is already there.
enum class Replace { Never, Existing };

// A folder opened once, so that the files written into it do not resolve its path again.
class OutputFolder {
public:
    // Opens `path`; "" is the working folder. A folder that cannot be opened is not an error here:
    // creating a file in it reports the reason.
    explicit OutputFolder(std::string path);
    ~OutputFolder();
    OutputFolder(const OutputFolder &) = delete;
    OutputFolder &operator=(const OutputFolder &) = delete;

    const std::string &path() const { return m_path; }
    int descriptor() const { return m_descriptor; }   // -1 when it could not be opened
    int openError() const { return m_error; }
    FileIdentity identity() const { return m_identity; }

    // Makes the names linked into the folder durable; throws PlatformError "Cannot sync the folder <path>".
    void sync() const;

private:
    std::string m_path;
    int m_descriptor = -1;
    int m_error = 0;
    bool m_syncable = true;
    FileIdentity m_identity;
};

// What a target's name holds before anything is written.
enum class TargetState {
    Free,          // nothing: the file is created
    RegularFile,   // a regular file or a symbolic link: replaced only with Replace::Existing, a link as
                   // a name (what it points to is never opened)
    NotRegular,    // a folder, device, FIFO or socket: never replaced
    Input,         // one of the run's inputs: never replaced
    Unreachable,   // its folder cannot be opened or searched
};

// Where a write lands, whatever path spelled it: the folder's identity and the name in it.
struct TargetPlace {
    FileIdentity folder;
    std::string name;
    friend auto operator<=>(const TargetPlace &, const TargetPlace &) = default;
};

// A target, and the one way a file is written: completely or not at all. The bytes go to an unnamed
// file in the target's folder (O_TMPFILE; a short hidden folder of temporaries where the file system
// has none), every write is checked, the file is synced, then linked in while the name is still free
// (no replacing) or exchanged with the target (replacing, keeping its permissions), and the folder is
// synced; FileGroup (file_group.h) does this for many files at once, and for one. A symbolic link at
// the target's name is replaced as a name, as rename replaces it: what it points to is never opened
// or changed.
//
// It takes the place of QSaveFile, which cannot create a file without replacing one that appeared in
// the meantime, ignores a failing fsync, and names its temporary after the target, so that a name near
// the system's length limit can be created but never replaced.
class AtomicFile {
public:
    // Looks at the target; nothing is created until write().
    explicit AtomicFile(const std::string &path, const FileIdentities &inputs = {});
    // The same for `name` in a folder opened already; `path` names the target in messages.
    AtomicFile(const OutputFolder &folder, const std::string &name, std::string path,
               const FileIdentities &inputs = {});
    // A target in a folder opened already, taken to be free without a look: for a writer that
    // replaces nothing, whose no-replace link tells it when the name is taken. lookAgain() looks.
    struct Unlooked {};
    AtomicFile(const OutputFolder &folder, const std::string &name, std::string path, Unlooked);
    // Looks at the target as it is now.
    void lookAgain(const FileIdentities &inputs = {}) { look(inputs); }

    const std::string &path() const { return m_path; }
    TargetState state() const { return m_state; }
    // The name is a symbolic link, which a write replaces.
    bool isLink() const { return m_link; }
    // Why the target cannot be written, in the system's words where it has them; empty when it can.
    std::string refusal() const;
    // The errno value behind the refusal, 0 when the reason is our own.
    int refusalCode() const { return m_state == TargetState::Input ? 0 : m_error; }
    // The name in its folder, and the permissions of the regular file there.
    const std::string &name() const { return m_name; }
    mode_t mode() const { return m_mode; }
    TargetPlace place() const { return {m_folder->identity(), m_name}; }
    // The folder the file lands in, for a caller that syncs it later.
    const OutputFolder &folder() const { return *m_folder; }

    enum class FolderSync { Now, ByCaller };

    // Writes `bytes` as the file, as a group of one (file_group.h). Throws PlatformError "Cannot create file <path>" when the target is
    // refused (not a regular file, an input, unreachable, or taken under Replace::Never, also by a
    // link or by a file that took the name meanwhile) or the file cannot be made, and "Stream write error" when a write,
    // the sync, the link or the rename fails; both carry the system's reason. On failure the target is
    // as it was and nothing is left beside it.
    void write(std::span<const std::uint8_t> bytes, Replace replace, FolderSync sync = FolderSync::Now);

private:
    void look(const FileIdentities &inputs);

    std::unique_ptr<OutputFolder> m_ownFolder;
    const OutputFolder *m_folder = nullptr;
    std::string m_name;
    std::string m_path;
    TargetState m_state = TargetState::Free;
    int m_error = 0;
    mode_t m_mode = 0;
    bool m_link = false;
};

// Writes one file through AtomicFile.
void writeFileAtomically(const std::string &path, std::span<const std::uint8_t> bytes, Replace replace,
                         const FileIdentities &inputs = {});

} // namespace tessaroll
