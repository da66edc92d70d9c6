#pragma once

#include "platform/files/atomic_file.h"
#include "platform/files/lock_waits.h"

#include <string>
#include <vector>

namespace tessaroll {

// What the recovery of a folder did, and what it could not do, each a line to show after the folder
// ("o/: ").
struct FolderRecovery {
    std::vector<std::string> done;
    std::vector<std::string> failed;
};

// Cleans up after the runs that ended while writing into `folder` (killed, or the machine stopped):
// each group they left half in place, as its recovery record tells (file_group.h), is taken back
// whole, every file it named removed and every file it replaced put back; one whose every file is
// under its name is kept as it is; then the hidden folders of temporaries that no running process
// owns (none holds their lock) are removed. A group that cannot
// be taken back keeps its record for the next run. Works under the folder's lock, waiting as `waits`
// says, and only when there is something to do; hidden folders of running processes are left alone.
FolderRecovery recoverFolder(const OutputFolder &folder, LockWaits *waits = nullptr);

} // namespace tessaroll
