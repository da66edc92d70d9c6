#pragma once

// The tiles a project's port composes, where the editor draws what no converted tile shows: one
// tileset of the project's own, whose records every map of the project shares, and the animated
// tiles that play them. Each distinct picture is one record, and each distinct animation (by the
// pixels of all its frames) one animated tile, however many cells and maps draw it.

#include "convert/animation.h"
#include "convert/vx_sheets.h"
#include "platform/raster/raster.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessaroll {

// How long the editor's animation shows each step of a composed tile, as an animated tile plays it:
// MV/MZ's and VX Ace's 500 ms (speed 2, the converted A1 tiles'), or XP's 400 ms (speed 5, each step
// twice, as `convert --frame-ms 400` plays XP's frames).
inline constexpr FrameTiming MvStepTiming{A1AnimationSpeed, 1};

// An animated composed tile: the records it shows in a loop, each for 1000 / speed ms: those of the
// editor's steps in turn, each as many times in a row as its timing repeats it.
struct ComposedAnimation {
    int speed = 0;
    std::vector<int> records;   // from 0
    friend bool operator==(const ComposedAnimation &, const ComposedAnimation &) = default;
};

// What a cell names of the composed tiles.
struct ComposedTile {
    enum class Kind { Record, Animation };
    Kind kind = Kind::Record;
    int index = 0;   // from 0: of records() or of animations()
    friend constexpr auto operator<=>(const ComposedTile &, const ComposedTile &) = default;
};

class ComposedTiles {
public:
    // The composed tile of a cell drawn at each step of the editor's animation until it repeats
    // (one frame for a still one), each frame as large as the others: a record when every frame is
    // the same, else an animation of the frames of one round of their shortest period, each step
    // shown as `timing` says. None when nothing is drawn in any frame. Throws std::invalid_argument
    // for no frames, frames of different sizes, or a timing of no speed or no repetition.
    std::optional<ComposedTile> add(const std::vector<Raster> &frames, FrameTiming timing = MvStepTiming);

    const std::vector<Raster> &records() const { return m_records; }
    const std::vector<ComposedAnimation> &animations() const { return m_animations; }

    // Adds every record and animation of `other` that these tiles lack, in the order `other` holds
    // them: the composed tiles of maps ported apart, taken together in the maps' order.
    void merge(const ComposedTiles &other);

    // From now on nothing is added: add() finds the tile, and throws std::logic_error for one it does
    // not hold. Frozen tiles may be looked up by several threads at once.
    void freeze() { m_frozen = true; }

    // How many records and animations there are, to go back to when what was added since is not
    // to be kept (a map whose board cannot be made).
    struct Mark {
        std::size_t records = 0;
        std::size_t animations = 0;
    };
    Mark mark() const { return {m_records.size(), m_animations.size()}; }
    void rollBack(Mark mark);

private:
    int addRecord(const Raster &picture);

    std::vector<Raster> m_records;
    std::unordered_multimap<std::uint64_t, int> m_recordsByHash;
    std::vector<ComposedAnimation> m_animations;
    std::map<std::pair<int, std::vector<int>>, int> m_animationsByRecords;   // by speed and records
    bool m_frozen = false;
};

} // namespace tessaroll
