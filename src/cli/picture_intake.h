#pragma once

#include "cli/commands.h"
#include "convert/source_format.h"
#include "platform/raster.h"

#include <string>

namespace tessaroll::cli {

// A picture taken in as the window's Open command does: loaded, flattened, size-tested and rearranged.
struct Intake {
    bool accepted = false;
    std::string refusal;      // when not accepted: why, with the window's rejection text
    SourceFormat format = sfRpgMakerXP;
    std::string baseName;
    int setCount = 0;
    Raster strip;             // the SetStrip, when accepted
};

// Throws PlatformError with the loader's message when the file cannot be read.
Intake takeInPicture(const std::string &path, FormatChoice format);

// Why a picture that holds setCount sets has no set `set` (1-based).
std::string noSuchSet(int set, int setCount);

// The layout's name in the window's format list, and the sizes its size test accepts.
const char *layoutName(SourceFormat format);
const char *acceptedSizes(SourceFormat format);

} // namespace tessaroll::cli
