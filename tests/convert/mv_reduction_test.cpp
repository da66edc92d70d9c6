/*
 * Checks reduceMvPicture, which shrinks a picture to two thirds of its size. Pictures are built
 * from a colour function and an optional alpha function, then reduced. The smooth results are
 * compared pixel by pixel with a slow reference that works out each output from its own 3 x 3
 * block, or with colours known beforehand. The sharp results are compared with the input pixel
 * each output should copy. The cases centre on rounding, hidden pixels, BlankColour and sizes that
 * are not multiples of three.
 */
#include "convert/mv_reduction.h"

#include "support/pictures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

using ColourAt = std::function<Rgb(int x, int y)>;
using AlphaAt = std::function<int(int x, int y)>;

// A decoded picture; without alphaAt it has no alpha plane.
LoadedPicture makePicture(int width, int height, const ColourAt &colourAt, const AlphaAt &alphaAt = {})
{
    LoadedPicture picture;
    picture.colour = Raster(width, height);
    // Rows are the outer loop because the alpha plane is built by appending: alphaOf later reads
    // it at y * width + x, so the order has to be row by row.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.colour.setPixel(x, y, colourAt(x, y));
            if (alphaAt)
                picture.alpha.push_back(std::uint8_t(alphaAt(x, y)));
        }
    }
    return picture;
}

int alphaOf(const LoadedPicture &picture, int x, int y)
{
    // A picture without a plane counts as opaque, so callers can compare alphas without asking
    // first. The position must lie inside the picture, as nothing here checks it.
    return picture.hasTransparency() ? picture.alpha[std::size_t(y) * std::size_t(picture.width()) + std::size_t(x)]
                                     : 255;
}

std::string at(int x, int y)
{
    std::string text = "(";
    text += std::to_string(x);
    text += ", ";
    text += std::to_string(y);
    text += ")";
    return text;
}

// The weight of the input at offset d (0..2) of its group of three, for an output position of parity p.
constexpr int AxisWeight[2][3] = {{2, 1, 0}, {0, 1, 2}};

struct Blended {
    Rgb colour;
    int alpha;
};

// Output pixel (i, j) of the smooth reduction, from its 3 x 3 block and the weights as the format states them.
Blended expectedSmooth(const LoadedPicture &in, int i, int j)
{
    // The largest values are 9 * 255 = 2295 for the alpha sum and 2295 * 255 = 585225 for a colour
    // sum, so int is wide enough.
    int weightedAlpha = 0;
    std::array<int, 3> plainSum{}, alphaSum{};
    bool allShownBlank = true;
    for (int dy = 0; dy < 3; ++dy) {
        for (int dx = 0; dx < 3; ++dx) {
            // The weights of each axis add up to 3, so the product adds up to 9 over the block.
            // Only a 2 x 2 corner has weights above zero: 4, 2, 2 and 1. The skip below also keeps
            // the other five inputs from clearing allShownBlank.
            const int w = AxisWeight[i % 2][dx] * AxisWeight[j % 2][dy];
            if (w == 0)
                continue;
            // Two neighbouring outputs share one group of three inputs. Output (3, 2) has the
            // block starting at (3, 3); odd 3 weighs columns 4 and 5 by 1 and 2, even 2 weighs
            // rows 3 and 4 by 2 and 1.
            const int x = 3 * (i / 2) + dx, y = 3 * (j / 2) + dy;
            const Rgb p = in.colour.pixel(x, y);
            const int a = alphaOf(in, x, y);
            const std::array<int, 3> v{p.r, p.g, p.b};
            weightedAlpha += w * a;
            for (int c = 0; c < 3; ++c) {
                plainSum[c] += w * v[c];
                alphaSum[c] += w * a * v[c];
            }
            // Only inputs that show count here. A fully transparent one adds nothing to the
            // blended colour, so it must not stop blank art from staying blank either.
            if (a > 0 && !(p == BlankColour))
                allShownBlank = false;
        }
    }
    std::array<int, 3> channel{};
    int alpha = 255;
    if (!in.hasTransparency()) {
        for (int c = 0; c < 3; ++c)
            channel[c] = (plainSum[c] + 4) / 9;
    } else {
        // Adding 4 before dividing by 9 rounds to the nearest value, and ties cannot occur because
        // 9 is odd. Colours are divided by the summed alpha instead, so an input counts by weight
        // times opacity. Where that sum is 0 the colour is set to black, which also avoids
        // dividing by zero.
        alpha = (weightedAlpha + 4) / 9;
        for (int c = 0; c < 3; ++c)
            channel[c] = weightedAlpha == 0 ? 0 : (alphaSum[c] + weightedAlpha / 2) / weightedAlpha;
    }
    Rgb colour{std::uint8_t(channel[0]), std::uint8_t(channel[1]), std::uint8_t(channel[2])};
    // A mean that lands on BlankColour by chance would turn visible art into blank, so its blue
    // goes up by one. The colour stays only if every input that shows was already blank, or if the
    // rounded alpha is 0.
    if (alpha > 0 && colour == BlankColour && !allShownBlank)
        colour = {0, 1, 3};
    return {colour, alpha};
}

void expectSmoothReduction(const LoadedPicture &in)
{
    const LoadedPicture out = reduceMvPicture(in, MvScale::Smooth);
    // The division comes first, so an unfinished group is dropped: 100 / 3 * 2 is 66. Sizes and
    // planes are asserted before the loop, which relies on them to index both pictures. A failed
    // assertion leaves only this helper; the calling test carries on.
    ASSERT_EQ(out.width(), in.width() / 3 * 2);
    ASSERT_EQ(out.height(), in.height() / 3 * 2);
    ASSERT_EQ(out.hasTransparency(), in.hasTransparency());
    if (out.hasTransparency()) {
        ASSERT_EQ(out.alpha.size(), std::size_t(out.width()) * std::size_t(out.height()));
    }
    int wrong = 0;
    for (int j = 0; j < out.height(); ++j) {
        for (int i = 0; i < out.width(); ++i) {
            const Blended expected = expectedSmooth(in, i, j);
            if (!(out.colour.pixel(i, j) == expected.colour) || alphaOf(out, i, j) != expected.alpha) {
                ADD_FAILURE() << "output pixel " << at(i, j);
                // One broken rule can spoil thousands of pixels, so the comparison gives up after
                // the eleventh failure.
                if (++wrong > 10)
                    return;
            }
        }
    }
}

// Nine different colours and nine different alphas in every 3 x 3 block, 0 and 255 among the alphas.
Rgb nineColours(int x, int y)
{
    // The sums pass 255 in larger pictures and wrap around in the cast, which does no harm: the
    // reference reads the same stored pixels.
    return {std::uint8_t(40 * (x % 3) + 7 * (y % 3) + 13 * x), std::uint8_t(40 * (y % 3) + 3 * (x % 3) + 11 * y),
            std::uint8_t(29 * (x % 3) + 87 * (y % 3) + x * y)};
}
int nineAlphas(int x, int y)
{
    // Inside a block the alphas are 29 apart, from 0 to 232 above the block's start value. That
    // span is below 256, so the nine stay different after the remainder is taken.
    const int block = (x / 3) + 7 * (y / 3);
    return (31 * block + 29 * ((x % 3) + 3 * (y % 3))) % 256;
}

TEST(SmoothReduction, BlendsEachBlockByWeightAndOpacity)
{
    const LoadedPicture picture = makePicture(48, 48, nineColours, nineAlphas);
    // The blend has special paths for hidden and for fully opaque inputs. The counts make sure
    // that the picture contains both, should the alpha formula ever be changed.
    int zeros = 0, opaque = 0;
    for (std::uint8_t a : picture.alpha) {
        zeros += a == 0;
        opaque += a == 255;
    }
    ASSERT_GT(zeros, 0);
    ASSERT_GT(opaque, 0);
    expectSmoothReduction(picture);
}

TEST(SmoothReduction, OpaquePictureRoundsTheWeightedMeanAndStaysWithoutAlpha)
{
    expectSmoothReduction(makePicture(48, 48, nineColours));
}

TEST(SmoothReduction, AnOpaqueAlphaPlaneGivesTheColoursOfNoPlane)
{
    // Both roundings must agree. For a weighted channel sum S, the plane gives (255 * S + 1147) /
    // 2295 and no plane gives (S + 4) / 9, that is (255 * S + 1020) / 2295. The extra 127 is less
    // than one step of 255 and changes nothing.
    const LoadedPicture plain = reduceMvPicture(makePicture(48, 48, nineColours), MvScale::Smooth);
    const LoadedPicture withPlane =
        reduceMvPicture(makePicture(48, 48, nineColours, [](int, int) { return 255; }), MvScale::Smooth);
    EXPECT_EQ(withPlane.colour, plain.colour);
    EXPECT_EQ(withPlane.alpha, std::vector<std::uint8_t>(32 * 32, 255));
}

struct FlatCase {
    Rgb colour;
    int alpha;   // -1: no alpha plane
    Rgb expectedColour;
};

// A flat colour has to come back exactly, even at alpha 1: 9 * 255 = 2295, and (2295 + 4) / 9 is
// 255 again. Flat BlankColour is not moved to (0, 1, 3), since all its inputs are blank. At alpha
// 0 the colour is lost and becomes black.
const FlatCase FlatCases[] = {
    {{12, 200, 77}, -1, {12, 200, 77}},
    {{0, 0, 0}, -1, {0, 0, 0}},
    {White, -1, White},
    {BlankColour, -1, BlankColour},
    {{0, 1, 3}, -1, {0, 1, 3}},
    {{12, 200, 77}, 255, {12, 200, 77}},
    {{12, 200, 77}, 128, {12, 200, 77}},
    {{255, 0, 254}, 1, {255, 0, 254}},
    {BlankColour, 200, BlankColour},
    {{12, 200, 77}, 0, {0, 0, 0}},
};

TEST(SmoothReduction, FlatColoursStayAsTheyAre)
{
    for (const FlatCase &c : FlatCases) {
        SCOPED_TRACE("colour (" + std::to_string(c.colour.r) + ", " + std::to_string(c.colour.g) + ", "
                     + std::to_string(c.colour.b) + ") alpha " + std::to_string(c.alpha));
        // Left empty for alpha -1, which makes makePicture build no plane at all rather than an
        // opaque one.
        AlphaAt alphaAt;
        if (c.alpha >= 0)
            alphaAt = [&c](int, int) { return c.alpha; };
        const LoadedPicture out = reduceMvPicture(makePicture(96, 144, [&c](int, int) { return c.colour; }, alphaAt),
                                                  MvScale::Smooth);
        ASSERT_EQ(out.width(), 64);
        ASSERT_EQ(out.height(), 96);
        EXPECT_TRUE(allOf(out.colour, 0, 0, 64, 96, c.expectedColour));
        if (c.alpha < 0)
            EXPECT_FALSE(out.hasTransparency());
        else
            EXPECT_EQ(out.alpha, std::vector<std::uint8_t>(64 * 96, std::uint8_t(c.alpha)));
    }
}

// An MV autotile whose 24 x 24 quarters each hold one art colour under a soft round edge, with the
// transparent surround keyed (BlankColour) in some quarters and another colour in the rest.
Rgb quarterArt(int x, int y) { return {std::uint8_t(30 + 40 * (x / 24)), std::uint8_t(20 + 30 * (y / 24)), 200}; }
int softAlpha(int x, int y)
{
    // Doubled coordinates keep the centre of the quarter, at 11.5, in whole numbers. Column 21 and
    // row 12 give 19 and 1, so the distance is 362 and the alpha (600 - 362) * 255 / 400 = 151.
    const int dx = 2 * (x % 24) - 23, dy = 2 * (y % 24) - 23;
    const int distance = dx * dx + dy * dy;   // 2 .. 1058
    return distance < 200 ? 255 : distance > 600 ? 0 : (600 - distance) * 255 / 400;
}
Rgb softSurround(int x, int y)
{
    // The surround colours lie only under alpha 0, so either of them showing up in the output
    // means that a hidden pixel was blended in.
    if (softAlpha(x, y) > 0)
        return quarterArt(x, y);
    return (x / 24 + y / 24) % 2 == 0 ? BlankColour : Rgb{255, 0, 255};
}

TEST(SmoothReduction, BlendsPatchesOfEqualAndMixedAlphaByTheSameRule)
{
    // Patches of 4 x 5 pixels leave some 2 x 2 inputs of one alpha and some of two.
    constexpr int Levels[] = {0, 255, 1, 200, 255, 77};
    expectSmoothReduction(makePicture(48, 48, nineColours, [&](int x, int y) { return Levels[(x / 4 + y / 5) % 6]; }));
    expectSmoothReduction(makePicture(96, 144, softSurround, softAlpha));
}

TEST(SmoothReduction, SoftEdgesNeverTakeUpTheBlankColour)
{
    // A quarter of 24 inputs is eight whole groups, so no block reaches into the next quarter. The
    // inputs that show in a block therefore share one colour, and their mean is exactly that
    // colour.
    const LoadedPicture out = reduceMvPicture(makePicture(96, 144, softSurround, softAlpha), MvScale::Smooth);
    ASSERT_EQ(out.width(), 64);
    ASSERT_EQ(out.height(), 96);
    ASSERT_TRUE(out.hasTransparency());
    int partial = 0, wrong = 0;
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const int a = alphaOf(out, x, y);
            partial += a > 0 && a < 255;
            // Output quarters are 16 x 16: each shows its own quarter's art colour, unmixed.
            if (a > 0 && !(out.colour.pixel(x, y) == quarterArt(x / 16 * 24, y / 16 * 24))) {
                ADD_FAILURE() << "output pixel " << at(x, y);
                if (++wrong > 10)
                    return;
            }
        }
    }
    // Without enough half-transparent outputs the loop above would prove little about soft edges.
    EXPECT_GT(partial, 100);
}

struct BlankCase {
    const char *name;
    Rgb left, middle;   // columns 3n and 3n + 2 show left, 3n + 1 middle
    int alpha;          // of every pixel; -1: no alpha plane
    Rgb expected;
};

// Columns of (0, 1, 1) and (0, 1, 3) weighted 2 : 1 either way average to exactly (0, 1, 2).
const BlankCase BlankCases[] = {
    {"opaque pair", {0, 1, 1}, {0, 1, 3}, -1, {0, 1, 3}},
    {"pair with an opaque plane", {0, 1, 1}, {0, 1, 3}, 255, {0, 1, 3}},
    {"half-transparent pair", {0, 1, 1}, {0, 1, 3}, 200, {0, 1, 3}},
    {"blank art stays blank", BlankColour, BlankColour, -1, BlankColour},
    {"transparent blank art stays blank", BlankColour, BlankColour, 200, BlankColour},
};

TEST(SmoothReduction, AveragingNeverMakesTheBlankColour)
{
    for (const BlankCase &c : BlankCases) {
        SCOPED_TRACE(c.name);
        AlphaAt alphaAt;
        if (c.alpha >= 0)
            alphaAt = [&c](int, int) { return c.alpha; };
        // Blue adds up to 3 * (2 * 1 + 3) = 15, and (15 + 4) / 9 is 2, so the plain mean is
        // BlankColour and must become (0, 1, 3). At alpha 200 it is (3000 + 900) / 1800, again 2.
        const LoadedPicture out = reduceMvPicture(
            makePicture(6, 6, [&c](int x, int) { return x % 3 == 1 ? c.middle : c.left; }, alphaAt), MvScale::Smooth);
        EXPECT_TRUE(allOf(out.colour, 0, 0, 4, 4, c.expected));
    }
}

TEST(SmoothReduction, BlankArtBesideTransparentPixelsStaysBlank)
{
    // Only the blank pixels show; the keyed magenta beside them has no say in the colour.
    const LoadedPicture out = reduceMvPicture(
        makePicture(3, 3, [](int x, int) { return x == 2 ? Rgb{255, 0, 255} : BlankColour; },
                    [](int x, int) { return x == 2 ? 0 : 255; }),
        MvScale::Smooth);
    EXPECT_EQ(out.colour.pixel(0, 0), BlankColour);
    EXPECT_EQ(alphaOf(out, 0, 0), 255);
    // The hidden column has twice the weight of the blank one here, yet it lowers only the alpha:
    // 3 * 255 = 765, and (765 + 4) / 9 is 85.
    EXPECT_EQ(out.colour.pixel(1, 0), BlankColour);
    EXPECT_EQ(alphaOf(out, 1, 0), 85);
}

// Pictures for the reduction's shortcuts: rows taken as a whole, groups of three of one opacity in
// both rows, eight output pixels without a 0 byte passed over at once, and the last group of a row
// read by itself. Each output pixel must be what it is alone by the rule.
struct ShortcutCase {
    const char *name;
    int width, height;
    ColourAt colourAt;
    AlphaAt alphaAt;   // empty: no alpha plane
};

// Columns of (0, 1, 1) and (0, 1, 3) that average to BlankColour, in every output pixel of some rows
// and a few of others, beside art that has no 0 byte.
Rgb nearBlank(int x, int y)
{
    // Every second row of blocks is near-blank throughout; in the rows between, only every fifth
    // group is.
    if (y % 6 < 3 || (x / 3) % 5 == 2)
        return x % 3 == 1 ? Rgb{0, 1, 3} : Rgb{0, 1, 1};
    return {std::uint8_t(90 + x % 7), 50, std::uint8_t(60 + y % 5)};
}

// A width of 99 gives 66 output pixels, two more than a multiple of eight, and 101 also leaves two
// columns outside the last group. The black art reaches BlankColour too: one part (0, 3, 6) to two
// parts black is (0, 1, 2), which has to end as (0, 1, 3).
const ShortcutCase ShortcutCases[] = {
    {"opaque, no plane", 99, 30, nineColours, {}},
    {"opaque plane", 99, 30, nineColours, [](int, int) { return 255; }},
    {"transparent plane", 99, 30, nineColours, [](int, int) { return 0; }},
    {"one opacity a row", 99, 30, nineColours, [](int, int y) { return (y * 37) % 256; }},
    {"opacities changing at every column", 99, 30, nineColours, [](int x, int) { return (x * 91) % 256; }},
    {"opacities changing inside and between groups", 101, 32, nineColours,
     [](int x, int y) { return ((x + 1) / 4 + y / 2) % 3 == 0 ? 0 : ((x + 1) / 4) % 2 == 0 ? 255 : 128; }},
    {"one input of another opacity per group", 96, 24, nineColours,
     [](int x, int y) { return (x % 3 == (y / 3) % 3 && y % 3 == 1) ? 17 : 200; }},
    {"last group alone of another opacity", 48, 12, nineColours, [](int x, int) { return x >= 47 ? 0 : 255; }},
    {"another opacity at each group's last input, all the way down", 99, 30, nineColours,
     [](int x, int) { return x % 3 == 2 ? 17 : 200; }},
    {"rows differing only in the last inputs of every 24", 99, 30, nineColours,
     [](int x, int y) { return y % 2 == 1 && x % 24 >= 21 ? 17 : 200; }},
    {"near-blank pairs, no plane", 120, 36, nearBlank, {}},
    {"near-blank pairs, opaque plane", 120, 36, nearBlank, [](int, int) { return 255; }},
    {"near-blank pairs, half hidden", 120, 36, nearBlank, [](int x, int y) { return (x + y) % 4 == 0 ? 0 : 160; }},
    {"blank art among hidden magenta", 120, 36,
     [](int x, int y) { return (x + 2 * y) % 5 == 0 ? Rgb{255, 0, 255} : BlankColour; },
     [](int x, int y) { return (x + 2 * y) % 5 == 0 ? 0 : 255; }},
    {"black art", 120, 36, [](int x, int) { return x % 2 == 0 ? Rgb{0, 0, 0} : Rgb{0, 3, 6}; }, {}},
};

TEST(SmoothReduction, ShortcutsGiveWhatEachPixelGetsAlone)
{
    for (const ShortcutCase &c : ShortcutCases) {
        SCOPED_TRACE(c.name);
        expectSmoothReduction(makePicture(c.width, c.height, c.colourAt, c.alphaAt));
    }
}

TEST(SharpReduction, KeepsTheHeavierPixelOfEachAxisUnblended)
{
    for (bool withAlpha : {true, false}) {
        SCOPED_TRACE(withAlpha ? "with alpha" : "opaque");
        const LoadedPicture in = makePicture(
            96, 144, [](int x, int y) { return uniqueColour(x, y); },
            withAlpha ? AlphaAt(nineAlphas) : AlphaAt());
        const LoadedPicture out = reduceMvPicture(in, MvScale::Sharp);
        ASSERT_EQ(out.width(), 64);
        ASSERT_EQ(out.height(), 96);
        ASSERT_EQ(out.hasTransparency(), withAlpha);
        int wrong = 0;
        for (int j = 0; j < 96; ++j) {
            for (int i = 0; i < 64; ++i) {
                // Even outputs copy the first input of their group and odd ones the last, the two
                // with weight 2; the middle one is dropped. Outputs 4 and 5 copy inputs 6 and 8.
                const int x = i % 2 == 0 ? 3 * (i / 2) : 3 * (i / 2) + 2;
                const int y = j % 2 == 0 ? 3 * (j / 2) : 3 * (j / 2) + 2;
                // Colours are compared under alpha 0 as well: sharp reduction copies a hidden
                // pixel's colour, where the smooth one makes it black.
                if (!(out.colour.pixel(i, j) == in.colour.pixel(x, y)) || alphaOf(out, i, j) != alphaOf(in, x, y))
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

struct SizeCase {
    int width, height;
    int outWidth, outHeight;
};

// Pixels past the last whole group of three are left out; nothing too small to reduce fails.
const SizeCase ReducedSizes[] = {
    {768, 576, 512, 384}, {96, 144, 64, 96}, {100, 50, 66, 32}, {2, 2, 0, 0}, {3, 1, 2, 0}, {0, 0, 0, 0},
};

TEST(Reduction, GivesTwoThirdsOfEveryWholeGroupOfThree)
{
    for (const SizeCase &c : ReducedSizes) {
        for (MvScale scale : {MvScale::Smooth, MvScale::Sharp}) {
            SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
            const LoadedPicture out = reduceMvPicture(makePicture(c.width, c.height, nineColours, nineAlphas), scale);
            EXPECT_EQ(out.width(), c.outWidth);
            EXPECT_EQ(out.height(), c.outHeight);
            // For an output without pixels the plane must be empty too. A 3 x 1 picture has one
            // whole group across but none down, so it becomes 2 x 0.
            EXPECT_EQ(out.alpha.size(), std::size_t(c.outWidth) * std::size_t(c.outHeight));
        }
    }
    // The sizes alone do not show which inputs were used, so the pixels are checked as well for a
    // picture with one column and two rows left over.
    expectSmoothReduction(makePicture(100, 50, nineColours, nineAlphas));
}

} // namespace
