#pragma once

// The floor under the converter's writing: a bare C-style loop over files already in memory, writing
// them into a new folder with one write() each, plainly or the durable way the converter keeps.

#include <string>
#include <vector>

namespace tessaroll::bench {

struct FileBytes {
    std::string name;
    std::string bytes;
};

// The files of a folder, by name.
std::vector<FileBytes> readFolder(const std::string &folder);

enum class BareWrite {
    // open(O_CREAT | O_EXCL), write, close: no sync at all.
    Plain,
    // Batches of 256 files each thread: each written to an unnamed temporary (O_TMPFILE) and its
    // write-back started (sync_file_range), then one syncfs for the batch, then each linked in under
    // its name (a link never replaces); the folder synced once at the end.
    DurableBatched,
    // Each file written to an unnamed temporary, fdatasync'ed, linked in under its name; the folder
    // synced once at the end.
    DurableEach,
};

// Writes `files` into the new folder `folder` with `threads` threads, each a contiguous share of the
// files. Throws std::runtime_error naming the file that failed.
void writeBare(const std::string &folder, const std::vector<FileBytes> &files, BareWrite how, unsigned threads);

} // namespace tessaroll::bench
