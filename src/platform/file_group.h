#pragma once

#include "atomic_file.h"
#include "file_identity.h"
#include "platform_error.h"

#include <cstddef>
#include <cstdint>
#include <memory>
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
// (unnamed, or in a hidden folder of the group's own) and makes it durable; commit() then puts every
// one in place under an advisory lock (flock) of each target folder, so that two groups into one
// folder never mix, even when both replace. When any step fails, what the group put in place is taken
// away again and every file it replaced is back under its name, unchanged: a replaced file is kept
// (exchanged into the hidden folder, or set aside there) until the whole group is in place. A file
// that was there before and not replaced is never touched. The targets must outlive the group.
class FileGroup {
public:
    // `expected` files will be added: a group small enough keeps them unnamed and open until the
    // commit, so that even a killed program leaves nothing behind.
    explicit FileGroup(std::size_t expected = 1);
    ~FileGroup();
    FileGroup(const FileGroup &) = delete;
    FileGroup &operator=(const FileGroup &) = delete;

    // Writes `bytes` as the file for `target` and syncs it. Throws WriteError: Create when the
    // target is refused (not a regular file, an input, unreachable, or there under Replace::Never).
    void add(const AtomicFile &target, std::span<const std::uint8_t> bytes, Replace replace);

    // Puts every file in place, then, with FolderSync::Now, syncs their folders (PlatformError
    // "Stream write error" when that fails: the files are then in place). Throws WriteError naming the
    // file and step that failed, once the group is taken back; a name taken meanwhile under
    // Replace::Never is refused as Create (File exists).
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

    std::vector<Entry> m_entries;
    std::vector<std::unique_ptr<Staging>> m_staging;
    long m_reserved = 0;      // descriptors reserved for unnamed temporaries
    long m_unnamedLeft = 0;
    bool m_tryUnnamed = true;
    bool m_committed = false;
};

} // namespace tessaroll
