#include "convert/autotile_shapes.h"
#include "convert/vx_autotiles.h"
#include "tileset/autotile_expansion.h"

#include "support/pictures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <vector>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

QJsonObject referenceData(const char *name)
{
    QFile file(QString(TESSAROLL_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A table of the reference data: each shape's four [column, row] quarters; quarters that are not
// two numbers read as (255, 255), which no table holds.
std::vector<AutotileShape> referenceShapes(const char *file, const char *key)
{
    std::vector<AutotileShape> shapes;
    for (const QJsonValue &shapeValue : referenceData(file)[key].toArray()) {
        const QJsonArray corners = shapeValue.toArray();
        AutotileShape shape{};
        for (int k = 0; k < 4; ++k) {
            const QJsonArray quarter = corners[k].toArray();
            shape[std::size_t(k)] = {std::uint8_t(quarter.size() == 2 ? quarter[0].toInt(255) : 255),
                                     std::uint8_t(quarter.size() == 2 ? quarter[1].toInt(255) : 255)};
        }
        shapes.push_back(shape);
    }
    return shapes;
}

struct PieceCase {
    const char *name;
    Piece piece;
    void (*place)(const Raster &, int, int, Raster &, int);
    int height;   // of the piece, in pixels
    const char *file;
    const char *key;
    std::size_t shapeCount;
};

const PieceCase Pieces[] = {
    {"floor", Piece::Floor, placeVxAutotile, 96, "floor-autotile-shapes.json", "shapes", 48},
    {"wall", Piece::Wall, placeVxWall, 64, "wall-and-waterfall-shapes.json", "wall_shapes", 16},
    {"waterfall frame", Piece::WaterfallFrame, placeVxWaterfallFrame, 32, "wall-and-waterfall-shapes.json",
     "waterfall_shapes", 4},
};

// The 47 variants of a piece whose every pixel names its position, placed by the real conversion
// and expanded: variant n in cell n of the sheet.
Raster expandedPiece(const PieceCase &c, const Raster &piece)
{
    Raster set(96, 128);
    c.place(piece, 0, 0, set, 0);
    Raster sheet(256, 192);
    expandAutotile(set, 0, sheet);
    return sheet;
}

bool variantShows(const Raster &sheet, int variant, const Raster &piece, const AutotileShape &shape)
{
    for (int corner = 0; corner < 4; ++corner) {
        const QuarterSource q = shape[std::size_t(corner)];
        if (!sameArea(sheet, 32 * (variant % 8) + 16 * (corner % 2), 32 * (variant / 8) + 16 * (corner / 2), piece,
                      16 * q.column, 16 * q.row, 16, 16))
            return false;
    }
    return true;
}

// The library's tables are the editors' own, row for row.
TEST(AutotileShapes, TablesAreTheEditorsShapes)
{
    for (const PieceCase &c : Pieces) {
        SCOPED_TRACE(c.name);
        const std::vector<AutotileShape> reference = referenceShapes(c.file, c.key);
        const std::span<const AutotileShape> table = autotileShapes(c.piece);
        ASSERT_EQ(reference.size(), c.shapeCount);
        ASSERT_EQ(table.size(), c.shapeCount);
        for (std::size_t s = 0; s < c.shapeCount; ++s)
            EXPECT_EQ(table[s], reference[s]) << "shape " << s;
    }
}

// Every shape with a variant is drawn by that variant quarter for quarter, as the editors compose
// it from the piece; a shape said to have none is drawn by no variant at all.
TEST(AutotileShapes, EachShapeIsDrawnByItsVariant)
{
    int withoutVariant = 0;
    for (const PieceCase &c : Pieces) {
        SCOPED_TRACE(c.name);
        const Raster piece = uniquePicture(64, c.height);
        const Raster sheet = expandedPiece(c, piece);
        const std::span<const AutotileShape> table = autotileShapes(c.piece);
        for (int s = 0; s < int(table.size()); ++s) {
            SCOPED_TRACE("shape " + std::to_string(s));
            const AutotileShape &shape = table[std::size_t(s)];
            if (const std::optional<int> variant = shapeToVariant(c.piece, s)) {
                ASSERT_TRUE(*variant >= 0 && *variant < 47);
                EXPECT_TRUE(variantShows(sheet, *variant, piece, shape)) << "variant " << *variant;
            } else {
                ++withoutVariant;
                for (int n = 0; n < 47; ++n)
                    EXPECT_FALSE(variantShows(sheet, n, piece, shape)) << "variant " << n;
            }
        }
    }
    EXPECT_EQ(withoutVariant, 1);   // the lone floor tile
    EXPECT_EQ(shapeToVariant(Piece::Floor, 47), std::nullopt);
}

// A wall's or waterfall's variant is one the reference data says shows that shape, and the shape of
// a floor variant is its number plus one.
TEST(AutotileShapes, VariantsAgreeWithTheReferenceShapeOfEachVariant)
{
    const QJsonObject data = referenceData("wall-and-waterfall-shapes.json");
    const struct {
        Piece piece;
        const char *key;
        int shapes;
    } cases[] = {{Piece::Wall, "wall_shape_of_variant", 16}, {Piece::WaterfallFrame, "waterfall_shape_of_variant", 4}};
    for (const auto &c : cases) {
        const QJsonArray shapeOfVariant = data[c.key].toArray();
        ASSERT_EQ(shapeOfVariant.size(), 47);
        for (int s = 0; s < c.shapes; ++s) {
            const std::optional<int> variant = shapeToVariant(c.piece, s);
            ASSERT_TRUE(variant.has_value()) << c.key << " shape " << s;
            EXPECT_EQ(shapeOfVariant[*variant].toInt(-1), s) << c.key << " shape " << s;
        }
    }
    for (int n = 0; n < 46; ++n)
        EXPECT_EQ(shapeToVariant(Piece::Floor, n + 1), n);
    EXPECT_EQ(shapeToVariant(Piece::Floor, 0), 46);
}

// Shapes beyond a piece's table name no variant: the runtime draws nothing for them.
TEST(AutotileShapes, ShapesBeyondTheTableHaveNoVariant)
{
    const struct {
        Piece piece;
        int shape;
    } cases[] = {{Piece::Floor, 48}, {Piece::Floor, -1}, {Piece::Wall, 16}, {Piece::Wall, 47},
                 {Piece::WaterfallFrame, 4}, {Piece::WaterfallFrame, 47}, {Piece::Wall, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(shapeToVariant(c.piece, c.shape), std::nullopt) << int(c.piece) << " shape " << c.shape;
    EXPECT_EQ(shapeToVariant(Piece::Wall, 15), 45);
    EXPECT_EQ(shapeToVariant(Piece::WaterfallFrame, 3), 31);
}

} // namespace
