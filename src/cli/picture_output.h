#pragma once

#include "platform/files/file_identity.h"
#include "tileset/output_format.h"

#include <ostream>
#include <string>

namespace tessaroll::cli {

// Writes one file at `output` for render and preview, with the target rules of convert: an existing
// file only with --force, never a folder, device, FIFO or the command's input. Lists the file on `out`
// or reports on `err` after "<input>: "; returns the exit status.
int writePicture(const OutputFile &file, const std::string &output, bool force, const std::string &input,
                 const FileIdentity &inputIdentity, std::ostream &out, std::ostream &err);

} // namespace tessaroll::cli
