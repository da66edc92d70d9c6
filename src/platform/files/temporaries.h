#pragma once

// Where a group's files are written before they are named. Internal to platform/files.

#include "platform/files/group_entry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tessaroll {

// A group's temporaries: for a group of one file an unnamed file (O_TMPFILE) beside its target while
// the process has descriptors to spare and the file system has them, else entries of a short hidden
// folder of the group's own in each target folder, recorded with unfinished_files so that a stopping
// signal removes them. A larger group keeps its files in the hidden folder, named, with the record of
// what they become (recovery_record.h), so that the next run can take back a group that a killed one
// left half in place. The process holds a lock (flock) of each hidden folder while it lives, by which
// another run tells it from one left by a run that ended. Several threads may open temporaries at once.
// The groups of a batch share one Temporaries, and with it one hidden folder in each target folder
// and one record of them all.
class Temporaries {
public:
    // Reserves descriptors for `expected` unnamed temporaries, when the process has them to spare.
    explicit Temporaries(std::size_t expected);
    ~Temporaries();
    Temporaries(const Temporaries &) = delete;
    Temporaries &operator=(const Temporaries &) = delete;

    // Opens a new temporary for `entry` with `mode` and returns its descriptor; one in a hidden folder
    // is recorded in `entry`. Throws WriteError (Create).
    int open(GroupEntry &entry, mode_t mode);
    // Gives an unnamed temporary its entry in the hidden folder, for a rename over its target, and
    // closes it. Throws WriteError (PutInPlace).
    void name(GroupEntry &entry);
    // A group uses these temporaries, until it calls remove().
    void join();
    // Writes the recovery record of `groups` (the entries of each) into each hidden folder that has
    // none yet, not synced; a hidden folder with a record takes no more files. Throws WriteError (Write).
    void writeRecords(std::span<const std::span<const GroupEntry>> groups);
    // Makes the records durable, with the hidden folders' names; throws WriteError (Sync).
    void syncRecords(std::span<const GroupEntry> entries);
    // Keeps every hidden folder, with its record and files, for the next run to take the group back.
    void keepAll();
    // A group is done with the temporaries: closes what its `entries` hold open and removes what they
    // left in the hidden folders (once the group is `committed`, the files it replaced; before, its
    // temporaries). The last group removes the records, then every hidden folder but one kept.
    void remove(std::span<GroupEntry> entries, bool committed);

    std::size_t folderCount() const;
    // The path of a hidden folder kept for a group that could not be taken back; empty when none is.
    std::string keptIn() const;

private:
    bool takeUnnamed();
    int openInHiddenFolder(GroupEntry &entry, mode_t mode);
    HiddenFolder &folderIn(const OutputFolder &folder, const std::string &pathForErrors);

    mutable std::mutex m_mutex;   // guards the hidden folders and the counts while files are opened
    std::vector<std::unique_ptr<HiddenFolder>> m_folders;
    long m_reserved = 0;          // descriptors reserved for unnamed temporaries
    long m_unnamedLeft = 0;
    bool m_tryUnnamed = true;
    int m_groups = 0;             // the groups that use them
};

// Writes `bytes` into the temporary `file` of `entry`, first giving it `keptMode` (the permissions of
// the file it replaces) when there is one, then syncs it (`syncNow`) or only starts its write-back. A
// temporary of a hidden folder is closed, an unnamed one stays open in `entry`. Throws WriteError
// (Write or Sync) with the temporary closed.
void writeTemporary(GroupEntry &entry, int file, std::span<const std::uint8_t> bytes,
                    std::optional<mode_t> keptMode, bool syncNow);

} // namespace tessaroll
