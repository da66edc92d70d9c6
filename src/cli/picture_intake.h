#pragma once

#include "cli/commands.h"
#include "convert/source_format.h"
#include "platform/file_identity.h"
#include "platform/raster.h"

#include <cstdint>
#include <exception>
#include <string>

namespace tessaroll::cli {

// A picture taken in as the window's Open command does, with one difference: the size test runs on
// the size the header declares before anything is decoded, so a wrong size costs no memory.
struct Intake {
    bool accepted = false;
    std::string refusal;      // when not accepted: why (the window's rejection text, or a key the picture cannot take)
    SourceFormat format = sfRpgMakerXP;
    std::string baseName;
    int setCount = 0;
    Raster strip;             // the SetStrip, when accepted
    FileIdentity identity;    // of the file read
    int width = 0;            // the picture's size, once its header has been read
    int height = 0;
    std::int64_t opaqueBlank = 0;   // opaque BlankColour pixels left, that will show as transparent
};

// Opens, size-tests, decodes, prepares (keys, keep-blank, the MV/MZ reduction, the alpha rule) and
// rearranges the picture into `intake`, which keeps what was learnt when this throws: PlatformError
// with the loader's message when the file cannot be read, std::bad_alloc (or a PlatformError saying
// so) when memory runs out.
void takeInPicture(const std::string &path, FormatChoice format, const IntakeOptions &options, Intake &intake);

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

// The layout's name in the window's format list, and the sizes its size test accepts.
const char *layoutName(SourceFormat format);
const char *acceptedSizes(SourceFormat format);

} // namespace tessaroll::cli
