#pragma once

// The batch the converter's benchmarks run over: 1000 four-frame RPG Maker XP autotiles (384 x 128
// RGBA PNGs), made once per process in a temporary folder, and the folders each run writes into.
//
// Every run writes into folders of its own, removed only when the benchmark is over: ext4 without a
// journal passes over inodes freed in the last 30 seconds when it allocates new ones, so files
// removed just before a timed run would make it pay for the clean-up.

#include "cli/commands.h"

#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessaroll::bench {

inline constexpr int PictureCount = 1000;
inline constexpr int FramesPerPicture = 4;

// Autotile-like artwork, painted row by row from the top: 8x8 blocks of their own colour with a little
// per-pixel grain, so the PNGs compress about as well as drawn tiles do, and an alpha channel that is
// opaque, clear and half-clear by block, so that flattening composites for real.
class ArtworkPainter {
public:
    ArtworkPainter(int width, int seed);
    // The next row, `width` RGBA pixels of four bytes; rows must come in order.
    void paintRow(int y, std::uint8_t *rgba);

private:
    int m_width;
    int m_seed;
    std::uint32_t m_noise;
};

// Sheet-like artwork: square blocks of `blockSize` pixels, each of its own colour with a little grain,
// opaque, clear or half-clear by block.
QImage sheetArtwork(int width, int height, int blockSize, int seed);

struct Batch {
    QTemporaryDir dir;
    std::vector<std::string> pictures;
    std::vector<std::string> tilesets;   // the bytes of the tilesets a plain conversion writes, once read

    Batch();

    std::string root() const { return dir.path().toStdString(); }
    // A folder that does not exist yet: the converter creates it, as it does for a new batch.
    std::string newFolder(const char *name);
    // The same in another folder, as on another file system; removed with the others.
    std::string newFolderIn(const std::string &base, const char *name);
    // Removes the folders of finished runs, outside any timing.
    void removeFolders();

    int serial = 0;
    std::vector<std::filesystem::path> made;
};

Batch &batch();

// Converts the whole batch into `outputDir`, quietly; returns the exit status.
int convertBatch(const std::string &outputDir, unsigned workers,
                 const std::optional<cli::AnimateOptions> &animate = std::nullopt);

// Processor time of the whole process so far, all threads, user and kernel. (Only the sum is exact:
// the kernel splits it into user and system time by sampling.)
double processorSeconds();

} // namespace tessaroll::bench
