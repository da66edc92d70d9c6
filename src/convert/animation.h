#pragma once

#include "convert/sheet_kind.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tessaroll {

// The sets of one picture that are frames of one animated autotile. Sets are counted from 0, as the
// strip counts them; the file names count them from 1.
struct AnimationGroup {
    int firstSet = 0;
    int frameCount = 0;

    constexpr bool contains(int set) const { return set >= firstSet && set < firstSet + frameCount; }
    friend constexpr bool operator==(const AnimationGroup &, const AnimationGroup &) = default;
};

// loop plays 1, 2, ..., F and repeats; pingpong plays 1, 2, ..., F, F-1, ..., 2 and repeats.
enum class AnimationCycle { loop, pingpong };

// "loop" and "pingpong", as the command line takes and prints them.
std::string_view cycleName(AnimationCycle cycle);
std::optional<AnimationCycle> cycleNamed(std::string_view name);

// The group's sets in the order one round of the cycle shows them, each listed `repeat` times in a
// row.
std::vector<int> playOrder(const AnimationGroup &group, AnimationCycle cycle, int repeat = 1);

// The RPG Toolkit shows each frame for 1000 / speed ms.
inline constexpr int MinAnimationSpeed = 1;
inline constexpr int MaxAnimationSpeed = 200;
inline constexpr int DefaultAnimationSpeed = 3;   // 333 ms, the nearest to the RPG Maker editors' 400 ms

constexpr bool isAnimationSpeed(std::int64_t speed)
{
    return speed >= MinAnimationSpeed && speed <= MaxAnimationSpeed;
}
constexpr int frameMilliseconds(int speed) { return 1000 / speed; }

// How an animated tile shows each frame for a given time: at `speed`, each frame of the play order
// listed `repeat` times in a row. `exact` is false when no speed and repetition give the time, and
// the nearest speed stands in.
struct FrameTiming {
    int speed = DefaultAnimationSpeed;
    int repeat = 1;
    bool exact = true;
    friend constexpr bool operator==(const FrameTiming &, const FrameTiming &) = default;
};

inline constexpr int MostFrameRepeats = 8;

// The timing of a frame shown for `milliseconds` (from 1): the speed 1000 / ms when that is a whole
// number from 1 to 200; else the smallest repetition k from 2 to MostFrameRepeats for which 1000 k /
// ms is one; else the speed round(1000 / ms), halves up, kept within 1 to 200, not exact.
FrameTiming frameTiming(std::int64_t milliseconds);

// A group of one kind of sheet, and the cycle and speed its editor plays it in.
struct SheetGroup {
    AnimationGroup group;
    AnimationCycle cycle;
    int speed = DefaultAnimationSpeed;
};

// Where a layout's animated autotiles lie in its strip, and how its editor plays them. A group of
// EverySet frames holds all sets of the strip, and is one only when there are two or more; a fixed
// group is one when the strip holds all of its sets. The groups of one kind of sheet, each with its
// own cycle and speed, are groups only of a picture that is such a sheet.
struct AnimationRule {
    static constexpr int EverySet = -1;
    std::span<const AnimationGroup> groups = {};   // played in the layout's cycle, at its speed
    AnimationCycle cycle = AnimationCycle::loop;
    int speed = DefaultAnimationSpeed;
    SheetKind sheet = SheetKind::None;
    std::span<const SheetGroup> sheetGroups = {};

    constexpr bool animates() const { return !groups.empty() || !sheetGroups.empty(); }

    // The groups of a strip of setCount sets, taken from a picture that is a sheet of kind `kind`.
    std::vector<AnimationGroup> groupsOf(SheetKind kind, int setCount) const
    {
        std::vector<AnimationGroup> found;
        for (const AnimationGroup &group : groups) {
            if (group.frameCount == EverySet && setCount >= 2)
                found.push_back({group.firstSet, setCount - group.firstSet});
            else if (group.frameCount > 0 && group.firstSet + group.frameCount <= setCount)
                found.push_back(group);
        }
        if (kind == sheet && kind != SheetKind::None) {
            for (const SheetGroup &entry : sheetGroups)
                if (entry.group.firstSet + entry.group.frameCount <= setCount)
                    found.push_back(entry.group);
        }
        return found;
    }

    // The cycle and the speed the editor plays `group` in: its own for a sheet's group, the layout's
    // for any other.
    constexpr AnimationCycle cycleOf(SheetKind kind, const AnimationGroup &group) const
    {
        const SheetGroup *entry = sheetGroupOf(kind, group);
        return entry ? entry->cycle : cycle;
    }
    constexpr int speedOf(SheetKind kind, const AnimationGroup &group) const
    {
        const SheetGroup *entry = sheetGroupOf(kind, group);
        return entry ? entry->speed : speed;
    }

    // Whether any of the groups plays in `played`.
    constexpr bool plays(AnimationCycle played) const
    {
        if (!groups.empty() && cycle == played)
            return true;
        for (const SheetGroup &entry : sheetGroups)
            if (entry.cycle == played)
                return true;
        return false;
    }

private:
    constexpr const SheetGroup *sheetGroupOf(SheetKind kind, const AnimationGroup &group) const
    {
        if (kind != sheet || kind == SheetKind::None)
            return nullptr;
        for (const SheetGroup &entry : sheetGroups)
            if (entry.group == group)
                return &entry;
        return nullptr;
    }
};

inline constexpr AnimationRule NoAnimation{};

} // namespace tessaroll
