#include "cli/cli.h"
#include "cli/exit_status.h"
#include "cli/standard_output.h"
#include "platform/files/unfinished_files.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <system_error>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Every signal whose default is to end the program ends the run as SIGTERM does, removing the
// temporary files being written, with the shell's status for the signal (128 + its number); a picture
// whose files are being put in place is finished first. The signals of the program's own faults
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT) keep theirs: what they leave, the next
// run into the folder takes back.
void stopOnSignal(int signal)
{
    tessaroll::unfinished_files::stopOnSignal(signal);
}

constexpr int StoppingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT,   SIGPIPE, SIGTERM,  SIGUSR1, SIGUSR2,
                                   SIGALRM, SIGVTALRM, SIGPROF,   SIGIO,   SIGPWR,   SIGXCPU, SIGSTKFLT};

void installSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = stopOnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : StoppingSignals)
        sigaction(signal, &action, nullptr);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        sigaction(signal, &action, nullptr);
    // A file that would pass the file size limit is a failed write to report (EFBIG), not a death.
    std::signal(SIGXFSZ, SIG_IGN);
}

// A batch keeps a few descriptors open for each file until the batch is durable, and the number of
// workers follows what may be opened: the soft limit, often 1024, is raised to the hard one. The
// run uses no select(), which is what the low soft limit protects.
void allowEveryDescriptor()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char **argv)
{
    installSignalHandlers();
    allowEveryDescriptor();
    // Both standard streams write through buffers that keep a failed write's reason; a closed pipe
    // there is a failed write, not the SIGPIPE that stops the run.
    tessaroll::cli::DescriptorBuffer listing(STDOUT_FILENO);
    tessaroll::cli::DescriptorBuffer messages(STDERR_FILENO);
    std::ostream out(&listing);
    std::ostream err(&messages);
    err.setf(std::ios::unitbuf);
    int status = tessaroll::cli::runCli({argv + 1, std::size_t(argc > 0 ? argc - 1 : 0)}, out, err);
    out.flush();
    if (listing.error() != 0) {
        err << "tessaroll-cli: cannot write to standard output (" << std::generic_category().message(listing.error())
            << ")\n";
        status = std::max<int>(status, tessaroll::cli::ExitUnwritable);
    }
    err.flush();
    return status;
}
