#pragma once

// Putting a group's files under their names, and taking them back. Internal to platform/files.

#include "platform/files/group_entry.h"
#include "platform/files/temporaries.h"

#include <span>
#include <string>
#include <vector>

namespace tessaroll {

// Puts the entry's file under its name: linked in while the name is free, never replacing, or, where
// it may replace, exchanged with the file or link there (where the file system cannot exchange, that
// one is set aside into the hidden folder first). A name taken since the look is replaced only with
// Replace::Existing. Throws WriteError: Create when the name is taken and may not be replaced, or
// holds what is not a regular file; PutInPlace otherwise.
void putInPlace(GroupEntry &entry, Temporaries &temporaries);

// A file of a group that could not be taken back, and the errno value why.
struct LeftInPlace {
    std::string path;
    int error = 0;
};

// Takes `entries` back out of place, the last first: a file linked in goes (only the one this group
// made: whatever took the name since is left alone), a replaced one is back under its name. Returns
// those that could not be, in their order.
std::vector<LeftInPlace> takeBack(std::span<GroupEntry> entries);

} // namespace tessaroll
