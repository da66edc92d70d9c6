/*
 * Maps cycles to their names and back through one shared table, expands a group of frames into the
 * order a round shows them, and turns a frame time into a speed plus the repeat count that
 * playOrder takes.
 */
#include "animation.h"

#include <algorithm>

namespace tessaroll {

namespace {

struct CycleName {
    AnimationCycle cycle;
    std::string_view name;
};
constexpr std::array<CycleName, 2> CycleNames{{
    {AnimationCycle::loop, "loop"},
    {AnimationCycle::pingpong, "pingpong"},
}};

} // namespace

std::string_view cycleName(AnimationCycle cycle)
{
    for (const CycleName &entry : CycleNames)
        if (entry.cycle == cycle)
            return entry.name;
    return {};
}

std::optional<AnimationCycle> cycleNamed(std::string_view name)
{
    for (const CycleName &entry : CycleNames)
        if (entry.name == name)
            return entry.cycle;
    return std::nullopt;
}

std::vector<int> playOrder(const AnimationGroup &group, AnimationCycle cycle, int repeat)
{
    std::vector<int> frames;
    for (int k = 0; k < group.frameCount; ++k)
        frames.push_back(group.firstSet + k);
    // Four frames add offsets 2 and 1 after 0 to 3; both ends are left out, or they would show
    // twice in a row where passes meet. One or two frames add nothing.
    if (cycle == AnimationCycle::pingpong)
        for (int k = group.frameCount - 2; k >= 1; --k)
            frames.push_back(group.firstSet + k);
    std::vector<int> sets;
    sets.reserve(frames.size() * std::size_t(std::max(repeat, 1)));
    for (const int set : frames)
        sets.insert(sets.end(), std::size_t(std::max(repeat, 1)), set);
    return sets;
}

FrameTiming frameTiming(std::int64_t milliseconds)
{
    // Also keeps zero out of the modulo and divisions below.
    if (milliseconds < 1)
        return {MaxAnimationSpeed, 1, false};
    // The smallest repeat wins: 400 ms does not divide 1000 but divides 2000, giving speed 5 with
    // repeat 2.
    for (int repeat = 1; repeat <= MostFrameRepeats; ++repeat) {
        const std::int64_t shown = 1000 * std::int64_t{repeat};
        if (shown % milliseconds == 0 && isAnimationSpeed(shown / milliseconds))
            return {int(shown / milliseconds), repeat, true};
    }
    // round(1000 / ms), halves up.
    const std::int64_t nearest = (2000 + milliseconds) / (2 * milliseconds);
    return {int(std::clamp<std::int64_t>(nearest, MinAnimationSpeed, MaxAnimationSpeed)), 1, false};
}

} // namespace tessaroll
