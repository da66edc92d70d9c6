#include "cli/cli.h"
#include "cli/exit_status.h"
#include "cli/standard_output.h"
#include "platform/unfinished_files.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <system_error>

#include <unistd.h>

namespace {

// SIGINT and SIGTERM end the run, removing the temporary files being written, with the shell's status
// for the signal (130, 143); a picture whose files are being put in place is finished first.
void stopOnSignal(int signal)
{
    tessaroll::unfinished_files::stopOnSignal(signal);
}

void installSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = stopOnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM})
        sigaction(signal, &action, nullptr);
    // A closed pipe is a failed write to report, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

int main(int argc, char **argv)
{
    installSignalHandlers();
    tessaroll::cli::DescriptorBuffer listing(STDOUT_FILENO);
    std::ostream out(&listing);
    int status = tessaroll::cli::runCli(std::vector<std::string>(argv + 1, argv + argc), out, std::cerr);
    out.flush();
    if (listing.error() != 0) {
        std::cerr << "tessaroll-cli: cannot write to standard output ("
                  << std::generic_category().message(listing.error()) << ")\n";
        status = std::max<int>(status, tessaroll::cli::ExitUnwritable);
    }
    return status;
}
