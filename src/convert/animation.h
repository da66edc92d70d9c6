#pragma once

#include <array>
#include <cstdint>
#include <optional>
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

// The group's sets in the order one round of the cycle shows them.
std::vector<int> playOrder(const AnimationGroup &group, AnimationCycle cycle);

// The RPG Toolkit shows each frame for 1000 / speed ms.
inline constexpr int MinAnimationSpeed = 1;
inline constexpr int MaxAnimationSpeed = 200;
inline constexpr int DefaultAnimationSpeed = 3;   // 333 ms, the nearest to the RPG Maker editors' 400 ms

constexpr bool isAnimationSpeed(std::int64_t speed)
{
    return speed >= MinAnimationSpeed && speed <= MaxAnimationSpeed;
}
constexpr int frameMilliseconds(int speed) { return 1000 / speed; }

// Where a layout's animated autotiles lie in its strip, and how its editor plays them. A group of
// EverySet frames holds all sets of the strip, and is one only when there are two or more; a fixed
// group is one when the strip holds all of its sets.
struct AnimationRule {
    static constexpr int EverySet = -1;
    std::array<AnimationGroup, 2> groups{};   // frameCount 0: no group
    AnimationCycle cycle = AnimationCycle::loop;
    int speed = DefaultAnimationSpeed;

    constexpr bool animates() const { return groups[0].frameCount != 0; }

    // The groups of a strip of setCount sets.
    std::vector<AnimationGroup> groupsOf(int setCount) const
    {
        std::vector<AnimationGroup> found;
        for (const AnimationGroup &group : groups) {
            if (group.frameCount == EverySet && setCount >= 2)
                found.push_back({group.firstSet, setCount - group.firstSet});
            else if (group.frameCount > 0 && group.firstSet + group.frameCount <= setCount)
                found.push_back(group);
        }
        return found;
    }
};

inline constexpr AnimationRule NoAnimation{};

} // namespace tessaroll
