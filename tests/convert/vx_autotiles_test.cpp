#include "convert/intake.h"
#include "convert/layout_texts.h"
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
    SourceFormat format;
    int width, height;
    int expected;
};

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
    {sfRpgMakerMV, 768, 576, 32},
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
    ASSERT_EQ(shapes.size(), 48u);
    const Raster autotile = uniquePicture(VxAutotileWidth, VxAutotileHeight);
    const Raster set = convertVxAutotile(autotile);
    ASSERT_EQ(set.width(), 96);
    ASSERT_EQ(set.height(), 128);
    Raster sheet(288, 192);
    expandAutotile(set, 0, sheet);

    for (int n = 0; n < 47; ++n) {
        const Shape &shape = shapes[n < 46 ? n + 1 : 0];
        for (int corner = 0; corner < 4; ++corner) {
            SCOPED_TRACE(quarterName(n, corner));
            const QuarterRef q = shape[corner];
            ASSERT_TRUE(q.col >= 0 && q.col < 4 && q.row >= 0 && q.row < 6);
            EXPECT_TRUE(sameArea(sheet, 32 * (n % 8) + 16 * (corner % 2), 32 * (n / 8) + 16 * (corner / 2),
                                 autotile, 16 * q.col, 16 * q.row, 16, 16));
        }
    }
    for (int corner = 0; corner < 4; ++corner) {
        SCOPED_TRACE("icon corner " + std::to_string(corner));
        const QuarterRef q = shapes[47][corner];
        EXPECT_TRUE(sameArea(set, 16 * (corner % 2), 16 * (corner / 2), autotile, 16 * q.col, 16 * q.row, 16, 16));
    }
}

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
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 6; ++c) {
            SCOPED_TRACE("set " + std::to_string(k) + " quarter (" + std::to_string(c) + ", " + std::to_string(r) + ")");
            const QuarterRef q = SetQuarters[r][c];
            if (q.col < 0)
                EXPECT_TRUE(allOf(strip, 96 * k + 16 * c, 16 * r, 16, 16, White));
            else
                EXPECT_TRUE(sameArea(strip, 96 * k + 16 * c, 16 * r, picture, ax + 16 * q.col, ay + 16 * q.row, 16, 16));
        }
    }
}

TEST(VxArrangement, EveryQuarterOfTheSetComesFromItsAutotileQuarter)
{
    const Raster autotile = uniquePicture(VxAutotileWidth, VxAutotileHeight);
    expectSet(convertVxAutotile(autotile), 0, autotile, 0, 0);
}

TEST(VxStrip, SheetSetsAreNumberedRowByRow)
{
    const Raster sheet = uniquePicture(512, 384);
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

// An MV A2 sheet whose 3 x 3 blocks are each one colour reduces to 2 x 2 blocks of those colours,
// and its sets follow from there as a VX sheet's do.
TEST(MvStrip, SheetSetsOneNineAndThirtyTwoArePlacedRight)
{
    LoadedPicture sheet;
    sheet.colour = Raster(768, 576);
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 768; ++x)
            sheet.colour.setPixel(x, y, uniqueColour(x / 3, y / 3));
    ASSERT_EQ(acceptedSetCount(sfRpgMakerMV, sheet.width(), sheet.height()), 32);
    const LoadedPicture reduced = reduceMvPicture(sheet, MvScale::Smooth);
    ASSERT_FALSE(reduced.hasTransparency());
    const Raster strip = convertVx(reduced.colour);
    ASSERT_EQ(strip.width(), 32 * 96);
    ASSERT_EQ(strip.height(), 128);

    Raster vxSheet(512, 384);
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 512; ++x)
            vxSheet.setPixel(x, y, uniqueColour(x / 2, y / 2));
    for (int set : {1, 9, 32}) {
        const int k = set - 1;
        expectSet(strip, k, vxSheet, 64 * (k % 8), 96 * (k / 8));
    }
}

} // namespace
