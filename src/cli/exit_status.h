#pragma once

namespace tessaroll::cli {

// The converter's exit statuses. A batch ends with the largest status any input produced.
enum ExitStatus : int {
    ExitSuccess = 0,
    ExitRefused = 1,     // a picture refused by its size test or by a key it cannot take, or without
                         // the asked set; a frame of an animated tile that does not resolve
    ExitUnreadable = 2,  // a picture or tileset that cannot be read, or too large for the memory
    ExitUnwritable = 3,  // a file that cannot be written, would be replaced without --force, or
                         // standard output that cannot be written
    // project: a part of the project that cannot be ported (a data file, a map, a sheet), the rest
    // being ported; the same status as a file that cannot be written.
    ExitNotPorted = 3,
    ExitUsage = 64,      // the command line makes no sense
    // A run stopped by a signal whose default is to end the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
    // SIGPIPE, SIGUSR1, SIGALRM...) ends with 128 + the signal's number.
};

} // namespace tessaroll::cli
