// The animation of the layouts' autotiles: which sets are frames of one group, the order a cycle
// plays them in, and the speeds and frame times an animated tile can have.
#include "convert/animation.h"
#include "convert/source_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

using namespace tessaroll;

namespace {

TEST(AnimationGroups, ByFormatAndSetCount)
{
    struct Case {
        SourceFormat format;
        int setCount;
        std::vector<AnimationGroup> groups;
    };
    const Case cases[] = {
        {sfRpgMakerXP, 1, {}},
        {sfRpgMakerXP, 2, {{0, 2}}},
        {sfRpgMakerXP, 4, {{0, 4}}},
        {sfRpgMaker2k, 18, {{0, 3}, {3, 3}}},
        {sfSimRpgMaker, 4, {}},
        {sfOtherImage, 1, {}},
        {sfOtherImage, 3, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(animationGroups(c.format, c.setCount), c.groups) << c.format << " with " << c.setCount << " sets";
}

TEST(AnimationGroups, TheGroupOfASet)
{
    struct Case {
        SourceFormat format;
        int setCount;
        int set;
        std::optional<AnimationGroup> group;
    };
    const Case cases[] = {
        {sfRpgMakerXP, 4, 0, AnimationGroup{0, 4}},
        {sfRpgMakerXP, 4, 3, AnimationGroup{0, 4}},
        {sfRpgMakerXP, 4, 4, std::nullopt},
        {sfRpgMakerXP, 4, -1, std::nullopt},
        {sfRpgMakerXP, 1, 0, std::nullopt},
        {sfRpgMaker2k, 18, 0, AnimationGroup{0, 3}},
        {sfRpgMaker2k, 18, 2, AnimationGroup{0, 3}},
        {sfRpgMaker2k, 18, 3, AnimationGroup{3, 3}},
        {sfRpgMaker2k, 18, 5, AnimationGroup{3, 3}},
        {sfRpgMaker2k, 18, 6, std::nullopt},
        {sfRpgMaker2k, 18, 17, std::nullopt},
        {sfSimRpgMaker, 4, 0, std::nullopt},
        {sfOtherImage, 3, 1, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(groupOfSet(c.format, c.setCount, c.set), c.group) << c.format << " set " << c.set;
}

// A VX/Ace or MV/MZ picture animates only as an A1 sheet: each of its kinds of three frames is a
// group, the seas and waters forth and back, the waterfalls in a loop, one frame every 500 ms.
TEST(AnimationGroups, OfAnA1SheetAndNoOtherVxOrMvPicture)
{
    constexpr AnimationCycle P = AnimationCycle::pingpong, L = AnimationCycle::loop;
    struct Group {
        int firstSet;   // 1-based, as the file names count
        AnimationCycle cycle;
    };
    const std::vector<Group> a1 = {{1, P},  {4, P},  {9, P},  {12, L}, {15, P}, {18, L}, {21, P},
                                   {24, L}, {27, P}, {30, L}, {33, P}, {36, L}, {39, P}, {42, L}};
    struct Case {
        SourceFormat format;
        SheetKind sheet;
        int setCount;
        std::vector<Group> groups;
    };
    const Case cases[] = {
        {sfRpgMakerVX, SheetKind::A1, 44, a1}, {sfRpgMakerMV, SheetKind::A1, 44, a1},
        {sfRpgMakerVX, SheetKind::A2, 32, {}}, {sfRpgMakerMV, SheetKind::A2, 32, {}},
        {sfRpgMakerVX, SheetKind::A3, 32, {}}, {sfRpgMakerVX, SheetKind::A4, 48, {}},
        {sfRpgMakerVX, SheetKind::None, 3, {}}, {sfRpgMakerMV, SheetKind::None, 8, {}},
        {sfRpgMakerXP, SheetKind::A1, 44, {{1, L}}},   // a sheet kind means nothing to other layouts
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", sheet A" << int(c.sheet));
        const std::vector<AnimationGroup> groups = animationGroups(c.format, c.setCount, c.sheet);
        ASSERT_EQ(groups.size(), c.groups.size());
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const AnimationGroup expected{c.groups[i].firstSet - 1, c.format == sfRpgMakerXP ? c.setCount : 3};
            EXPECT_EQ(groups[i], expected) << i;
            EXPECT_EQ(defaultCycle(c.format, c.sheet, groups[i]), c.groups[i].cycle) << i;
        }
    }
    EXPECT_EQ(defaultSpeed(sfRpgMakerVX), 2);
    EXPECT_EQ(defaultSpeed(sfRpgMakerMV), 2);
    EXPECT_EQ(defaultSpeed(sfRpgMakerXP), 3);

    // The decorations on the sea, sets 7 and 8, are still; set 13 is the second frame of a waterfall.
    EXPECT_EQ(groupOfSet(sfRpgMakerVX, 44, 6, SheetKind::A1), std::nullopt);
    EXPECT_EQ(groupOfSet(sfRpgMakerVX, 44, 7, SheetKind::A1), std::nullopt);
    EXPECT_EQ(groupOfSet(sfRpgMakerVX, 44, 12, SheetKind::A1), (AnimationGroup{11, 3}));
    EXPECT_EQ(groupOfSet(sfRpgMakerVX, 44, 43, SheetKind::A1), (AnimationGroup{41, 3}));
    EXPECT_EQ(groupOfSet(sfRpgMakerVX, 32, 0, SheetKind::A2), std::nullopt);
}

TEST(AnimationCycles, PlayOrderOfEachCycle)
{
    struct Case {
        AnimationCycle cycle;
        AnimationGroup group;
        std::vector<int> sets;
    };
    const Case cases[] = {
        {AnimationCycle::loop, {0, 2}, {0, 1}},
        {AnimationCycle::pingpong, {0, 2}, {0, 1}},
        {AnimationCycle::loop, {0, 3}, {0, 1, 2}},
        {AnimationCycle::pingpong, {0, 3}, {0, 1, 2, 1}},
        {AnimationCycle::loop, {0, 4}, {0, 1, 2, 3}},
        {AnimationCycle::pingpong, {0, 4}, {0, 1, 2, 3, 2, 1}},
        {AnimationCycle::pingpong, {3, 3}, {3, 4, 5, 4}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(playOrder(c.group, c.cycle), c.sets)
            << cycleName(c.cycle) << " of " << c.group.frameCount << " frames from set " << c.group.firstSet;
    }
}

// Each frame of the play order is listed `repeat` times in a row; a time a frame is shown becomes a
// speed and such a repetition where one gives it exactly, the nearest speed otherwise.
TEST(AnimationCycles, FrameTimesAsSpeedAndRepetition)
{
    struct Case {
        std::int64_t milliseconds;
        FrameTiming timing;
    };
    const Case cases[] = {
        {200, {5, 1, true}},      // the editors' short step
        {400, {5, 2, true}},      // the editors' long step: 1000 * 2 / 400
        {5, {200, 1, true}},      // the fastest speed
        {1000, {1, 1, true}},
        {2000, {1, 2, true}},
        {8000, {1, 8, true}},     // the most repetitions
        {9000, {1, 1, false}},    // 0.11 comes up to speed 1
        {150, {20, 3, true}},
        {300, {10, 3, true}},
        {700, {10, 7, true}},
        {16, {125, 2, true}},     // 62.5 is no speed; twice 16 ms is 125
        {123, {8, 1, false}},     // round(8.13): 125 ms
        {3, {200, 1, false}},     // 333 is beyond 200 at any repetition
        {7, {143, 1, false}},     // 142.86 rounds up; 7 repetitions would be speed 1000
        {1, {200, 1, false}},
        {1600, {5, 8, true}},     // 0.625 is no speed until 8 repetitions
        {2400, {1, 1, false}},    // 5 k / 12 is whole only from k = 12
    };
    for (const Case &c : cases) {
        const FrameTiming timing = frameTiming(c.milliseconds);
        EXPECT_EQ(timing.speed, c.timing.speed) << c.milliseconds << " ms";
        EXPECT_EQ(timing.repeat, c.timing.repeat) << c.milliseconds << " ms";
        EXPECT_EQ(timing.exact, c.timing.exact) << c.milliseconds << " ms";
    }

    struct Order {
        AnimationCycle cycle;
        AnimationGroup group;
        int repeat;
        std::vector<int> sets;
    };
    const Order orders[] = {
        {AnimationCycle::pingpong, {0, 3}, 2, {0, 0, 1, 1, 2, 2, 1, 1}},
        {AnimationCycle::loop, {3, 3}, 2, {3, 3, 4, 4, 5, 5}},
        {AnimationCycle::loop, {0, 2}, 3, {0, 0, 0, 1, 1, 1}},
        {AnimationCycle::pingpong, {18, 3}, 1, {18, 19, 20, 19}},
    };
    for (const Order &o : orders)
        EXPECT_EQ(playOrder(o.group, o.cycle, o.repeat), o.sets) << cycleName(o.cycle) << " x" << o.repeat;
}

TEST(AnimationCycles, DefaultsAndNames)
{
    EXPECT_EQ(defaultCycle(sfRpgMakerXP), AnimationCycle::loop);
    EXPECT_EQ(defaultCycle(sfRpgMaker2k), AnimationCycle::pingpong);
    for (const AnimationCycle cycle : {AnimationCycle::loop, AnimationCycle::pingpong})
        EXPECT_EQ(cycleNamed(cycleName(cycle)), cycle);
    EXPECT_EQ(cycleName(AnimationCycle::loop), "loop");
    EXPECT_EQ(cycleName(AnimationCycle::pingpong), "pingpong");
    for (const char *name : {"", "Loop", "ping-pong", "pingpong ", "bounce"})
        EXPECT_EQ(cycleNamed(name), std::nullopt) << '"' << name << '"';
}

// The speeds the RPG Toolkit plays, and how long each shows a frame.
TEST(AnimationSpeeds, BoundsAndFrameMilliseconds)
{
    EXPECT_EQ(MinAnimationSpeed, 1);
    EXPECT_EQ(MaxAnimationSpeed, 200);
    EXPECT_EQ(DefaultAnimationSpeed, 3);
    EXPECT_EQ(frameMilliseconds(DefaultAnimationSpeed), 333);
    EXPECT_EQ(frameMilliseconds(1), 1000);
    EXPECT_EQ(frameMilliseconds(200), 5);

    struct Case {
        int speed;
        bool accepted;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{3, true}, Case{200, true}, Case{201, false},
                         Case{-1, false}})
        EXPECT_EQ(isAnimationSpeed(c.speed), c.accepted) << c.speed;
}

} // namespace
