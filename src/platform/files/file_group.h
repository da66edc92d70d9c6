#pragma once

#include "platform/files/atomic_file.h"
#include "platform/files/file_identity.h"
#include "platform/platform_error.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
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

private:
    std::string m_path;
    WriteStep m_step;
    std::string m_keptIn;
};

// Files that appear together or not at all. add() writes each file to a temporary beside its target
// (unnamed, or in a hidden folder of the group's own); commit() makes them durable, then puts every
// one in place under an advisory lock (flock) of each target folder, so that two groups into one
// folder never mix, even when both replace. When any step fails, what the group put in place is taken
// away again and every file it replaced is back under its name, unchanged: a replaced file is kept
// (exchanged into the hidden folder, or set aside there) until the whole group is in place. A file
// that was there before and not replaced is never touched. The targets must outlive the group.
//
// A group of one file syncs it as it is written. A larger group only starts each file's write-back,
// and makes all of them durable at once when it is committed: one sync of each file system they are
// on, where the file system is known to make every file durable by it, or else one fdatasync each.
// makeDurable() does the same for the files of several groups together. Either way no name is given
// before the data under it is durable.
class FileGroup {
public:
    // `expected` files will be added: a group small enough keeps them unnamed and open until the
    // commit, so that even a killed program leaves nothing behind.
    explicit FileGroup(std::size_t expected = 1);
    ~FileGroup();
    FileGroup(const FileGroup &) = delete;
    FileGroup &operator=(const FileGroup &) = delete;

    // Writes `bytes` as the file for `target`. Throws WriteError: Create when the target is refused
    // (not a regular file, an input, unreachable, or there under Replace::Never). Several threads may
    // add files to one group at once; the files are put in place in the order of `order` (by default
    // the order they were added in).
    static constexpr std::size_t InOrderAdded = std::size_t(-1);
    void add(const AtomicFile &target, std::span<const std::uint8_t> bytes, Replace replace,
             std::size_t order = InOrderAdded);

    std::size_t size() const;
    // The hidden folders of temporaries the group has made.
    std::size_t hiddenFolderCount() const;
    // The descriptors it holds open: its unnamed temporaries and hidden folders.
    std::size_t descriptorCount() const;

    // Makes the files added to each of `groups` durable together; a file that cannot be synced fails
    // its group's commit. Failures wait for the commit, so this does not throw.
    static void makeDurable(std::span<FileGroup *const> groups);

    // Makes the files durable (unless makeDurable did), puts every one in place, then, with
    // FolderSync::Now, syncs their folders (PlatformError "Stream write error" when that fails: the
    // files are then in place). Throws WriteError naming the file and step that failed, once the group
    // is taken back; a name taken meanwhile under Replace::Never is refused as Create (File exists).
    void commit(AtomicFile::FolderSync sync);

private:
    struct Staging;
    struct Entry;

    Staging &stagingIn(const OutputFolder &folder, const std::string &pathForErrors);
    void putInPlace(Entry &entry);
    bool replaceExisting(Entry &entry);
    void nameUnnamed(Entry &entry);
    void setAside(Entry &entry);
    bool takeBack(std::size_t count);
    void removeTemporaries();

    void syncEachFile(std::span<Entry *const> entries);

    mutable std::mutex m_mutex;   // guards the entries, the hidden folders and the counts while files are added
    std::vector<Entry> m_entries;
    std::vector<std::unique_ptr<Staging>> m_staging;
    long m_reserved = 0;      // descriptors reserved for unnamed temporaries
    long m_unnamedLeft = 0;
    bool m_tryUnnamed = true;
    bool m_syncAsWritten = false;   // a group of one: each file is synced as it is written
    bool m_durable = false;
    std::optional<WriteError> m_syncFailure;   // the first file, in put-in-place order, that could not be synced
    std::size_t m_syncFailureOrder = 0;
    bool m_committed = false;
};

} // namespace tessaroll
