#pragma once

#include "platform/files/file_identity.h"
#include "tileset/output_format.h"

#include <ostream>
#include <string>

namespace tessaroll::cli {

// Writes one file at `output` for render and preview, as -o chooses (output_target.h): standard
// output for "-", into a device or FIFO as it is, or a file with the target rules of convert: an
// existing file only with --force, never a folder, device, FIFO or the command's input. Lists the
// file on `out` (unless it went there), refusals on `err` after "<input>: ", failures to write after
// "<output>: "; returns the exit status.
int writePicture(const OutputFile &file, const std::string &output, bool force, const std::string &input,
                 const FileIdentity &inputIdentity, std::ostream &out, std::ostream &err);

} // namespace tessaroll::cli
