#pragma once

// Pixel-art-like sample pictures for the intake benchmarks: 8x8 blocks of flat colour with a little
// detail, written once per run into a temporary folder.

#include <string>

namespace tessaroll::bench {

enum class SampleKind {
    Rgb,          // PNG colour type 2
    Rgba,         // PNG colour type 6, alpha in three levels: 0, 128, 255
    Palette,      // PNG colour type 3, 8 bits, no transparency
    PaletteAlpha, // the same with a tRNS table in the same three levels
    PaletteBmp,   // an uncompressed 8-bit bitmap of the same indices
};

// Writes a width x height sample of that kind to path; throws std::runtime_error when it cannot.
// Palette pictures use all 256 entries, so index 0 is one block colour among the others.
void writeSample(const std::string &path, int width, int height, SampleKind kind);

} // namespace tessaroll::bench
