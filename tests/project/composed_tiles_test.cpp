/*
 * Checks how ComposedTiles turns the pictures a cell shows, one per step, into either a single
 * record or an animation that lists records by index. The tests drive add and then read records
 * and animations back, since the ComposedTile it returns is only a kind and an index into one of
 * those two lists. Indices are given out in order of first use, so the sequence of add calls
 * within a test matters, and later expectations depend on earlier ones. The rest covers undoing
 * additions with mark and rollBack, joining separate sets with merge, lookup alone after freeze,
 * and turning record indices into names.
 */
#include "project/composed_tiles.h"
#include "project/map_port.h"

#include "support/pictures.h"

#include "port_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

// Different salts have to give different pictures, because the tests count records and expect
// frames 1, 2 and 3 to be stored separately.
Raster frame(int salt)
{
    return uniquePicture(32, 32, salt);
}

// A full cell of BlankColour, which add treats as no tile only if every step looks like this; next
// to a drawn step it is a picture like the others.
Raster nothing()
{
    Raster cell(32, 32);
    cell.fill(0, 0, 32, 32, BlankColour);
    return cell;
}

using Kind = ComposedTile::Kind;

// Frames one per 500-ms step until the cell repeats: the same frame throughout is a still record,
// others one round of their shortest period; nothing drawn is no tile.
TEST(ComposedTiles, FramesBecomeARecordOrTheShortestRoundOfAnAnimation)
{
    const Raster a = frame(1), b = frame(2), c = frame(3);
    const struct {
        const char *what;
        std::vector<Raster> frames;
        // Empty when add is expected to return no tile.
        std::optional<Kind> kind;
        std::vector<Raster> shown;   // one round, step by step
        std::size_t records;         // each picture once
    } cases[] = {
        {"one frame", {a}, Kind::Record, {a}, 1},
        {"a still cell over a round", {a, a, a, a}, Kind::Record, {a}, 1},
        {"the water's four steps", {a, b, c, b}, Kind::Animation, {a, b, c, b}, 3},
        {"the waterfall's three", {a, b, c}, Kind::Animation, {a, b, c}, 3},
        {"twelve steps of a round of two", {a, b, a, b, a, b, a, b, a, b, a, b}, Kind::Animation, {a, b}, 2},
        {"twelve steps of a round of four", {a, b, c, b, a, b, c, b, a, b, c, b}, Kind::Animation, {a, b, c, b}, 3},
        {"nothing drawn", {nothing()}, {}, {}, 0},
        {"nothing drawn in any step", {nothing(), nothing(), nothing()}, {}, {}, 0},
        {"drawn in some steps", {nothing(), a, nothing(), a}, Kind::Animation, {nothing(), a}, 2},
    };
    for (const auto &c : cases) {
        // A fresh set for each case, so the record count comes from that case's frames alone.
        ComposedTiles composed;
        const std::optional<ComposedTile> tile = composed.add(c.frames);
        // Checked even when no tile comes back: blank cells must leave no record behind. In the
        // partly drawn case the blank picture is stored too, which makes two records.
        EXPECT_EQ(composed.records().size(), c.records) << c.what;
        EXPECT_EQ(tile.has_value(), c.kind.has_value()) << c.what;
        // A mismatch was already reported above, and both optionals are dereferenced below, so the
        // case ends here if either is empty.
        if (!tile || !c.kind)
            continue;
        EXPECT_EQ(tile->kind, *c.kind) << c.what;
        std::vector<Raster> shown;
        if (tile->kind == Kind::Record) {
            // The kind decides which list the index refers to; an animation needs a second lookup,
            // from its record indices to the pictures.
            shown.push_back(composed.records().at(std::size_t(tile->index)));
        } else {
            const ComposedAnimation &animation = composed.animations().at(std::size_t(tile->index));
            EXPECT_EQ(animation.speed, 2) << c.what;   // the converted A1 tiles' 500 ms a frame
            for (const int record : animation.records)
                shown.push_back(composed.records().at(std::size_t(record)));
        }
        EXPECT_TRUE(shown == c.shown) << c.what;
    }
}

TEST(ComposedTiles, EachPictureAndEachAnimationIsStoredOnce)
{
    ComposedTiles composed;
    const Raster a = frame(1), b = frame(2), c = frame(3);
    EXPECT_EQ(composed.add({a}), (ComposedTile{Kind::Record, 0}));
    EXPECT_EQ(composed.add({b, c}), (ComposedTile{Kind::Animation, 0}));
    // Rounds are compared from their first step and not rotated, so c, b does not match b, c.
    EXPECT_EQ(composed.add({c, b}), (ComposedTile{Kind::Animation, 1}));   // another phase, another tile
    EXPECT_EQ(composed.add({b}), (ComposedTile{Kind::Record, 1}));
    EXPECT_EQ(composed.add({a, a}), (ComposedTile{Kind::Record, 0}));
    // Reduced to its shortest round b, c before the lookup, so it finds animation 0.
    EXPECT_EQ(composed.add({b, c, b, c}), (ComposedTile{Kind::Animation, 0}));
    EXPECT_EQ(composed.records().size(), 3u);
    EXPECT_EQ(composed.animations().size(), 2u);
    // The pictures were numbered as they first appeared: a is 0, b is 1 and c is 2, so c, b
    // becomes 2, 1.
    EXPECT_EQ(composed.animations()[1].records, (std::vector<int>{2, 1}));

    // A picture that differs in one pixel is another record.
    Raster almost = a;
    almost.setPixel(31, 31, {1, 2, 3});
    EXPECT_EQ(composed.add({almost}), (ComposedTile{Kind::Record, 3}));

    // A cell needs at least one frame, and all its frames must have the same size.
    EXPECT_THROW(composed.add({}), std::invalid_argument);
    EXPECT_THROW(composed.add({a, uniquePicture(16, 16)}), std::invalid_argument);
}

// XP's steps of 400 ms play at speed 5, each record twice; the same frames at another timing are
// another animation of the same records, and a still cell is a record at any timing.
TEST(ComposedTiles, AnAnimationShowsEachStepForItsTiming)
{
    ComposedTiles composed;
    const Raster a = frame(1), b = frame(2), c = frame(3);
    const FrameTiming xp = frameTiming(400);
    // Speed 2 shows a frame for 500 ms, so speed 5 shows one for 200 ms, and a 400 ms step takes
    // two frames.
    ASSERT_EQ(xp, (FrameTiming{5, 2, true}));
    EXPECT_EQ(composed.add({a, b, c, a, b, c}, xp), (ComposedTile{Kind::Animation, 0}));
    EXPECT_EQ(composed.animations()[0], (ComposedAnimation{5, {0, 0, 1, 1, 2, 2}}));
    EXPECT_EQ(composed.add({a, b, c}), (ComposedTile{Kind::Animation, 1}));
    EXPECT_EQ(composed.animations()[1], (ComposedAnimation{2, {0, 1, 2}}));
    // Same pictures and timing as animation 0 but starting a step later, hence a new index.
    EXPECT_EQ(composed.add({b, c, a}, xp), (ComposedTile{Kind::Animation, 2}));
    EXPECT_EQ(composed.add({a, b, c}, xp), (ComposedTile{Kind::Animation, 0}));
    EXPECT_EQ(composed.add({c, c}, xp), (ComposedTile{Kind::Record, 2}));
    EXPECT_EQ(composed.records().size(), 3u);

    const ComposedTiles::Mark mark = composed.mark();
    // Both pictures are already records, so the rollback has just an animation to remove.
    composed.add({c, a}, xp);
    composed.rollBack(mark);
    EXPECT_EQ(composed.animations().size(), 3u);
    EXPECT_EQ(composed.add({c, a}, xp), (ComposedTile{Kind::Animation, 3}));

    // Neither the speed nor the number of times a step is repeated may be zero.
    EXPECT_THROW(composed.add({a, b}, FrameTiming{0, 1, true}), std::invalid_argument);
    EXPECT_THROW(composed.add({a, b}, FrameTiming{5, 0, true}), std::invalid_argument);
}

// What was added after a mark goes, and the same pictures come back as new ones.
TEST(ComposedTiles, RollingBackForgetsWhatCameAfterTheMark)
{
    ComposedTiles composed;
    const Raster a = frame(1), b = frame(2), c = frame(3);
    composed.add({a, b});
    const ComposedTiles::Mark mark = composed.mark();
    composed.add({c});
    composed.add({b, c});
    composed.rollBack(mark);
    EXPECT_EQ(composed.records().size(), 2u);
    EXPECT_EQ(composed.animations().size(), 1u);
    // c went with the rollback, so this call stores it again as record 2, and the next one finds
    // it there.
    EXPECT_EQ(composed.add({b, c}), (ComposedTile{Kind::Animation, 1}));
    EXPECT_EQ(composed.add({c}), (ComposedTile{Kind::Record, 2}));
    EXPECT_EQ(composed.add({a, b}), (ComposedTile{Kind::Animation, 0}));
    EXPECT_EQ(composed.records().size(), 3u);
}

// The same frames at another speed are another animation of the same records; rolling one back
// leaves the other.
TEST(ComposedTiles, AnAnimationIsKeptWithItsSpeed)
{
    ComposedTiles composed;
    const Raster a = frame(1), b = frame(2), c = frame(3);
    // The repeats here are in the frames themselves: the shortest round is all eight steps, so it
    // stays apart from the four-step round at the same speed.
    EXPECT_EQ(composed.add({a, a, b, b, c, c, b, b}, FrameTiming{5, 1}), (ComposedTile{Kind::Animation, 0}));
    const ComposedTiles::Mark mark = composed.mark();
    EXPECT_EQ(composed.add({a, b, c, b}, FrameTiming{5, 1}), (ComposedTile{Kind::Animation, 1}));
    EXPECT_EQ(composed.add({a, b, c, b}), (ComposedTile{Kind::Animation, 2}));
    EXPECT_EQ(composed.add({a, a, b, b, c, c, b, b}, FrameTiming{5, 1}), (ComposedTile{Kind::Animation, 0}));
    EXPECT_EQ(composed.add({c, c}, FrameTiming{5, 1}), (ComposedTile{Kind::Record, 2}));   // a still cell has no speed
    EXPECT_EQ(composed.records().size(), 3u);
    ASSERT_EQ(composed.animations().size(), 3u);
    EXPECT_EQ(composed.animations()[0], (ComposedAnimation{5, {0, 0, 1, 1, 2, 2, 1, 1}}));
    EXPECT_EQ(composed.animations()[1], (ComposedAnimation{5, {0, 1, 2, 1}}));
    EXPECT_EQ(composed.animations()[2], (ComposedAnimation{2, {0, 1, 2, 1}}));

    composed.rollBack(mark);
    EXPECT_EQ(composed.animations().size(), 1u);
    // Added in the opposite order from before the rollback, so the two animations swap indices;
    // the one from before the mark keeps 0.
    EXPECT_EQ(composed.add({a, b, c, b}), (ComposedTile{Kind::Animation, 1}));
    EXPECT_EQ(composed.add({a, b, c, b}, FrameTiming{5, 1}), (ComposedTile{Kind::Animation, 2}));
    EXPECT_EQ(composed.add({a, a, b, b, c, c, b, b}, FrameTiming{5, 1}), (ComposedTile{Kind::Animation, 0}));

    EXPECT_THROW(composed.add({a, b}, FrameTiming{0, 1}), std::invalid_argument);
    // Speeds have an upper limit too, and 201 is beyond it.
    EXPECT_THROW(composed.add({a, b}, FrameTiming{201, 1}), std::invalid_argument);
}

// The tiles of maps ported apart join in the maps' order: each record and animation once, an
// animation's records renumbered; frozen tiles find what they hold and refuse what they do not.
TEST(ComposedTiles, TilesComposedApartJoinInOrderAndFrozenTilesOnlyFind)
{
    const Raster a = frame(1), b = frame(2), c = frame(3);
    ComposedTiles first, second;
    EXPECT_EQ(first.add({a}), (ComposedTile{Kind::Record, 0}));
    EXPECT_EQ(first.add({b, c}), (ComposedTile{Kind::Animation, 0}));
    EXPECT_EQ(second.add({c}), (ComposedTile{Kind::Record, 0}));
    EXPECT_EQ(second.add({c, a}), (ComposedTile{Kind::Animation, 0}));
    EXPECT_EQ(second.add({b, c}), (ComposedTile{Kind::Animation, 1}));

    ComposedTiles project;
    project.merge(first);
    // The second set numbers c, a, b as 0, 1, 2, which become 2, 0, 1 here. Its animation 0, 1
    // turns into 2, 0 and is new, while 2, 0 turns into 1, 2 and is the one already taken from the
    // first set.
    project.merge(second);
    ASSERT_EQ(project.records().size(), 3u);
    EXPECT_EQ(project.records()[0], a);
    EXPECT_EQ(project.records()[1], b);
    EXPECT_EQ(project.records()[2], c);
    ASSERT_EQ(project.animations().size(), 2u);
    EXPECT_EQ(project.animations()[0].records, (std::vector<int>{1, 2}));
    EXPECT_EQ(project.animations()[1].records, (std::vector<int>{2, 0}));

    project.freeze();
    EXPECT_EQ(project.add({c}), (ComposedTile{Kind::Record, 2}));
    EXPECT_EQ(project.add({c, a, c, a}), (ComposedTile{Kind::Animation, 1}));
    EXPECT_THROW(project.add({frame(4)}), std::logic_error);
    // Both pictures are held, but no animation plays them in this order, and that alone is enough
    // to refuse.
    EXPECT_THROW(project.add({a, b}), std::logic_error);
    EXPECT_EQ(project.records().size(), 3u);
    EXPECT_EQ(project.animations().size(), 2u);
}

TEST(ComposedTiles, AnAnimationPlaysItsRecordsByTheirNames)
{
    const FixtureNames names;
    // Names count from 1 while records count from 0, so record 1 is tst2 and appears twice, once
    // for each step that shows it.
    const AnimatedTile tile = composedAnimatedTile({2, {0, 1, 2, 1}}, names);
    EXPECT_EQ(tile.speed, 2);
    EXPECT_EQ(tile.references, (std::vector<std::string>{"tiles_Game-composed.tst1", "tiles_Game-composed.tst2",
                                                          "tiles_Game-composed.tst3", "tiles_Game-composed.tst2"}));
    EXPECT_NO_THROW(encodeAnimatedTile(tile));
}

} // namespace
