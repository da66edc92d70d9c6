#include "app/window_layout_texts.h"
#include "convert/intake.h"
#include "texts/layout_texts.h"

#include "support/pictures.h"
#include "support/texts.h"

#include <gtest/gtest.h>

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

// The format list's items and the instruction each shows, in the order of the list.
TEST(SourceFormats, RowsHoldTheListsLabelsAndInstructions)
{
    struct Row {
        const char *label;
        const char *instruction;
        SetKind kind;
    };
    const Row rows[] = {
        {"RPG Maker XP", XpInstruction, SetKind::Autotile},
        {"RPG Maker 2k/2k3", ChipsetInstruction, SetKind::Autotile},
        {"Sim RPG Maker", SimInstruction, SetKind::Block},
        {"Other / Image", StackInstruction, SetKind::Block},
        {"RPG Maker VX/Ace", VxInstruction, SetKind::Autotile},
        {"RPG Maker MV/MZ", MvInstruction, SetKind::Autotile},
    };
    ASSERT_EQ(std::size(rows), SourceFormats.size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(LayoutTextRows[i].label, rows[i].label);
        EXPECT_EQ(WindowLayoutTextRows[i].instruction, rows[i].instruction);
        EXPECT_EQ(SourceFormats[i].kind, rows[i].kind) << rows[i].label;
    }
}

TEST(SourceFormats, CliNamesNameTheirRows)
{
    const std::pair<const char *, SourceFormat> names[] = {
        {"xp", sfRpgMakerXP}, {"2k", sfRpgMaker2k}, {"sim", sfSimRpgMaker}, {"other", sfOtherImage},
        {"vx", sfRpgMakerVX}, {"mv", sfRpgMakerMV}};
    for (const auto &[name, format] : names) {
        EXPECT_EQ(formatNamed(name), format) << name;
        EXPECT_EQ(formatInfo(format).name, name);
    }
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
