/*
 * Recovers what ended runs left in each given folder, one folder after another, with a single
 * LockWaits shared by them all. Finished work is listed on `out` and failures on `err`.
 */
#include "commands.h"

#include "cli/exit_status.h"
#include "platform/files/leftover_groups.h"
#include "platform/files/lock_waits.h"

#include <cmath>
#include <system_error>

namespace tessaroll::cli {

int runRecover(const RecoverOptions &options, std::ostream &out, std::ostream &err)
{
    std::optional<std::chrono::milliseconds> limit;
    // Seconds become whole milliseconds, so 1.5 gives 1500; without the option the limit stays
    // empty.
    if (options.wait)
        limit = std::chrono::milliseconds(std::llround(*options.wait * 1000));
    LockWaits waits(limit, [&err](const std::string &line) { err << line << '\n'; });
    int status = ExitSuccess;
    for (const std::string &path : options.folders) {
        const OutputFolder folder(path);
        if (folder.descriptor() < 0) {
            err << LockWaits::shown(folder) << ": cannot open the folder ("
                << std::generic_category().message(folder.openError()) << ")\n";
            // Later folders are still handled, and their success does not reset this status.
            status = ExitUnwritable;
            continue;
        }
        const FolderRecovery recovery = recoverFolder(folder, &waits);
        for (const std::string &line : recovery.done)
            out << LockWaits::shown(folder) << ": " << line << '\n';
        for (const std::string &line : recovery.failed)
            err << LockWaits::shown(folder) << ": " << line << '\n';
        // A folder can have both finished and failed work; the "nothing left" line needs both
        // lists empty.
        if (!recovery.failed.empty())
            status = ExitUnwritable;
        else if (recovery.done.empty())
            out << LockWaits::shown(folder) << ": nothing left by runs that ended\n";
    }
    out.flush();
    return status;
}

} // namespace tessaroll::cli
