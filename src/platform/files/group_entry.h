#pragma once

// What a group keeps of each of its files and of its hidden folders of temporaries, shared by the
// parts that write, sync and put them in place. Internal to platform/files.

#include "platform/files/atomic_file.h"
#include "platform/files/file_identity.h"
#include "platform/files/unfinished_files.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessaroll {

// A group's hidden folder inside a target folder: entry i holds file i until it is put in place,
// then the file it replaced, which goes once the whole group is in place.
struct HiddenFolder {
    const OutputFolder *folder = nullptr;
    std::string name;
    int descriptor = -1;
    int slot = -1;       // where unfinished_files records it
    int entries = 0;
    bool recorded = false;   // it holds the group's recovery record (recovery_record.h)
    bool keep = false;   // it holds what a group that could not be taken back needs: never removed
};

// One file of a group, from its temporary to its name.
struct GroupEntry {
    const OutputFolder *folder = nullptr;
    std::string name;
    std::string path;
    bool replacing = false;         // the name was taken at the look, and may be replaced
    Replace replace = Replace::Never;
    int descriptor = -1;            // an unnamed temporary, open until it is linked in
    HiddenFolder *hidden = nullptr; // or its entry in the hidden folder
    int index = -1;
    std::size_t order = 0;
    bool synced = false;
    std::uint64_t size = 0;         // the count and hash of its bytes, for its recovery record
    std::uint64_t hash = 0;
    FileIdentity identity;          // of a file in the hidden folder; an unnamed one's descriptor tells
    enum class Done { Nothing, Linked, Exchanged, SetAside } done = Done::Nothing;
};

// The name of an entry's file in its hidden folder, and of the file it set aside there.
inline unfinished_files::EntryName temporaryName(const GroupEntry &entry)
{
    return unfinished_files::entryName(entry.index);
}

inline unfinished_files::EntryName setAsideName(const GroupEntry &entry)
{
    return unfinished_files::entryName(entry.index, true);
}

} // namespace tessaroll
