/*
 * Checks how VX and MV autotile pictures become a strip of 96 x 128 sets, first by size, then by
 * where the pixels land. The test pictures give each position its own colour, so equal areas show
 * which part of the source was copied. Single pieces are placed, expanded into their 47 variants
 * and compared with shape tables read from JSON; the set layout is also compared with a fixed
 * quarter table. The strip tests build on that and check the order and source position of the
 * sets. The MV test reduces its sheet first and then takes the same route as a VX sheet.
 */
#include "app/window_layout_texts.h"
#include "convert/intake.h"
#include "convert/mv_reduction.h"
#include "convert/vx_autotiles.h"
#include "tileset/autotile_expansion.h"

#include "support/pictures.h"
#include "support/texts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <climits>
#include <string>
#include <vector>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

struct SetCountCase {
    // The format belongs to the case because the same size can be good in one format and refused
    // in the other: 512 x 384 gives 32 sets for VX and 0 for MV.
    SourceFormat format;
    int width, height;
    // Number of sets the size must give; 0 means the picture is refused.
    int expected;
};

// A 512 x 384 VX sheet counts as 8 columns of 64 by 4 rows of 96, so 32 sets. MV sizes are one and
// a half times as large: 768 x 576 also gives 32. Most refused sizes sit one pixel off a good one
// or are a wrong multiple of it. INT_MAX / 64 * 64 is still a multiple of 64, but its 33554431
// sets at 96 pixels each would make a strip wider than an int can hold.
const SetCountCase SetCountCases[] = {
    {sfRpgMakerVX, 512, 384, 32},
    {sfRpgMakerVX, 64, 96, 1},
    {sfRpgMakerVX, 192, 96, 3},
    {sfRpgMakerVX, 512, 96, 8},
    {sfRpgMakerVX, 512, 383, 0},
    {sfRpgMakerVX, 511, 384, 0},
    {sfRpgMakerVX, 1024, 384, 0},
    {sfRpgMakerVX, 512, 768, 0},
    {sfRpgMakerVX, 65, 96, 0},
    {sfRpgMakerVX, 64, 97, 0},
    {sfRpgMakerVX, 64, 192, 0},
    {sfRpgMakerVX, 0, 96, 0},
    {sfRpgMakerVX, -64, 96, 0},
    {sfRpgMakerVX, INT_MAX / 64 * 64, 96, 0},   // its strip could not be made
    {sfRpgMakerVX, 768, 576, 0},
    {sfRpgMakerVX, 512, 256, 32},
    {sfRpgMakerVX, 512, 480, 48},
    {sfRpgMakerVX, 512, 255, 0},
    {sfRpgMakerVX, 512, 257, 0},
    {sfRpgMakerVX, 512, 479, 0},
    {sfRpgMakerVX, 512, 481, 0},
    {sfRpgMakerVX, 511, 256, 0},
    {sfRpgMakerVX, 768, 384, 0},
    {sfRpgMakerVX, 768, 720, 0},
    {sfRpgMakerMV, 768, 576, 32},
    {sfRpgMakerMV, 768, 384, 32},
    {sfRpgMakerMV, 768, 720, 48},
    {sfRpgMakerMV, 768, 383, 0},
    {sfRpgMakerMV, 768, 385, 0},
    {sfRpgMakerMV, 768, 719, 0},
    {sfRpgMakerMV, 767, 720, 0},
    {sfRpgMakerMV, 512, 256, 0},
    {sfRpgMakerMV, 512, 480, 0},
    {sfRpgMakerMV, 96, 144, 1},
    {sfRpgMakerMV, 288, 144, 3},
    {sfRpgMakerMV, 768, 144, 8},
    {sfRpgMakerMV, 768, 577, 0},
    {sfRpgMakerMV, 768, 575, 0},
    {sfRpgMakerMV, 767, 576, 0},
    {sfRpgMakerMV, 1536, 576, 0},
    {sfRpgMakerMV, 97, 144, 0},
    {sfRpgMakerMV, 144, 144, 0},
    {sfRpgMakerMV, 96, 145, 0},
    {sfRpgMakerMV, 96, 96, 0},
    {sfRpgMakerMV, 0, 144, 0},
    {sfRpgMakerMV, -96, 144, 0},
    {sfRpgMakerMV, INT_MAX / 96 * 96, 144, 0},
    {sfRpgMakerMV, INT_MAX, 144, 0},
    {sfRpgMakerMV, 512, 384, 0},
    {sfRpgMakerMV, 64, 96, 0},
};

TEST(VxMvSizes, SheetsAndStripsAreAcceptedAndNearMissesRefused)
{
    for (const SetCountCase &c : SetCountCases) {
        SCOPED_TRACE(std::string(formatInfo(c.format).name) + " " + std::to_string(c.width) + " x "
                     + std::to_string(c.height));
        // The count, the accepted flag and the text shown must agree for one size, so all three
        // are checked against the same expected number.
        EXPECT_EQ(acceptedSetCount(c.format, c.width, c.height), c.expected);
        const SizeTest test = testSize(c.format, c.width, c.height);
        EXPECT_EQ(test.accepted, c.expected > 0);
        EXPECT_EQ(sizeTestText(c.format, test), c.expected == 0 ? texts::Rejected : c.expected == 1 ? texts::OneFrame : texts::SeveralSets);
    }
}

// An autotile quarter [column, row] in 16-pixel units.
struct QuarterRef {
    int col, row;
};
using Shape = std::array<QuarterRef, 4>;   // top-left, top-right, bottom-left, bottom-right

// Reads the shapes in file order, since callers index them by shape number. A file that can't be
// opened, unreadable JSON or a shape without exactly four corners gives an empty list, which the
// caller's size check turns into a failure. A coordinate that is not a number becomes -1 and is
// caught by the caller's range check.
std::vector<Shape> floorShapes()
{
    QFile file(TESSAROLL_TEST_DATA "/floor-autotile-shapes.json");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<Shape> shapes;
    for (const QJsonValue &shapeValue : QJsonDocument::fromJson(file.readAll()).object()["shapes"].toArray()) {
        const QJsonArray corners = shapeValue.toArray();
        if (corners.size() != 4)
            return {};
        Shape shape{};
        for (int k = 0; k < 4; ++k)
            shape[k] = {corners[k].toArray()[0].toInt(-1), corners[k].toArray()[1].toInt(-1)};
        shapes.push_back(shape);
    }
    return shapes;
}

std::string quarterName(int n, int corner)
{
    return "variant " + std::to_string(n) + " corner " + std::to_string(corner);
}

// With the arrangement right, the expansion of a converted VX autotile draws the editors' own floor
// shapes: their shape n + 1 is variant n, shape 0 variant 46, and shape 47 the icon.
TEST(VxArrangement, VariantsAreTheEditorsFloorShapes)
{
    const std::vector<Shape> shapes = floorShapes();
    // Must stop the test here: the loops below index up to shapes[47].
    ASSERT_EQ(shapes.size(), 48u);
    const Raster autotile = uniquePicture(VxAutotileWidth, VxAutotileHeight);
    const Raster set = convertVx(autotile);
    ASSERT_EQ(set.width(), 96);
    ASSERT_EQ(set.height(), 128);
    // Room for 9 x 6 tiles of 32 pixels; the variants read below fill eight columns, with the last
    // seven in the sixth row.
    Raster sheet(288, 192);
    expandAutotile(set, 0, sheet);

    for (int n = 0; n < 47; ++n) {
        const Shape &shape = shapes[n < 46 ? n + 1 : 0];
        for (int corner = 0; corner < 4; ++corner) {
            SCOPED_TRACE(quarterName(n, corner));
            const QuarterRef q = shape[corner];
            // Keeps a bad table entry from being read as a position outside the autotile's 4 x 6
            // quarters.
            ASSERT_TRUE(q.col >= 0 && q.col < 4 && q.row >= 0 && q.row < 6);
            // Variants run eight to a row, and each corner is a 16-pixel quarter of its tile.
            // Variant 10, corner 3 is read at x = 32 * 2 + 16 = 80, y = 32 * 1 + 16 = 48.
            EXPECT_TRUE(sameArea(sheet, 32 * (n % 8) + 16 * (corner % 2), 32 * (n / 8) + 16 * (corner / 2),
                                 autotile, 16 * q.col, 16 * q.row, 16, 16));
        }
    }
    for (int corner = 0; corner < 4; ++corner) {
        SCOPED_TRACE("icon corner " + std::to_string(corner));
        // The icon is compared in the set itself, at its top-left tile, because it is not one of
        // the 47 expanded variants.
        const QuarterRef q = shapes[47][corner];
        EXPECT_TRUE(sameArea(set, 16 * (corner % 2), 16 * (corner / 2), autotile, 16 * q.col, 16 * q.row, 16, 16));
    }
}

// The editors' wall and waterfall shapes, and the shape each of our variants shows.
struct PieceShapes {
    std::vector<Shape> shapes;
    // Entry n is the index into shapes that variant n shows. Several variants share a shape, as
    // there are 47 variants but at most 16 shapes.
    std::vector<int> ofVariant;
};

// Both tables come from one file, and the two keys choose the wall or the waterfall pair. On
// failure both lists come back empty, so the caller must check their sizes before indexing.
PieceShapes pieceShapes(const char *shapesKey, const char *variantKey)
{
    QFile file(TESSAROLL_TEST_DATA "/wall-and-waterfall-shapes.json");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject data = QJsonDocument::fromJson(file.readAll()).object();
    PieceShapes found;
    for (const QJsonValue &shapeValue : data[shapesKey].toArray()) {
        const QJsonArray corners = shapeValue.toArray();
        if (corners.size() != 4)
            return {};
        Shape shape{};
        for (int k = 0; k < 4; ++k)
            shape[k] = {corners[k].toArray()[0].toInt(-1), corners[k].toArray()[1].toInt(-1)};
        found.shapes.push_back(shape);
    }
    for (const QJsonValue &value : data[variantKey].toArray())
        found.ofVariant.push_back(value.toInt(-1));
    return found;
}

// Walls (2 x 2 tiles) and waterfall frames (2 x 1 tiles), placed from a piece whose every pixel names
// its position: every quarter of every variant is the piece quarter of the editors' shape for that
// variant. The icon is the piece's top-left tile, the inner-corner tile the plain tile, and (32, 0)
// stays white.
TEST(VxArrangement, WallAndWaterfallVariantsAreTheEditorsShapes)
{
    struct Case {
        const char *piece;
        void (*place)(const Raster &, int, int, Raster &, int);
        // Height of the piece in pixels. It also bounds the quarter rows: 0 to 3 for a wall, 0 and
        // 1 for a waterfall frame.
        int height;
        const char *shapesKey;
        const char *variantKey;
        std::size_t shapeCount;
    };
    const Case cases[] = {
        {"wall", placeVxWall, 64, "wall_shapes", "wall_shape_of_variant", 16},
        {"waterfall frame", placeVxWaterfallFrame, 32, "waterfall_shapes", "waterfall_shape_of_variant", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.piece);
        const PieceShapes table = pieceShapes(c.shapesKey, c.variantKey);
        ASSERT_EQ(table.shapes.size(), c.shapeCount);
        ASSERT_EQ(table.ofVariant.size(), 47u);
        const Raster piece = uniquePicture(64, c.height);
        Raster set(96, 128);
        c.place(piece, 0, 0, set, 0);
        Raster sheet(288, 192);
        expandAutotile(set, 0, sheet);
        for (int n = 0; n < 47; ++n) {
            const int shape = table.ofVariant[std::size_t(n)];
            // Comes before the shape lookup, so a -1 or a too large number from the file fails
            // here and is never used as an index.
            ASSERT_TRUE(shape >= 0 && std::size_t(shape) < c.shapeCount);
            for (int corner = 0; corner < 4; ++corner) {
                SCOPED_TRACE(quarterName(n, corner) + " shape " + std::to_string(shape));
                const QuarterRef q = table.shapes[std::size_t(shape)][corner];
                ASSERT_TRUE(q.col >= 0 && q.col < 4 && q.row >= 0 && 16 * q.row < c.height);
                EXPECT_TRUE(sameArea(sheet, 32 * (n % 8) + 16 * (corner % 2), 32 * (n / 8) + 16 * (corner / 2),
                                     piece, 16 * q.col, 16 * q.row, 16, 16));
            }
        }
        EXPECT_TRUE(sameArea(set, 0, 0, piece, 0, 0, 32, 32));
        EXPECT_TRUE(allOf(set, 32, 0, 32, 32, White));
        EXPECT_TRUE(sameArea(set, 64, 0, set, 32, 64, 32, 32));
    }
}

// The negative column is the mark that expectSet looks for; the row is not read.
constexpr QuarterRef White16{-1, -1};

// Every quarter of the AutotileSet, row by row: the autotile quarter it shows, or white.
constexpr std::array<std::array<QuarterRef, 6>, 8> SetQuarters{{
    {{{0, 0}, {1, 0}, White16, White16, {2, 0}, {3, 0}}},
    {{{0, 1}, {1, 1}, White16, White16, {2, 1}, {3, 1}}},
    {{{0, 2}, {1, 2}, {2, 2}, {1, 2}, {2, 2}, {3, 2}}},
    {{{0, 3}, {1, 3}, {2, 3}, {1, 3}, {2, 3}, {3, 3}}},
    {{{0, 4}, {1, 4}, {2, 4}, {1, 4}, {2, 4}, {3, 4}}},
    {{{0, 3}, {1, 3}, {2, 3}, {1, 3}, {2, 3}, {3, 3}}},
    {{{0, 4}, {1, 4}, {2, 4}, {1, 4}, {2, 4}, {3, 4}}},
    {{{0, 5}, {1, 5}, {2, 5}, {1, 5}, {2, 5}, {3, 5}}},
}};

// Set k of a strip shows the autotile at (ax, ay) of the picture, quarter by quarter.
void expectSet(const Raster &strip, int k, const Raster &picture, int ax, int ay)
{
    // Eight rows of six 16-pixel quarters cover the whole 96 x 128 set. From the third row on, the
    // table takes autotile columns 0, 1, 2, 1, 2, 3 and rows 2, 3, 4, 3, 4, 5, so the middle
    // quarters appear twice.
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 6; ++c) {
            SCOPED_TRACE("set " + std::to_string(k) + " quarter (" + std::to_string(c) + ", " + std::to_string(r) + ")");
            const QuarterRef q = SetQuarters[r][c];
            // White has to be sorted out first, since -1 would otherwise give a source position 16
            // pixels before the autotile. For an ordinary quarter, take set 9 of a sheet with its
            // autotile at (64, 96): quarter c = 4, r = 0 is {2, 0}, so strip pixel (928, 0) must
            // match picture pixel (96, 96).
            if (q.col < 0)
                EXPECT_TRUE(allOf(strip, 96 * k + 16 * c, 16 * r, 16, 16, White));
            else
                EXPECT_TRUE(sameArea(strip, 96 * k + 16 * c, 16 * r, picture, ax + 16 * q.col, ay + 16 * q.row, 16, 16));
        }
    }
}

// Compares the set without expanding it, so a failure here points to the placing of quarters and
// not to the expansion.
TEST(VxArrangement, EveryQuarterOfTheSetComesFromItsAutotileQuarter)
{
    const Raster autotile = uniquePicture(VxAutotileWidth, VxAutotileHeight);
    expectSet(convertVx(autotile), 0, autotile, 0, 0);
}

TEST(VxStrip, SheetSetsAreNumberedRowByRow)
{
    const Raster sheet = uniquePicture(512, 384);
    // Without a sheet kind, a 512 x 384 picture is taken as 32 floor autotiles. Set index 9 then
    // comes from column 1, row 1, which is pixel (64, 96).
    const Raster strip = convertVx(sheet);
    ASSERT_EQ(strip.width(), 32 * 96);
    ASSERT_EQ(strip.height(), 128);
    for (int k = 0; k < 32; ++k)
        expectSet(strip, k, sheet, 64 * (k % 8), 96 * (k / 8));
}

TEST(VxStrip, AutotilesSideBySideGiveOneSetEach)
{
    for (int count : {1, 3}) {
        const Raster picture = uniquePicture(64 * count, 96, count);
        const Raster strip = convertVx(picture);
        ASSERT_EQ(strip.width(), 96 * count);
        ASSERT_EQ(strip.height(), 128);
        for (int k = 0; k < count; ++k)
            expectSet(strip, k, picture, 64 * k, 0);
    }
}

// Which piece set k of a sheet is, as the editors lay their sheets out (positions in tiles).
struct PieceAt {
    Piece piece;
    int x, y;
};

// Lists the pieces in the order their sets must have. Kinds 0 and 1 give three floor frames each,
// kinds 2 and 3 one each, and the twelve kinds from 4 on three each: 6 + 2 + 36 = 44.
std::vector<PieceAt> a1Pieces()
{
    std::vector<PieceAt> pieces;
    for (int kind = 0; kind < 16; ++kind) {
        const int tx = kind % 8, ty = kind / 8;
        // Top-left tile of the block a kind lies in: blocks are 8 tiles wide and 3 high. Kind 6
        // has tx = 6, ty = 0, so bx = 8, by = 3, and its floors start at x = 8, 10 and 12. Kinds 0
        // to 3 don't follow this pattern and have their positions written out below.
        const int bx = 8 * (tx / 4), by = 6 * ty + 3 * ((tx / 2) % 2);
        for (int f = 0; f < 3; ++f) {
            if (kind == 0)
                pieces.push_back({Piece::Floor, 2 * f, 0});
            else if (kind == 1)
                pieces.push_back({Piece::Floor, 2 * f, 3});
            else if (kind == 2 && f == 0)
                pieces.push_back({Piece::Floor, 6, 0});
            else if (kind == 3 && f == 0)
                pieces.push_back({Piece::Floor, 6, 3});
            else if (kind >= 4 && kind % 2 == 0)
                pieces.push_back({Piece::Floor, bx + 2 * f, by});
            else if (kind >= 4)
                pieces.push_back({Piece::WaterfallFrame, bx + 6, by + f});
        }
    }
    return pieces;
}

// Each entry gives a row of eight pieces and its top in tiles. The tops add up the heights before
// them, 3 for a floor and 2 for a wall: 0, 3, 5, 8, 10, 13 for A4, ending at 15 tiles or 480
// pixels.
std::vector<PieceAt> rowsOfPieces(const std::vector<std::pair<Piece, int>> &rows)
{
    std::vector<PieceAt> pieces;
    for (const auto &[piece, top] : rows)
        for (int c = 0; c < 8; ++c)
            pieces.push_back({piece, 2 * c, top});
    return pieces;
}

// Every set of each sheet is its piece, placed as its kind of piece is.
TEST(VxStrip, EachSheetGivesItsPiecesInTheEditorsOrder)
{
    struct Case {
        SheetKind sheet;
        int width, height;
        std::vector<PieceAt> pieces;
    };
    const Case cases[] = {
        {SheetKind::A1, 512, 384, a1Pieces()},
        {SheetKind::A2, 512, 384, rowsOfPieces({{Piece::Floor, 0}, {Piece::Floor, 3}, {Piece::Floor, 6}, {Piece::Floor, 9}})},
        {SheetKind::A3, 512, 256, rowsOfPieces({{Piece::Wall, 0}, {Piece::Wall, 2}, {Piece::Wall, 4}, {Piece::Wall, 6}})},
        {SheetKind::A4, 512, 480,
         rowsOfPieces({{Piece::Floor, 0}, {Piece::Wall, 3}, {Piece::Floor, 5}, {Piece::Wall, 8}, {Piece::Floor, 10},
                       {Piece::Wall, 13}})},
    };
    const std::pair<Piece, void (*)(const Raster &, int, int, Raster &, int)> placements[] = {
        {Piece::Floor, placeVxAutotile}, {Piece::Wall, placeVxWall}, {Piece::WaterfallFrame, placeVxWaterfallFrame}};
    for (const Case &c : cases) {
        SCOPED_TRACE("sheet A" + std::to_string(int(c.sheet)));
        const Raster sheet = uniquePicture(c.width, c.height);
        // The kind has to be passed because size alone can't tell the sheets apart: A1 and A2 are
        // both 512 x 384 but give 44 and 32 sets.
        const Raster strip = convertVx(sheet, c.sheet);
        ASSERT_EQ(strip.width(), 96 * int(c.pieces.size()));
        ASSERT_EQ(strip.height(), 128);
        for (std::size_t k = 0; k < c.pieces.size(); ++k) {
            const PieceAt &at = c.pieces[k];
            // The expected set is built with the same placing functions that the arrangement tests
            // check against the tables, so this test is about which piece goes where in the strip.
            Raster expected(96, 128);
            for (const auto &[piece, place] : placements)
                if (piece == at.piece)
                    place(sheet, 32 * at.x, 32 * at.y, expected, 0);
            EXPECT_TRUE(sameArea(strip, 96 * int(k), 0, expected, 0, 0, 96, 128)) << "set " << k + 1;
        }
    }
    // The width check above compares the strip with this same list, so the list's own length is
    // pinned separately.
    EXPECT_EQ(a1Pieces().size(), 44u);
}

// An MV A2 sheet whose 3 x 3 blocks are each one colour reduces to 2 x 2 blocks of those colours,
// and its sets follow from there as a VX sheet's do.
TEST(MvStrip, SheetSetsOneNineAndThirtyTwoArePlacedRight)
{
    LoadedPicture sheet;
    sheet.colour = Raster(768, 576);
    // Colours are numbered by block, so pixels 3 to 5 of a row share block 1. With one colour per
    // block the reduced picture can be stated exactly.
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 768; ++x)
            sheet.colour.setPixel(x, y, uniqueColour(x / 3, y / 3));
    ASSERT_EQ(acceptedSetCount(sfRpgMakerMV, sheet.width(), sheet.height()), 32);
    const LoadedPicture reduced = reduceMvPicture(sheet, MvScale::Smooth);
    // Only the colour part is passed on below, so transparency arising in the reduction would
    // otherwise go unnoticed.
    ASSERT_FALSE(reduced.hasTransparency());
    const Raster strip = convertVx(reduced.colour);
    ASSERT_EQ(strip.width(), 32 * 96);
    ASSERT_EQ(strip.height(), 128);

    // The expected reduction, made directly: block 1 now covers pixels 2 and 3, and 768 x 576
    // becomes 512 x 384 with the same block numbers.
    Raster vxSheet(512, 384);
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 512; ++x)
            vxSheet.setPixel(x, y, uniqueColour(x / 2, y / 2));
    // The first set, the first of the second row and the last. Set 32 has k = 31 and comes from
    // pixel (448, 288).
    for (int set : {1, 9, 32}) {
        const int k = set - 1;
        expectSet(strip, k, vxSheet, 64 * (k % 8), 96 * (k / 8));
    }
}

} // namespace
