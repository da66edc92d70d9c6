#pragma once

// The references a port's boards name the project's composed tiles by (board.h: "<tileset file
// name>.tst<n>", n from 1, or "<file name>.tan"), as the program that writes the composed tileset and
// its animated tiles names their files. The names of every kind of project share them.

#include <string>

namespace tessaroll {

class ComposedTileNames {
public:
    virtual ~ComposedTileNames() = default;

    // Record `record` (from 0) of the project's composed tileset.
    virtual std::string composedRecord(int record) const = 0;

    // Composed animated tile `animation` (from 0), which plays its records (composed_tiles.h).
    virtual std::string composedAnimation(int animation) const = 0;
};

} // namespace tessaroll
