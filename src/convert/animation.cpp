#include "animation.h"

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

std::vector<int> playOrder(const AnimationGroup &group, AnimationCycle cycle)
{
    std::vector<int> sets;
    for (int k = 0; k < group.frameCount; ++k)
        sets.push_back(group.firstSet + k);
    if (cycle == AnimationCycle::pingpong)
        for (int k = group.frameCount - 2; k >= 1; --k)
            sets.push_back(group.firstSet + k);
    return sets;
}

} // namespace tessaroll
