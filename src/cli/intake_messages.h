#pragma once

#include "convert/intake.h"

#include <cstdint>
#include <exception>
#include <string>

namespace tessaroll::cli {

// Why an intake that was not accepted refused its picture (after "<file>: "): its size and the sizes
// the layout takes ("a 100x128 picture does not fit RPG Maker XP, which takes 128 high and a multiple
// of 96 wide"), the sizes of every layout when none fits, or the key the picture cannot take.
std::string refusalText(const Intake &intake);

// The same for a picture taken in for its plain tiles: the sizes of the sheets that are accepted (of
// the layout asked for, or of every layout).
std::string plainRefusalText(const Intake &intake);

// The warning for --frame-ms whose time no speed gives: "--frame-ms 123: each frame is shown for 125 ms".
std::string frameTimeWarning(int milliseconds);

// The warning (after "<file>: ") for `count` opaque BlankColour pixels that --keep-blank would keep.
std::string opaqueBlankWarning(std::int64_t count);

// The message (after "<file>: ") and exit status for an exception caught while converting a picture
// of the intake's size: running out of memory is the picture's failure (ExitUnreadable), like a file
// that cannot be read; any other failure has `status` and its text with the system's reason.
struct Failure {
    int status = 0;
    std::string message;
};
Failure pictureFailure(const std::exception_ptr &error, const Intake &intake, int status);

// Why a picture that holds setCount sets has no set `set` (1-based).
std::string noSuchSet(int set, int setCount);

} // namespace tessaroll::cli
