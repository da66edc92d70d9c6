// The largest size each layout accepts converts end to end, and one step beyond is refused from the
// picture's header with the layout's text: no picture that passes the size test fails for its size
// later. The largest pictures hold 2^28 pixels.
#include "cli_support.h"

#include "cli/converter_layout_texts.h"
#include "texts/layout_texts.h"
#include "tileset/tileset_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tessaroll::clitest {
namespace {

using CliSizes = CliFixture;

// A layout's largest accepted size, and the set that is the last one of that size.
struct LargestSizeRow {
    SourceFormat format;
    int width, height;
    int sets;
    int smallWidth, smallHeight;   // a black picture of the same layout whose set 1 is the last set
};

const LargestSizeRow LargestSizes[] = {
    {sfRpgMakerXP, 96 * 21845, 128, 21845, 96, 128},
    {sfRpgMaker2k, 480, 256, 18, 0, 0},
    {sfSimRpgMaker, 384, 1024, 4, 0, 0},
    {sfOtherImage, 256, 1 << 20, 5461, 256, 192},
    {sfRpgMakerVX, 512, 384, 32, 0, 0},
    {sfRpgMakerVX, 64 * 21845, 96, 21845, 64, 96},
    {sfRpgMakerMV, 768, 576, 32, 0, 0},
    {sfRpgMakerMV, 96 * 19418, 144, 19418, 96, 144},
};

std::string sizeText(const LargestSizeRow &c)
{
    return std::to_string(c.width) + "x" + std::to_string(c.height);
}

// Each layout and size its own test, so that the large pictures convert beside the other tests.
class LargestAcceptedSize : public CliFixture, public ::testing::WithParamInterface<LargestSizeRow> {};

TEST_P(LargestAcceptedSize, ConvertsAsTheLibraryDoes)
{
    const LargestSizeRow &c = GetParam();
#ifdef TESSAROLL_SANITIZE
    if (std::int64_t{c.width} * c.height > 1 << 24)
        GTEST_SKIP() << "pictures of 2^27 pixels and more take minutes under the sanitizers";
#endif
    const std::string size = sizeText(c);
    const std::string name(formatInfo(c.format).name);
    const fs::path out = folder("out");
    const fs::path input = path(name + "-" + size + ".png");
    writeBlackPng(input, std::uint32_t(c.width), std::uint32_t(c.height));
    const fs::path target = out / (name + "-" + size + ".tst");
    const Outcome outcome = run({"convert", "--format", name, "--set", std::to_string(c.sets), "-o",
                                 target.string(), input.string()});
    EXPECT_EQ(outcome.signal, 0);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // The last set of black art is the tileset of a small black picture's set of the same place.
    fs::path small = input;
    int set = c.sets - 1;
    if (c.smallWidth > 0) {
        small = path(name + "-small.png");
        writeBlackPng(small, std::uint32_t(c.smallWidth), std::uint32_t(c.smallHeight));
        set = 0;
    }
    EXPECT_EQ(fileBytes(target), libraryTileset(small, c.format, set));
}

INSTANTIATE_TEST_SUITE_P(CliSizes, LargestAcceptedSize, ::testing::ValuesIn(LargestSizes),
                         [](const ::testing::TestParamInfo<LargestSizeRow> &info) {
                             return std::string(formatInfo(info.param.format).name) + "_" + sizeText(info.param);
                         });

// The tallest XP tileset or A5 sheet gives the most whole rows of tiles a tileset holds, 32760, and
// is read back whole.
TEST_F(CliSizes, TheTallestTileSheetGivesItsTilesetWhole)
{
    const fs::path input = path("tall.png");
    writeBlackPng(input, 256, 131040);
    const Outcome outcome = run({"tiles", "--quiet", input.string()});
    EXPECT_EQ(outcome.signal, 0);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const fs::path tileset = path("tiles_tall.tst");
    EXPECT_EQ(fs::file_size(tileset), std::uintmax_t(tilesetFileSize(32760)));
    const Outcome inspected = run({"inspect", tileset.string()});
    EXPECT_EQ(inspected.status, 0) << inspected.err;
    EXPECT_EQ(inspected.out, tileset.string() + ": a tk3 tileset of 32760 tiles; blank records (numbered from 1): none\n");
}

TEST_F(CliSizes, OneStepBeyondIsRefusedFromTheHeaderWithTheLayoutsText)
{
    struct Case {
        SourceFormat format;
        int width, height;
        std::string largest;   // what the message says of the largest size
    };
    const Case cases[] = {
        {sfRpgMakerXP, 96 * 21846, 128, "up to 2097120 wide"},
        {sfOtherImage, 256, (1 << 20) + 1, "up to 1048576 high"},
        {sfRpgMakerVX, 64 * 21846, 96, "up to 1398080 wide"},
        {sfRpgMakerVX, 64 * 43690, 96, "up to 1398080 wide"},
        {sfRpgMakerMV, 96 * 19419, 144, "up to 1864128 wide"},
        {sfRpgMakerMV, 96 * 43690, 144, "up to 1864128 wide"},
    };
    for (const Case &c : cases) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const LayoutTexts &texts = textsOf(c.format);
        SCOPED_TRACE(std::string(texts.label) + " " + size);
        const fs::path input = path("beyond-" + size + ".png");
        writeHeaderOnlyPng(input, std::uint32_t(c.width), std::uint32_t(c.height));
        const std::string expected = input.string() + ": a " + size + " picture does not fit " + std::string(texts.label)
                                     + ", which takes " + std::string(cli::converterTextsOf(c.format).sizeDescription)
                                     + ", " + c.largest + "\n";
        // Chosen, or found by its shape: the same refusal, by status 1, so nothing was decoded.
        for (const std::string &format : {std::string(formatInfo(c.format).name), std::string("auto")}) {
            const Outcome outcome = run({"convert", "--format", format, "--output-dir", folder("out").string(),
                                         input.string()});
            EXPECT_EQ(outcome.status, 1) << format;
            EXPECT_EQ(outcome.err, expected) << format;
        }
    }
}

} // namespace
} // namespace tessaroll::clitest
