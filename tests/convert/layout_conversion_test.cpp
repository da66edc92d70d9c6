/*
 * Checks which picture sizes the source formats accept, what the format table says about them, and
 * how an accepted picture is rearranged into one strip of sets placed side by side. The conversion
 * tests build a source picture, convert it and compare areas of the strip with the source areas
 * they have to come from. Others repaint part of the source and compare the strips from before and
 * after, which shows the parts that are read and the parts that are not. Coordinates are worked
 * out in the tests themselves, so a change of layout has to be made here as well.
 */
#include "convert/layout_conversion.h"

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

// One size offered to one format, with the verdict, the number of sets and the text that testSize
// has to return for it.
struct SizeCase {
    SourceFormat format;
    int width, height;
    bool accepted;
    // Compared for accepted sizes only; the 0 in the rejected rows is a filler that no check
    // reads.
    int setCount;
    const char *text;
};

// The rows sit on both sides of each limit. Widths 0 and -96 divide evenly by 96, so a remainder
// check alone would let them through. 2147483616 is 96 * 22369621, the largest multiple of 96 that
// fits in an int. For sfOtherImage the height is divided by 192 and rounded down: 383 gives 1 set,
// 384 gives 2.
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
    {sfRpgMakerXP, 2147483616, 128, true, 22369621, SeveralFrames},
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
    {sfOtherImage, 256, INT_MAX, true, INT_MAX / 192, Stacked},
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
        EXPECT_EQ(result.text, c.text);
    }
}

// The converter's --format auto and the window's file argument rely on at most one format accepting
// any size: every size up to well past the largest fixed one is tried against every pair of formats.
TEST(SizeTest, NoTwoFormatsAcceptTheSameSize)
{
    // Counts the accepted sizes over the whole search; without the check after the loops, the test
    // would also pass if no format accepted anything.
    int accepted = 0;
    for (int width = 0; width <= 1100; ++width) {
        for (int height = 0; height <= 1100; ++height) {
            int formats = 0;
            // A set count above 0 stands for acceptance, so formats ends up as the number of
            // formats that take this size.
            for (const SourceFormatInfo &info : SourceFormats)
                formats += acceptedSetCount(info.format, width, height) > 0 ? 1 : 0;
            ASSERT_LE(formats, 1) << width << " x " << height;
            accepted += formats;
            const std::optional<SourceFormat> found = formatAccepting(width, height);
            // The search has to find a format exactly when one accepts the size, and testSize has
            // to agree with the format found.
            ASSERT_EQ(found.has_value(), formats == 1) << width << " x " << height;
            if (found) {
                ASSERT_TRUE(testSize(*found, width, height).accepted) << width << " x " << height;
            }
        }
    }
    EXPECT_GT(accepted, 0);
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
    // Has to stop the test on a mismatch, because the loop below indexes both tables with the same
    // i. A format added to SourceFormats needs a row here too.
    ASSERT_EQ(std::size(rows), SourceFormats.size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(SourceFormats[i].label, rows[i].label);
        EXPECT_EQ(SourceFormats[i].instruction, rows[i].instruction);
        EXPECT_EQ(SourceFormats[i].kind, rows[i].kind) << rows[i].label;
    }
}

TEST(SourceFormats, CliNamesNameTheirRows)
{
    const std::pair<const char *, SourceFormat> names[] = {
        {"xp", sfRpgMakerXP}, {"2k", sfRpgMaker2k}, {"sim", sfSimRpgMaker}, {"other", sfOtherImage},
        {"vx", sfRpgMakerVX}, {"mv", sfRpgMakerMV}};
    // The lookup is tried in both directions: from name to format, and from format back to the
    // same name.
    for (const auto &[name, format] : names) {
        EXPECT_EQ(formatNamed(name), format) << name;
        EXPECT_EQ(formatInfo(format).cliName, name);
    }
    // "auto" is not the name of a format, so a caller has to handle it before the lookup. Names
    // are matched by case: "xp" is found, "XP" is not.
    EXPECT_EQ(formatNamed("auto"), std::nullopt);
    EXPECT_EQ(formatNamed("XP"), std::nullopt);
}

// 192 x 128 is two sets of 96 x 128 that already lie side by side, so conversion must return the
// picture unchanged.
TEST(RpgMakerXP, PictureIsItsOwnStrip)
{
    const Raster picture = uniquePicture(192, 128);
    const Raster strip = buildSetStrip(sfRpgMakerXP, picture);
    EXPECT_EQ(strip, picture);
}

// Chipset sources of a composed set, as the cell table states them: the piece that supplies each
// 8 x 8 quarter of a half-size cell, or none (white).
enum Piece { Outer, VSide, HSide, Inner, Fill, None };

// Describes one cell of a composed set. A set is 3 cells wide and 4 high, and col and row count
// cells of 32 x 32 strip pixels, or 16 x 16 before enlarging.
struct CellContent {
    int col, row;
    Piece quarter[4];   // top-left, top-right, bottom-left, bottom-right
};

// All twelve cells are listed, so the test covers the full 96 x 128 area of a set, including the
// cell at (1, 0) that has to be white.
const CellContent ComposedCells[] = {
    {0, 0, {Outer, Outer, Outer, Outer}},
    {1, 0, {None, None, None, None}},
    {2, 0, {Inner, Inner, Inner, Inner}},
    {0, 1, {Outer, HSide, VSide, Fill}},
    {1, 1, {HSide, HSide, Fill, Fill}},
    {2, 1, {HSide, Outer, Fill, VSide}},
    {0, 2, {VSide, Fill, VSide, Fill}},
    {1, 2, {Fill, Fill, Fill, Fill}},
    {2, 2, {Fill, VSide, Fill, VSide}},
    {0, 3, {VSide, Fill, Outer, HSide}},
    {1, 3, {Fill, Fill, HSide, HSide}},
    {2, 3, {Fill, VSide, HSide, Outer}},
};

// The chipset pixel that half-size pixel (px, py) of a cell of composed set i shows.
std::optional<std::pair<int, int>> composedSource(int i, const CellContent &cell, int px, int py)
{
    // px and py run from 0 to 15, and the index follows the order of the quarter field. Pixel (10,
    // 3) gives 0 * 2 + 1 = 1, the top-right quarter; for cell (0, 1) that is HSide, so the source
    // is (16 * i + 10, 35). The offset within the piece is kept, not restarted for the quarter.
    const Piece piece = cell.quarter[(py / 8) * 2 + px / 8];
    switch (piece) {
    case Outer: return std::pair{16 * i + px, 0 + py};
    case VSide: return std::pair{16 * i + px, 16 + py};
    case HSide: return std::pair{16 * i + px, 32 + py};
    case Inner: return std::pair{16 * i + px, 48 + py};
    // Only three fill pieces exist for six sets, hence the remainder: sets 1 and 4 both read the
    // piece at x = 16.
    case Fill: return std::pair{16 * (i % 3) + px, 64 + py};
    case None: break;
    }
    return std::nullopt;
}

TEST(RpgMaker2k, ComposedSetsFollowTheCellTable)
{
    const Raster chipset = uniquePicture(480, 256);
    // Goes through buildSetStrip, so the choice of converter by format is covered as well; the
    // other chipset tests call convertRpgMaker2k directly.
    const Raster strip = buildSetStrip(sfRpgMaker2k, chipset);
    ASSERT_EQ(strip.width(), 1728);
    ASSERT_EQ(strip.height(), 128);
    for (int i = 0; i < 6; ++i) {
        for (const CellContent &cell : ComposedCells) {
            SCOPED_TRACE("set " + std::to_string(i) + " cell (" + std::to_string(cell.col) + ", "
                         + std::to_string(cell.row) + ")");
            // Wrong pixels are counted and checked once per cell, so a broken cell reports one
            // failure instead of up to 1024.
            int wrong = 0;
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    // The strip is twice the size of the chipset, so halving x and y maps each 2 x
                    // 2 group of strip pixels to one source pixel.
                    const auto source = composedSource(i, cell, x / 2, y / 2);
                    const Rgb expected = source ? chipset.pixel(source->first, source->second) : White;
                    wrong += !(strip.pixel(96 * i + 32 * cell.col + x, 32 * cell.row + y) == expected);
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(RpgMaker2k, CopiedSetsAreTheChipsetBlocksEnlarged)
{
    const Raster chipset = uniquePicture(480, 256);
    const Raster strip = convertRpgMaker2k(chipset);
    // Upper blocks first (rows 0 and 64, columns 96 and 144), then the lower blocks row by row.
    int set = 6;
    // The order of this list is the order of the sets in the strip. Four upper and eight lower
    // blocks follow the six composed sets and fill 6 to 17; set 10, for example, comes from (0,
    // 128).
    std::vector<std::pair<int, int>> origins;
    for (int y : {0, 64})
        for (int x : {96, 144})
            origins.emplace_back(x, y);
    for (int y : {128, 192})
        for (int x : {0, 48, 96, 144})
            origins.emplace_back(x, y);
    for (auto [bx, by] : origins) {
        SCOPED_TRACE("set " + std::to_string(set));
        int wrong = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 96; ++x)
                wrong += !(strip.pixel(96 * set + x, y) == chipset.pixel(bx + x / 2, by + y / 2));
        EXPECT_EQ(wrong, 0);
        ++set;
    }
}

TEST(RpgMaker2k, UnreadRegionsDoNotMatter)
{
    const Raster chipset = uniquePicture(480, 256);
    Raster changed = chipset;
    const Rgb red{255, 0, 0};
    // The three areas are what the two tests above leave unread: all columns from 192 on, the
    // space right of the fill pieces, and the space below them. An area that overlapped a piece in
    // use would make the comparison fail.
    paint(changed, 192, 0, 288, 256, red);
    paint(changed, 48, 64, 48, 64, red);
    paint(changed, 0, 80, 48, 48, red);
    EXPECT_EQ(convertRpgMaker2k(changed), convertRpgMaker2k(chipset));
}

TEST(RpgMaker2k, FillPieceReachesItsTwoSetsOnly)
{
    const Raster chipset = uniquePicture(480, 256);
    const Raster before = convertRpgMaker2k(chipset);
    for (int j = 0; j < 3; ++j) {
        Raster changed = chipset;
        paint(changed, 16 * j, 64, 16, 16, Rgb{7, 7, 7});
        const Raster after = convertRpgMaker2k(changed);
        for (int s = 0; s < 18; ++s) {
            const bool same = sameArea(before, 96 * s, 0, after, 96 * s, 0, 96, 128);
            // Fill piece j belongs to sets j and j + 3, so those two have to change and the other
            // sixteen have to stay as they were.
            EXPECT_EQ(same, s != j && s != j + 3) << "fill piece " << j << ", set " << s;
        }
    }
}

TEST(RpgMaker2k, TransparentAreasStayBlankDoubled)
{
    Raster chipset = uniquePicture(480, 256);
    paint(chipset, 96, 0, 48, 64, BlankColour);
    const Raster strip = convertRpgMaker2k(chipset);
    // The block painted at (96, 0) is the first copied one, set 6, which starts at 96 * 6 = 576 in
    // the strip. BlankColour has to arrive there exactly, not blended or replaced by white.
    EXPECT_TRUE(allOf(strip, 576, 0, 96, 128, BlankColour));
}

TEST(SimRpgMaker, CellsComeFromTheSectionGridAndTheTopRow)
{
    const Raster picture = uniquePicture(384, 1024);
    const Raster strip = buildSetStrip(sfSimRpgMaker, picture);
    ASSERT_EQ(strip.width(), 1024);
    ASSERT_EQ(strip.height(), 192);
    // Top-left corner of cell n of a set in the strip, with eight cells to a row. Cell 46 of set 2
    // is at (512 + 192, 160) = (704, 160).
    auto cell = [](int set, int n) { return std::pair{256 * set + 32 * (n % 8), 32 * (n / 8)}; };

    // Three cells with source positions written out as numbers, which keeps a check that does not
    // depend on the formulas in the loops below. Cell 45 is column 3 of row 7 in its section, so
    // for set 3 it lies at (192 + 96, 768 + 224).
    auto [c46x, c46y] = cell(2, 46);
    EXPECT_TRUE(sameArea(strip, c46x, c46y, picture, 64, 0, 32, 32));
    auto [c0x, c0y] = cell(2, 0);
    EXPECT_TRUE(sameArea(strip, c0x, c0y, picture, 192, 512, 32, 32));
    auto [c45x, c45y] = cell(3, 45);
    EXPECT_TRUE(sameArea(strip, c45x, c45y, picture, 288, 992, 32, 32));

    for (int m = 0; m < 4; ++m) {
        // Walk the grid row by row and stop after the fourth tile of the last row.
        int n = 0;
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 6 && !(row == 7 && col >= 4); ++col, ++n) {
                auto [x, y] = cell(m, n);
                EXPECT_TRUE(sameArea(strip, x, y, picture, 192 + 32 * col, 256 * m + 32 * row, 32, 32))
                    << "set " << m << " cell " << n;
            }
        }
        // Seven rows of six tiles and four of the last row make 46, so the grid fills cells 0 to
        // 45 and the next cell is free for the base tile.
        EXPECT_EQ(n, 46);
        auto [bx, by] = cell(m, 46);
        EXPECT_TRUE(sameArea(strip, bx, by, picture, 32 * m, 0, 32, 32)) << "base tile of set " << m;
        // The last cell has no source tile and has to be white.
        auto [wx, wy] = cell(m, 47);
        EXPECT_TRUE(allOf(strip, wx, wy, 32, 32, White)) << "cell 47 of set " << m;
    }
}

TEST(SimRpgMaker, UnreadTilesDoNotMatter)
{
    const Raster picture = uniquePicture(384, 1024);
    Raster changed = picture;
    const Rgb red{255, 0, 0};
    for (int m = 0; m < 4; ++m) {
        // The last two tiles of each section's bottom row, which the walk over the grid stops
        // short of.
        paint(changed, 320, 256 * m + 224, 64, 32, red);
        // The columns left of the grid. In the first section the painting starts 32 pixels lower,
        // because the base tiles of all four sets lie in that top row.
        paint(changed, 0, 256 * m + (m == 0 ? 32 : 0), 192, m == 0 ? 224 : 256, red);
    }
    // The four base tiles take up x from 0 to 127; the rest of the top row up to the grid is not
    // read.
    paint(changed, 128, 0, 64, 32, red);
    EXPECT_EQ(convertSimRpgMaker(changed), convertSimRpgMaker(picture));
}

TEST(Vertical8x6, BlocksSideBySideWithWhiteLastCell)
{
    struct Case {
        int height;
        int sets;
    };
    // Height 383 is one row short of a second block, so the 191 rows left over must not widen the
    // strip.
    for (const Case c : {Case{192, 1}, Case{383, 1}, Case{384, 2}, Case{960, 5}}) {
        SCOPED_TRACE("height " + std::to_string(c.height));
        Raster picture = uniquePicture(256, c.height);
        // Cell 47 of the first block holds BlankColour: it still comes out white.
        paint(picture, 224, 160, 32, 32, BlankColour);
        const Raster strip = buildSetStrip(sfOtherImage, picture);
        ASSERT_EQ(strip.width(), 256 * c.sets);
        ASSERT_EQ(strip.height(), 192);
        for (int k = 0; k < c.sets; ++k) {
            // Stops before cell 47, which is checked separately because it is not copied from the
            // picture.
            for (int n = 0; n < 47; ++n) {
                const int x = 32 * (n % 8), y = 32 * (n / 8);
                EXPECT_TRUE(sameArea(strip, 256 * k + x, y, picture, x, 192 * k + y, 32, 32))
                    << "set " << k << " cell " << n;
            }
            // In the blocks after the first, this cell still holds ordinary picture pixels, so
            // white here shows that the source cell is ignored whatever it contains.
            EXPECT_TRUE(allOf(strip, 256 * k + 224, 160, 32, 32, White)) << "cell 47 of set " << k;
        }
    }
}

} // namespace
