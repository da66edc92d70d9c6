#pragma once

#include "platform/files/atomic_file.h"
#include "platform/files/file_group.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

namespace tessaroll::cli {

// What a target's name leads to, following its symbolic links: the converter writes regular files,
// and never replaces or removes anything else, whatever --force says.
struct TargetNode {
    enum class Kind { Nothing, RegularFile, Folder, CharacterDevice, BlockDevice, Fifo, Socket };
    Kind kind = Kind::Nothing;   // Nothing: no such name, or a link that leads nowhere
    bool link = false;           // the name is a symbolic link
    // A link on the way is one of /proc's (/dev/stdout leads to /proc/self/fd/1), which names an open
    // file of a process rather than a place: whatever it leads to is never replaced.
    bool throughProc = false;

    // A regular file, or a name that leads nowhere: a file may be put there.
    bool takesFile() const { return !throughProc && (kind == Kind::RegularFile || kind == Kind::Nothing); }
};
TargetNode targetNodeAt(const std::string &path);

// Why the converter does not write `target` (after "<input>: "), or empty when it may: a file that is
// there needs --force, and a folder, device, FIFO, socket, link to one of them or through /proc, or an
// input of the run is never replaced.
std::string targetRefusal(const AtomicFile &target, bool force);

// Where the one file that -o names goes: put in place as a file; written to standard output ("-", or
// the device or FIFO that standard output is, by any name); written into the character device or
// FIFO there, or that a link there leads to, as it is, as cp writes into one (/dev/null, a pipe's
// /proc/self/fd/N, bash's >(...)); or refused, with the reason after "<input>: ".
struct OutputChoice {
    enum class Way { File, StandardOutput, IntoNode, Refused };
    Way way = Way::File;
    std::string refusal;
};
OutputChoice chooseOutput(const std::string &output);

// Writes the bytes of the one file of a choice that does not put a file in place: to `out`, whose
// failures the run reports at its end, or into the node at `output`, opened for writing without
// creating or truncating anything, and refused when it is no longer a device or FIFO by then. Returns
// why the node could not be written (after "<output>: "), or empty.
std::string writeOutside(const OutputChoice &choice, const std::string &output, std::span<const std::uint8_t> bytes,
                         std::ostream &out);

// A picture whose files could not all be written: "o/autotiles_xp-f1-08.tan: cannot create (Read-only
// file system); nothing of xp.png was written", or, where taking it back failed, which of its files
// are left and why.
std::string groupFailureText(const WriteError &error, const std::string &input);

inline Replace replaceWhen(bool force)
{
    return force ? Replace::Existing : Replace::Never;
}

} // namespace tessaroll::cli
