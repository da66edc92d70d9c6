#pragma once

namespace tessaroll::cli {

// The converter's exit statuses. A batch ends with the largest status any input produced.
enum ExitStatus : int {
    ExitSuccess = 0,
    ExitRefused = 1,     // a picture refused by its size test, or without the asked set
    ExitUnreadable = 2,  // a picture or tileset that cannot be read
    ExitUnwritable = 3,  // a file that cannot be written, or would be replaced without --force
    ExitUsage = 64,      // the command line makes no sense
};

} // namespace tessaroll::cli
