#pragma once

#include "platform/files/atomic_file.h"
#include "platform/files/file_group.h"

#include <string>

namespace tessaroll::cli {

// Why the converter does not write `target` (after "<input>: "), or empty when it may: a file that is
// there needs --force, and a folder, device, FIFO or input of the run is never replaced.
std::string targetRefusal(const AtomicFile &target, bool force);

// A picture whose files could not all be written: "o/autotiles_xp-f1-08.tan: cannot create (Read-only
// file system); nothing of xp.png was written", or, where taking it back failed, which of its files
// are left and why.
std::string groupFailureText(const WriteError &error, const std::string &input);

inline Replace replaceWhen(bool force)
{
    return force ? Replace::Existing : Replace::Never;
}

} // namespace tessaroll::cli
