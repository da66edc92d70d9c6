#pragma once

// How the files of groups are made durable before any of them is named. Internal to platform/files.

#include "platform/files/group_entry.h"
#include "platform/files/write_error.h"

#include <span>

namespace tessaroll {

// Syncs each file system that holds some of `entries` once, where one sync is known to make every file
// on it durable, and marks the entries that sync made durable. A sync that fails marks none.
void syncFileSystems(std::span<GroupEntry *const> entries);

// Syncs each of `entries` (fdatasync), marking those that are durable; the first that cannot be, in
// put-in-place order, is noted in `failure`.
void syncEach(std::span<GroupEntry *const> entries, FirstWriteError &failure);

} // namespace tessaroll
