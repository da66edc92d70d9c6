#include "app/window_layout_texts.h"
#include "convert/intake.h"
#include "texts/layout_texts.h"

#include "support/pictures.h"
#include "support/texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>
#include <string>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

using namespace tessaroll::test::texts;

struct PictureSize {
    int width, height;
};

struct SizeCase {
    SourceFormat format;
    int width, height;
    bool accepted;
    int setCount;
    const char *text;
};

const SizeCase SizeCases[] = {
    {sfRpgMakerXP, 96, 128, true, 1, OneFrame},
    {sfRpgMakerXP, 192, 128, true, 2, SeveralFrames},
    {sfRpgMakerXP, 384, 128, true, 4, SeveralFrames},
    {sfRpgMakerXP, 96, 129, false, 0, Rejected},
    {sfRpgMakerXP, 95, 128, false, 0, Rejected},
    {sfRpgMakerXP, 100, 128, false, 0, Rejected},
    {sfRpgMakerXP, 128, 96, false, 0, Rejected},
    {sfRpgMakerXP, 0, 128, false, 0, Rejected},
    {sfRpgMakerXP, -96, 128, false, 0, Rejected},
    // The largest strip that can be made (2^28 pixels), and one frame more.
    {sfRpgMakerXP, 96 * 21845, 128, true, 21845, SeveralFrames},
    {sfRpgMakerXP, 96 * 21846, 128, false, 0, Rejected},
    {sfRpgMakerXP, 2147483616, 128, false, 0, Rejected},
    {sfRpgMakerXP, INT_MAX, 128, false, 0, Rejected},
    {sfRpgMaker2k, 480, 256, true, 18, SeveralSets},
    {sfRpgMaker2k, 481, 256, false, 0, Rejected2k},
    {sfRpgMaker2k, 480, 255, false, 0, Rejected2k},
    {sfRpgMaker2k, 960, 512, false, 0, Rejected2k},
    {sfSimRpgMaker, 384, 1024, true, 4, SeveralSets},
    {sfSimRpgMaker, 1024, 384, false, 0, Rejected},
    {sfSimRpgMaker, 384, 1023, false, 0, Rejected},
    {sfSimRpgMaker, 768, 2048, false, 0, Rejected},
    {sfOtherImage, 256, 192, true, 1, Stacked},
    {sfOtherImage, 256, 383, true, 1, Stacked},
    {sfOtherImage, 256, 384, true, 2, Stacked},
    {sfOtherImage, 256, 191, false, 0, Rejected},
    {sfOtherImage, 257, 192, false, 0, Rejected},
    {sfOtherImage, 256, -192, false, 0, Rejected},
    {sfOtherImage, 256, 1 << 20, true, (1 << 20) / 192, Stacked},   // the largest picture that can be decoded
    {sfOtherImage, 256, (1 << 20) + 1, false, 0, Rejected},
    {sfOtherImage, 256, INT_MAX, false, 0, Rejected},
    {sfRpgMakerVX, 64 * 21845, 96, true, 21845, SeveralSets},          // the largest strip
    {sfRpgMakerVX, 64 * 21846, 96, false, 0, Rejected},
    {sfRpgMakerVX, 64 * 43690, 96, false, 0, Rejected},
    {sfRpgMakerMV, 96 * 19418, 144, true, 19418, SeveralSets},         // the largest picture
    {sfRpgMakerMV, 96 * 19419, 144, false, 0, Rejected},
};

TEST(SizeTest, AcceptsAndRejectsWithTheFormatsTexts)
{
    for (const SizeCase &c : SizeCases) {
        SCOPED_TRACE("format " + std::to_string(c.format) + ", " + std::to_string(c.width) + " x "
                     + std::to_string(c.height));
        const SizeTest result = testSize(c.format, c.width, c.height);
        EXPECT_EQ(result.accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(result.setCount, c.setCount);
        }
        EXPECT_EQ(sizeTestText(c.format, result), c.text);
    }
}

// The converter's --format auto and the window's file argument rely on at most one format accepting
// any size: every size up to well past the largest fixed one is tried against every pair of formats.
TEST(SizeTest, NoTwoFormatsAcceptTheSameSize)
{
    int accepted = 0;
    for (int width = 0; width <= 1100; ++width) {
        for (int height = 0; height <= 1100; ++height) {
            int formats = 0;
            for (const SourceFormatInfo &info : SourceFormats)
                formats += acceptedSetCount(info.format, width, height) > 0 ? 1 : 0;
            ASSERT_LE(formats, 1) << width << " x " << height;
            accepted += formats;
            const std::optional<SourceFormat> found = formatAccepting(width, height);
            ASSERT_EQ(found.has_value(), formats == 1) << width << " x " << height;
            if (found) {
                ASSERT_TRUE(testSize(*found, width, height).accepted) << width << " x " << height;
            }
        }
    }
    EXPECT_GT(accepted, 0);

    // Among them the sizes of every A sheet, each found as its own layout.
    const std::pair<PictureSize, SourceFormat> sheets[] = {
        {{512, 384}, sfRpgMakerVX}, {{512, 256}, sfRpgMakerVX}, {{512, 480}, sfRpgMakerVX},
        {{768, 576}, sfRpgMakerMV}, {{768, 384}, sfRpgMakerMV}, {{768, 720}, sfRpgMakerMV},
    };
    for (const auto &[size, format] : sheets)
        EXPECT_EQ(formatAccepting(size.width, size.height), format) << size.width << " x " << size.height;
}

// Each rule's largest accepted size is the last before the picture or its strip could not be made.
TEST(SizeTest, TheLargestAcceptedSizeOfEachRuleIsTheLastThatCanBeMade)
{
    struct Row {
        SourceFormat format;
        std::size_t rule;
        int largest;   // width, or height for a stack of block sets
    };
    const Row rows[] = {
        {sfRpgMakerXP, 0, 96 * 21845},   {sfRpgMaker2k, 0, 480},         {sfSimRpgMaker, 0, 384},
        {sfOtherImage, 0, 1 << 20},      {sfRpgMakerVX, 0, 512},         {sfRpgMakerVX, 4, 64 * 21845},
        {sfRpgMakerMV, 0, 768},          {sfRpgMakerMV, 4, 96 * 19418},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(formatInfo(row.format).name) + " rule " + std::to_string(row.rule));
        const SizeRule &rule = formatInfo(row.format).sizes[row.rule];
        EXPECT_EQ(largestAccepted(row.format, rule), row.largest);
        if (rule.shape == SizeRule::Exact)
            continue;
        const bool down = rule.shape == SizeRule::BlocksDown;
        const int step = down ? 1 : rule.width;
        const auto setsAt = [&](int side) {
            return down ? acceptedSetCount(row.format, rule.width, side) : acceptedSetCount(row.format, side, rule.height);
        };
        EXPECT_GT(setsAt(row.largest), 0);
        EXPECT_EQ(setsAt(row.largest + step), 0);
        EXPECT_EQ(formatShaped(down ? rule.width : row.largest + step, down ? row.largest + step : rule.height),
                  row.format);
        const std::int64_t strip = std::int64_t{setsAt(row.largest)} * setPitch(row.format) * setHeight(row.format);
        EXPECT_LE(strip, MaxRasterPixels);
    }
}

// What each row does: the sets of the smallest picture of each of its sizes are sets of its kind
// (autotile sets 96 x 128, block sets 256 x 192 of ready tiles), side by side in the strip; the
// window's list shows the row under a label no other row has, with an instruction to open a picture.
TEST(SourceFormats, EachRowsSetsAreOfItsKindAndItsTextsItsOwn)
{
    std::vector<std::string_view> labels;
    for (const SourceFormatInfo &info : SourceFormats) {
        SCOPED_TRACE(std::string(info.name));
        const bool autotile = info.kind == SetKind::Autotile;
        EXPECT_EQ(isAutotileFormat(info.format), autotile);
        EXPECT_EQ(setPitch(info.format), autotile ? 96 : 256);
        EXPECT_EQ(setHeight(info.format), autotile ? 128 : 192);
        for (const SizeRule &rule : info.sizes) {
            // MV/MZ art is reduced to two thirds before it is arranged.
            const int scale = info.reducedToTwoThirds ? 3 : 2;
            const Raster picture = uniquePicture(rule.width * 2 / scale, rule.height * 2 / scale);
            const Raster strip = buildSetStrip(info.format, picture, rule.sheet);
            const int sets = rule.setCount(rule.width, rule.height);
            EXPECT_EQ(strip.width(), sets * setPitch(info.format)) << rule.width << " x " << rule.height;
            EXPECT_EQ(strip.height(), setHeight(info.format)) << rule.width << " x " << rule.height;
        }
        const std::string_view label = textsOf(info.format).label;
        EXPECT_FALSE(label.empty());
        EXPECT_EQ(std::count(labels.begin(), labels.end(), label), 0) << label;
        labels.push_back(label);
        EXPECT_TRUE(windowTextsOf(info.format).instruction.starts_with("Click Open to select "));
    }
    EXPECT_EQ(textsOf(sfRpgMakerXP).label, "RPG Maker XP");
    EXPECT_EQ(windowTextsOf(sfRpgMakerXP).instruction, XpInstruction);
}

// --format takes each row's name, a lowercase word of its own; "auto" and other spellings are none.
TEST(SourceFormats, CliNamesNameTheirRows)
{
    for (const SourceFormatInfo &info : SourceFormats) {
        EXPECT_EQ(formatNamed(info.name), info.format) << info.name;
        EXPECT_FALSE(info.name.empty());
        EXPECT_TRUE(std::all_of(info.name.begin(), info.name.end(),
                                [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }))
            << info.name;
    }
    EXPECT_EQ(formatNamed("xp"), sfRpgMakerXP);
    EXPECT_EQ(formatNamed("mv"), sfRpgMakerMV);
    EXPECT_EQ(formatNamed("auto"), std::nullopt);
    EXPECT_EQ(formatNamed("XP"), std::nullopt);
}

TEST(RpgMakerXP, PictureIsItsOwnStrip)
{
    const Raster picture = uniquePicture(192, 128);
    const Raster strip = buildSetStrip(sfRpgMakerXP, picture);
    EXPECT_EQ(strip, picture);
}

} // namespace
