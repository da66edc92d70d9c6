#include "support/png_builder.h"

#include "convert/flatten.h"
#include "convert/transparency.h"
#include "platform/pictures/picture_loader.h"
#include "support/picture_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// Every allocation through operator new is counted, so that a test can see what a full expression keeps
// alive. Each block carries its size in front of it.
namespace {
std::atomic<std::int64_t> liveBytes{0};
constexpr std::size_t BlockHeader = alignof(std::max_align_t);
} // namespace

void *operator new(std::size_t size)
{
    void *block = std::malloc(size + BlockHeader);
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t *>(block) = size;
    liveBytes += std::int64_t(size);
    return static_cast<char *>(block) + BlockHeader;
}

void operator delete(void *pointer) noexcept
{
    if (!pointer)
        return;
    void *block = static_cast<char *>(pointer) - BlockHeader;
    liveBytes -= std::int64_t(*static_cast<std::size_t *>(block));
    std::free(block);
}

void operator delete(void *pointer, std::size_t) noexcept
{
    operator delete(pointer);
}

namespace tessaroll {
namespace {

using test::PngChunk;
using test::PngPicture;

using Bytes = std::vector<std::uint8_t>;

using test::samples16;

struct FlattenCase {
    const char *name;
    PngPicture picture;
    std::vector<Rgb> expected; // row by row
};

using test::pngRow;

constexpr int Grey = 0, Colour = 2, Palette = 3, GreyAlpha = 4, ColourAlpha = 6;
const Rgb HalfWhite{128, 128, 129};
const Rgb HalfBlack{0, 1, 1};

std::vector<FlattenCase> flattenCases()
{
    const PngChunk threeEntries{"PLTE", {255, 255, 255, 0, 0, 0, 200, 100, 50}};
    const PngChunk strongGamma{"gAMA", {0, 0, 0x27, 0x10}}; // 0.1
    return {
        {"colour, opaque", pngRow(3, Colour, 8, {10, 20, 30, 255, 255, 255, 0, 0, 0}),
         {{10, 20, 30}, White, {0, 0, 0}}},
        {"colour with alpha", pngRow(5, ColourAlpha, 8, {255, 255, 255, 128, 0, 0, 0, 128, 9, 9, 9, 0, 200, 100, 50, 255, 200, 100, 50, 64}),
         {HalfWhite, HalfBlack, BlankColour, {200, 100, 50}, {50, 26, 14}}},
        {"grey with alpha", pngRow(3, GreyAlpha, 8, {255, 128, 0, 128, 77, 0}), {HalfWhite, HalfBlack, BlankColour}},
        // 16-bit samples count by their high byte: 0x12ff is 18, and alpha 0x00ff is fully transparent.
        {"grey with alpha, 16-bit", pngRow(3, GreyAlpha, 16, samples16({0xffff, 0x80ff, 0x12ff, 0xffff, 0xffff, 0x00ff})),
         {HalfWhite, {18, 18, 18}, BlankColour}},
        {"colour with alpha, 16-bit", pngRow(2, ColourAlpha, 16, samples16({0xffff, 0xffff, 0xffff, 0x8000, 0x12ff, 0x0080, 0xff7f, 0xffff})),
         {HalfWhite, {18, 0, 255}}},
        {"palette, opaque", pngRow(3, Palette, 8, {2, 0, 1}, {threeEntries}), {{200, 100, 50}, White, {0, 0, 0}}},
        // Entries beyond the end of the transparency table are opaque.
        {"palette with a short table", pngRow(3, Palette, 8, {0, 1, 2}, {threeEntries, {"tRNS", {128, 0}}}),
         {HalfWhite, BlankColour, {200, 100, 50}}},
        {"palette, 1-bit", pngRow(8, Palette, 1, {0b10110000}, {{"PLTE", {1, 2, 3, 250, 251, 252}}, {"tRNS", {255, 0}}}),
         {BlankColour, {1, 2, 3}, BlankColour, BlankColour, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
        {"palette, 4-bit", pngRow(3, Palette, 4, {0x21, 0x00}, {threeEntries, {"tRNS", {255, 255, 0}}}),
         {BlankColour, {0, 0, 0}, White}},
        {"grey, opaque 2-bit", pngRow(4, Grey, 2, {0b00011011}), {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, White}},
        {"grey with a transparent level", pngRow(3, Grey, 8, {7, 8, 255}, {{"tRNS", {0, 7}}}),
         {BlankColour, {8, 8, 8}, White}},
        // The transparent level is matched on all 16 bits, not on the high byte that gives the colour.
        {"grey, 16-bit transparent level", pngRow(3, Grey, 16, samples16({0x1234, 0x1299, 0x3412}), {{"tRNS", {0x12, 0x34}}}),
         {BlankColour, {18, 18, 18}, {52, 52, 52}}},
        {"grey, 4-bit transparent level", pngRow(4, Grey, 4, {0x56, 0xf0}, {{"tRNS", {0, 5}}}),
         {BlankColour, {102, 102, 102}, White, {0, 0, 0}}},
        {"grey, 1-bit transparent level", pngRow(2, Grey, 1, {0b10000000}, {{"tRNS", {0, 1}}}), {BlankColour, {0, 0, 0}}},
        // A level beyond the bit depth matches no pixel (it is not cut down to 0).
        {"grey, 2-bit level out of range", pngRow(2, Grey, 2, {0b00110000}, {{"tRNS", {0, 4}}}), {{0, 0, 0}, White}},
        {"colour with a transparent colour", pngRow(2, Colour, 8, {10, 20, 30, 10, 20, 31}, {{"tRNS", {0, 10, 0, 20, 0, 30}}}),
         {BlankColour, {10, 20, 31}}},
        {"colour, 16-bit transparent colour",
         pngRow(2, Colour, 16, samples16({0x0a01, 0x1402, 0x1e03, 0x0a00, 0x1402, 0x1e03}), {{"tRNS", {0x0a, 0x01, 0x14, 0x02, 0x1e, 0x03}}}),
         {BlankColour, {10, 20, 30}}},
        // Colours are not corrected for the file's gamma.
        {"grey with gamma", pngRow(2, Grey, 8, {100, 200}, {strongGamma}), {{100, 100, 100}, {200, 200, 200}}},
        {"colour with alpha and gamma", pngRow(2, ColourAlpha, 8, {100, 150, 200, 255, 255, 255, 255, 128}, {strongGamma}),
         {{100, 150, 200}, HalfWhite}},
    };
}

TEST(FlattenOntoBlank, CompositesEveryKindOfPngByTheTable)
{
    for (const FlattenCase &c : flattenCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = test::buildPng(c.picture);
        LoadedPicture loaded;
        ASSERT_NO_THROW(loaded = test::readPictureBytes(file, "png"));
        const Raster flat = flattenOntoBlank(std::move(loaded));
        ASSERT_EQ(flat.width(), int(c.expected.size()));
        ASSERT_EQ(flat.height(), 1);
        for (int x = 0; x < flat.width(); ++x) {
            const Rgb got = flat.pixel(x, 0);
            const Rgb want = c.expected[std::size_t(x)];
            EXPECT_EQ(got, want) << "pixel " << x << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b);
        }
    }
}

TEST(FlattenOntoBlank, FormulaKeepsOpaqueColoursAndBlanksTransparentOnes)
{
    const std::uint8_t blank[3] = {BlankColour.r, BlankColour.g, BlankColour.b};
    for (int s = 0; s < 256; ++s) {
        for (std::uint8_t b : blank) {
            ASSERT_EQ(blendChannel(std::uint8_t(s), 255, b), s);
            ASSERT_EQ(blendChannel(std::uint8_t(s), 0, b), b);
        }
    }
}

// Half-transparent channels, worked out by hand from (s * a + 255 + b * (255 - a)) div 256. Each of the
// near misses (dividing by 255, rounding to nearest, leaving out the 255) gets at least one row wrong.
TEST(FlattenOntoBlank, FormulaRoundsHalfTransparentChannelsDown)
{
    struct Row {
        std::uint8_t s, a, b, expected;
    };
    const Row rows[] = {
        {255, 128, 0, 128}, {255, 128, 2, 129}, {0, 128, 1, 1}, {0, 128, 2, 1}, {200, 64, 0, 50}, {100, 64, 1, 26},
        {50, 64, 2, 14},    {255, 1, 0, 1},     {0, 1, 2, 2},   {255, 254, 0, 254}, {17, 200, 2, 14}, {240, 3, 0, 3},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(int(blendChannel(row.s, row.a, row.b)), int(row.expected))
            << "s " << int(row.s) << ", a " << int(row.a) << ", b " << int(row.b);
    }
}

// One pixel of each opacity, flattened by each rule: under cut:N a pixel keeps its colour from alpha N
// on and is BlankColour below it; thresholds outside 1..255 count as the nearest end.
TEST(FlattenOntoBlank, AppliesEachAlphaRuleToEachOpacity)
{
    const Rgb art{200, 100, 50};
    const std::uint8_t opacities[] = {0, 1, 64, 127, 128, 254, 255};
    struct Row {
        const char *name;
        AlphaRule rule;
        std::vector<Rgb> expected; // one per opacity above
    };
    const Rgb Blank = BlankColour;
    const Row rows[] = {
        {"blend", {AlphaMode::Blend, DefaultCutThreshold},
         {Blank, {1, 2, 3}, {50, 26, 14}, {100, 51, 26}, {100, 51, 26}, {199, 100, 50}, art}},
        {"cut", {AlphaMode::Cut, DefaultCutThreshold}, {Blank, Blank, Blank, Blank, art, art, art}},
        {"cut:127", {AlphaMode::Cut, 127}, {Blank, Blank, Blank, art, art, art, art}},
        {"cut:1", {AlphaMode::Cut, 1}, {Blank, art, art, art, art, art, art}},
        {"cut:255", {AlphaMode::Cut, 255}, {Blank, Blank, Blank, Blank, Blank, Blank, art}},
        {"cut:0 counts as cut:1", {AlphaMode::Cut, 0}, {Blank, art, art, art, art, art, art}},
        {"cut:300 counts as cut:255", {AlphaMode::Cut, 300}, {Blank, Blank, Blank, Blank, Blank, Blank, art}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        LoadedPicture picture;
        picture.colour = Raster(int(std::size(opacities)), 1);
        picture.colour.fill(0, 0, picture.width(), 1, art);
        picture.alpha.assign(std::begin(opacities), std::end(opacities));
        const Raster flat = flattenOntoBlank(std::move(picture), row.rule);
        for (int x = 0; x < flat.width(); ++x) {
            const Rgb got = flat.pixel(x, 0);
            EXPECT_EQ(got, row.expected[std::size_t(x)])
                << "alpha " << int(opacities[x]) << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b);
        }
    }
}

// The flattened picture is the loaded colour raster itself, composited in place.
TEST(FlattenOntoBlank, ReusesTheLoadedRaster)
{
    LoadedPicture picture;
    picture.colour = Raster(4, 2);
    picture.alpha.assign(8, 0);
    picture.alpha[5] = 255;
    picture.colour.setPixel(1, 1, Rgb{7, 8, 9});
    const std::uint8_t *pixels = picture.colour.scanLine(0);

    const Raster flat = flattenOntoBlank(std::move(picture));
    EXPECT_EQ(flat.scanLine(0), pixels);
    EXPECT_EQ(flat.pixel(0, 0), BlankColour);
    EXPECT_EQ(flat.pixel(1, 1), (Rgb{7, 8, 9}));
    EXPECT_EQ(flat.pixel(3, 1), BlankColour);
}

std::int64_t liveBytesWhileHolding(const Raster &)
{
    return liveBytes.load();
}

// A by-value parameter lives to the end of the caller's full expression, here past the call that takes
// the result; by then only the flattened raster may still be held.
TEST(FlattenOntoBlank, FreesTheAlphaAndIndexPlanesBeforeItReturns)
{
    constexpr int Side = 1000;
    constexpr std::int64_t Plane = std::int64_t(Side) * Side;
    for (const AlphaRule rule : {AlphaRule{AlphaMode::Blend, DefaultCutThreshold}, AlphaRule{AlphaMode::Cut, DefaultCutThreshold}}) {
        LoadedPicture picture;
        picture.colour = Raster(Side, Side);
        picture.alpha.assign(std::size_t(Plane), 128);
        picture.index.assign(std::size_t(Plane), 3);
        LoadedPicture again = picture;
        const std::int64_t before = liveBytes.load();
        const std::int64_t during = liveBytesWhileHolding(flattenOntoBlank(std::move(picture), rule));
        EXPECT_LE(during, before - 2 * Plane) << "mode " << int(rule.mode);
        EXPECT_GE(during, before - 2 * Plane - 4096) << "mode " << int(rule.mode) << ": the raster is held";

        // The same for the one-pass flattening with options, keys included.
        TransparencyOptions options;
        options.alpha = rule;
        options.keys = {indexKey(3), colourKey(White)};
        const std::int64_t beforeOnePass = liveBytes.load();
        const std::int64_t duringOnePass = liveBytesWhileHolding(flattenWithOptions(std::move(again), options).flattened);
        EXPECT_LE(duringOnePass, beforeOnePass - 2 * Plane) << "mode " << int(rule.mode);
    }
}

TEST(FlattenOntoBlank, CopiesBitmapsAndOpaquePngsUnchanged)
{
    for (const char *file : {"/bmpsuite/g/rgb24.bmp", "/bmpsuite/g/rgb32bf.bmp", "/pngsuite/basn2c08.png",
                             "/pngsuite/basi3p08.png"}) {
        const LoadedPicture picture = test::readPicture(std::string(TESSAROLL_TEST_DATA) + file);
        ASSERT_FALSE(picture.hasTransparency()) << file;
        const Raster original = picture.colour;
        EXPECT_TRUE(flattenOntoBlank(picture) == original) << file;
    }
}

} // namespace
} // namespace tessaroll
