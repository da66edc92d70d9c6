/*
 * Checks the raster picture type and its block copies against results worked out one pixel at a
 * time. The parameterised tests fill or copy with one set of numbers, then compare each
 * destination pixel with a rule written in the test, so clipping is checked on changed and
 * unchanged pixels alike. The overlap test has no such rule: it takes a copy between separate
 * rasters as its reference, and so relies on the block copy test above it. Extreme int values run
 * through the cases, since edge sums on them do not fit in int.
 */
#include "platform/platform_error.h"
#include "platform/raster/raster.h"
#include "support/pictures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace tessaroll {
namespace {

TEST(Raster, NewRasterIsWhiteAndFillsWhiteUntilAColourIsSet)
{
    Raster raster(4, 3);
    EXPECT_EQ(raster.fillColour(), White);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(raster.pixel(x, y), White);

    // A colour passed to one fill must not become the fill colour: the next fill passes none and
    // still has to paint white. Its right edge 3 and bottom edge 2 are exclusive, so it covers
    // only (1, 1) and (2, 1).
    raster.fill(0, 0, 4, 3, Rgb{9, 9, 9});
    raster.fill(1, 1, 3, 2);
    EXPECT_EQ(raster.pixel(1, 1), White);
    EXPECT_EQ(raster.pixel(2, 1), White);
    EXPECT_EQ(raster.pixel(0, 1), (Rgb{9, 9, 9}));

    raster.setFillColour(BlankColour);
    raster.fill(0, 0, 4, 3);
    EXPECT_EQ(raster.pixel(3, 2), BlankColour);
}

TEST(Raster, RefusesSizesOverTheLimitsButMakesEmptyOnes)
{
    EXPECT_THROW(Raster(-1, 4), PlatformError);
    EXPECT_THROW(Raster(4, -1), PlatformError);
    EXPECT_THROW(Raster(int(MaxRasterSide) + 1, 1), PlatformError);
    EXPECT_THROW(Raster(1, int(MaxRasterSide) + 1), PlatformError);
    // 32768 x 8193 is 2^28 + 32768 pixels, a refusal by area; the next case has a product near
    // 2^62, which would overflow if multiplied as int.
    EXPECT_THROW(Raster(1 << 15, (1 << 13) + 1), PlatformError);
    EXPECT_THROW(Raster(INT_MAX, INT_MAX), PlatformError);
    EXPECT_TRUE(Raster(0, 5).isEmpty());
    EXPECT_TRUE(Raster(5, 0).isEmpty());
}

// A number of a case as part of its test's name: m for minus, and the limits of int by name.
std::string nameOf(int value)
{
    // GoogleTest accepts only letters, digits and underscores in these names, so a minus sign
    // cannot appear. The exact limits must be tested before the range check below, which INT_MIN
    // would also pass.
    if (value == INT_MIN)
        return "min";
    if (value == INT_MAX)
        return "max";
    // Values near the lower limit are named by their distance from it: INT_MIN + 5 becomes
    // "minplus5". The subtraction is done in 64 bits.
    if (value < INT_MIN / 2)
        return "minplus" + std::to_string(std::int64_t{value} - INT_MIN);
    return value < 0 ? "m" + std::to_string(-std::int64_t{value}) : std::to_string(value);
}

struct FillCase {
    int left, top, right, bottom;
};

std::string fillName(const ::testing::TestParamInfo<FillCase> &info)
{
    const FillCase &c = info.param;
    return nameOf(c.left) + "_" + nameOf(c.top) + "_to_" + nameOf(c.right) + "_" + nameOf(c.bottom);
}

class RasterFill : public ::testing::TestWithParam<FillCase> {};

// The fill colours exactly the pixels with left <= x < right and top <= y < bottom that lie inside.
TEST_P(RasterFill, ColoursOnlyTheClippedRectangle)
{
    const FillCase c = GetParam();
    const Rgb ink{10, 20, 30};
    Raster raster = test::uniquePicture(6, 5);
    const Raster before = raster;
    raster.fill(c.left, c.top, c.right, c.bottom, ink);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Needs no special case for empty or reversed rectangles: with left 4 and right 2 no x
            // passes both tests, so the whole picture must stay as it was.
            const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
            ASSERT_EQ(raster.pixel(x, y), inside ? ink : before.pixel(x, y)) << "at " << x << "," << y;
        }
    }
}

// Besides ordinary clipping, these cover rectangles that only touch the picture from outside, such
// as left 6 on a width of 6, and a span from INT_MIN to INT_MAX, whose width does not fit in int.
INSTANTIATE_TEST_SUITE_P(Clipping, RasterFill,
                         ::testing::Values(FillCase{0, 0, 6, 5}, FillCase{1, 1, 3, 4}, FillCase{2, 2, 2, 4},
                                           FillCase{4, 3, 2, 1}, FillCase{-3, -2, 2, 2}, FillCase{4, 3, 100, 100},
                                           FillCase{6, 0, 9, 5}, FillCase{0, 5, 6, 9}, FillCase{-9, -9, 0, 0},
                                           FillCase{INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                                           FillCase{INT_MAX, INT_MAX, INT_MIN, INT_MIN},
                                           FillCase{INT_MIN, 1, INT_MIN + 5, 3}),
                         fillName);

struct CopyCase {
    int sx, sy, w, h, dx, dy;
};

// From (sx, sy), w by h, to (dx, dy).
template <typename Case>
std::string copyName(const ::testing::TestParamInfo<Case> &info)
{
    const Case &c = info.param;
    return nameOf(c.sx) + "_" + nameOf(c.sy) + "_" + nameOf(c.w) + "by" + nameOf(c.h) + "_to_" + nameOf(c.dx) + "_"
           + nameOf(c.dy);
}

class RasterBlockCopy : public ::testing::TestWithParam<CopyCase> {};

// Destination pixel (x, y) takes source pixel (x - dx + sx, y - dy + sy) when both lie inside their
// rasters and inside the w x h rectangle; every other pixel keeps its colour.
TEST_P(RasterBlockCopy, CopiesExactlyTheClippedRectangle)
{
    const CopyCase c = GetParam();
    const Raster source = test::uniquePicture(7, 5);
    Raster destination(6, 4);
    destination.fill(0, 0, 6, 4, Rgb{200, 100, 50});
    const Raster before = destination;

    blockCopy(source, c.sx, c.sy, c.w, c.h, destination, c.dx, c.dy);

    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            // 64 bits are needed because x - dx overflows int when dx is near INT_MIN. With dx =
            // INT_MIN + 1 and x = 0, u is 2147483647, which is not below w = INT_MAX, so nothing
            // is copied.
            const std::int64_t u = std::int64_t{x} - c.dx, v = std::int64_t{y} - c.dy;
            const std::int64_t fromX = u + c.sx, fromY = v + c.sy;
            // Clipping at the source must not slide the picture. For sx = -2, sy = -1 and dx = dy
            // = 0, destination (2, 1) takes source (0, 0), while column 0 and row 0 keep their
            // colour. The 7 and 5 are the size of the source above.
            const bool copied = u >= 0 && v >= 0 && u < c.w && v < c.h && fromX >= 0 && fromY >= 0 && fromX < 7
                                && fromY < 5;
            // The casts to int lose nothing, as they are reached only when both coordinates lie
            // inside the source.
            const Rgb expected = copied ? source.pixel(int(fromX), int(fromY)) : before.pixel(x, y);
            ASSERT_EQ(destination.pixel(x, y), expected) << "at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clipping, RasterBlockCopy,
    ::testing::Values(CopyCase{0, 0, 6, 4, 0, 0}, CopyCase{2, 1, 3, 2, 1, 1}, CopyCase{0, 0, 100, 100, 0, 0},
                      CopyCase{5, 3, 4, 4, 0, 0}, CopyCase{0, 0, 4, 4, 4, 2}, CopyCase{-2, -1, 5, 4, 0, 0},
                      CopyCase{0, 0, 5, 4, -3, -2}, CopyCase{-2, 0, 4, 2, -1, 1}, CopyCase{0, 0, 0, 4, 0, 0},
                      CopyCase{0, 0, -5, -5, 0, 0}, CopyCase{7, 0, 3, 3, 0, 0}, CopyCase{0, 0, 3, 3, 6, 4},
                      CopyCase{INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0},
                      CopyCase{0, 0, INT_MAX, INT_MAX, INT_MIN, INT_MIN},
                      CopyCase{INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                      CopyCase{-1, -1, INT_MAX, INT_MAX, 2, 1}, CopyCase{1, 1, INT_MAX, 2, INT_MIN + 1, 0}),
    copyName<CopyCase>);

// The field names must match those of CopyCase, because copyName is instantiated for both types.
struct ShiftCase {
    int sx, sy, w, h, dx, dy;
};

class RasterOverlappingCopy : public ::testing::TestWithParam<ShiftCase> {};

// Within one raster the copy reads the picture as it was before the copy began.
TEST_P(RasterOverlappingCopy, ReadsTheOriginalPixels)
{
    const ShiftCase c = GetParam();
    Raster raster = test::uniquePicture(8, 6);
    const Raster original = raster;
    // Source and destination are the same object here, so a pixel may be overwritten before it is
    // read unless the copy order allows for it.
    blockCopy(raster, c.sx, c.sy, c.w, c.h, raster, c.dx, c.dy);
    Raster expected = original;
    blockCopy(original, c.sx, c.sy, c.w, c.h, expected, c.dx, c.dy);
    EXPECT_TRUE(raster == expected);
    // The separate-raster copy really moved pixels, so the comparison above means something.
    EXPECT_FALSE(expected == original);
}

// The shifts come in opposite directions because a fixed copy order fails in only one of them.
// Moving 7 columns right by 1, a plain left-to-right copy would spread column 0 over the whole
// row. The last case combines overlap with clipping at the left and bottom edges.
INSTANTIATE_TEST_SUITE_P(Shifts, RasterOverlappingCopy,
                         ::testing::Values(ShiftCase{0, 0, 6, 4, 1, 1}, ShiftCase{1, 1, 6, 4, 0, 0},
                                           ShiftCase{0, 0, 7, 6, 1, 0}, ShiftCase{1, 0, 7, 6, 0, 0},
                                           ShiftCase{0, 0, 8, 5, 0, 1}, ShiftCase{0, 1, 8, 5, 0, 0},
                                           ShiftCase{2, 0, 4, 6, 0, 2}, ShiftCase{0, 0, 8, 6, -1, 2}),
                         copyName<ShiftCase>);

TEST(Raster, Enlarge2xRepeatsEachPixelInATwoByTwoBlock)
{
    const Raster source = test::uniquePicture(3, 2);
    const Raster large = enlarge2x(source);
    ASSERT_EQ(large.width(), 6);
    ASSERT_EQ(large.height(), 4);
    // Integer division maps both pixels of a pair to one source pixel: (4, 2) and (5, 3) both come
    // from (2, 1).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(large.pixel(x, y), source.pixel(x / 2, y / 2)) << "at " << x << "," << y;

    EXPECT_TRUE(enlarge2x(Raster(0, 3)).isEmpty());
}

TEST(Raster, EqualityComparesPixelsNotFillColours)
{
    Raster a = test::uniquePicture(3, 3);
    Raster b = test::uniquePicture(3, 3);
    b.setFillColour(BlankColour);
    EXPECT_TRUE(a == b);
    b.setPixel(2, 2, White);
    EXPECT_FALSE(a == b);
    // Both rasters hold six white pixels, so only comparing the dimensions can tell them apart.
    EXPECT_FALSE(Raster(3, 2) == Raster(2, 3));
}

} // namespace
} // namespace tessaroll
