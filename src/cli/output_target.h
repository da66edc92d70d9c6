#pragma once

#include "platform/atomic_file.h"

#include <string>

namespace tessaroll::cli {

// Why the converter does not write `target` (after "<input>: "), or empty when it may: a file that is
// there needs --force, and a folder, device, FIFO or input of the run is never replaced.
std::string targetRefusal(const AtomicFile &target, bool force);

inline Replace replaceWhen(bool force)
{
    return force ? Replace::Existing : Replace::Never;
}

} // namespace tessaroll::cli
