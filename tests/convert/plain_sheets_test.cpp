// The plain tile sheets: which sizes each layout takes as which sheet, and the editors' order of the
// tiles, checked on pictures whose every tile is painted in a colour that names its place.
#include "convert/plain_sheets.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace tessaroll {
namespace {

TEST(PlainSheets, EachLayoutTakesTheSizesOfItsOwnSheets)
{
    struct Case {
        std::optional<SourceFormat> format;
        int width;
        int height;
        std::optional<PlainSheet> sheet;
        int tiles;
    };
    const Case cases[] = {
        {std::nullopt, 256, 32, PlainSheet::Tileset, 8},
        {std::nullopt, 256, 512, PlainSheet::Tileset, 128},
        {std::nullopt, 256, 131040, PlainSheet::Tileset, 32760},   // the last whole row within 32767 tiles
        {std::nullopt, 256, 131072, std::nullopt, 0},              // 32768 tiles
        {std::nullopt, 256, 48, std::nullopt, 0},
        {std::nullopt, 256, 0, std::nullopt, 0},
        {std::nullopt, 512, 512, PlainSheet::VxB, 256},
        {std::nullopt, 384, 768, PlainSheet::MvA5, 128},
        {std::nullopt, 768, 768, PlainSheet::MvB, 256},
        {std::nullopt, 480, 256, PlainSheet::Chipset, 288},
        {std::nullopt, 512, 384, std::nullopt, 0},                 // an A2 sheet has no plain tiles
        {std::nullopt, 96, 128, std::nullopt, 0},
        {sfRpgMakerXP, 256, 64, PlainSheet::Tileset, 16},
        {sfRpgMakerXP, 512, 512, std::nullopt, 0},
        {sfRpgMakerVX, 256, 64, PlainSheet::Tileset, 16},
        {sfRpgMakerVX, 512, 512, PlainSheet::VxB, 256},
        {sfRpgMakerVX, 768, 768, std::nullopt, 0},
        {sfRpgMakerMV, 384, 768, PlainSheet::MvA5, 128},
        {sfRpgMakerMV, 768, 768, PlainSheet::MvB, 256},
        {sfRpgMakerMV, 256, 64, std::nullopt, 0},
        {sfRpgMakerMV, 512, 512, std::nullopt, 0},
        {sfRpgMaker2k, 480, 256, PlainSheet::Chipset, 288},
        {sfRpgMaker2k, 256, 64, std::nullopt, 0},
        {sfSimRpgMaker, 384, 1024, std::nullopt, 0},
        {sfOtherImage, 256, 192, std::nullopt, 0},
    };
    for (const Case &c : cases) {
        const std::optional<PlainSheet> sheet = plainSheetSized(c.format, c.width, c.height);
        EXPECT_EQ(sheet, c.sheet) << c.width << "x" << c.height << " as " << (c.format ? int(*c.format) : -1);
        if (sheet) {
            EXPECT_EQ(plainTileCount(*sheet, c.width, c.height), c.tiles) << c.width << "x" << c.height;
        }
    }
    for (const SourceFormat format : {sfRpgMakerXP, sfRpgMaker2k, sfRpgMakerVX, sfRpgMakerMV})
        EXPECT_TRUE(formatHasPlainSheets(format)) << format;
    for (const SourceFormat format : {sfSimRpgMaker, sfOtherImage})
        EXPECT_FALSE(formatHasPlainSheets(format)) << format;
}

// A flattened sheet whose tile at column x, row y is filled with (x, y, 77).
Raster placeColoured(int columns, int rows)
{
    Raster picture(32 * columns, 32 * rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            picture.fill(32 * x, 32 * y, 32 * x + 32, 32 * y + 32, Rgb{std::uint8_t(x), std::uint8_t(y), 77});
    return picture;
}

// The place a tile names, when all its pixels are of one such colour.
std::optional<TilePosition> placeNamed(const Raster &tile)
{
    const Rgb first = tile.pixel(0, 0);
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            if (tile.pixel(x, y) != first)
                return std::nullopt;
    if (first.b != 77)
        return std::nullopt;
    return TilePosition{first.r, first.g};
}

TEST(PlainSheets, TilesInTheEditorsOrder)
{
    // The orders, tile id n (0-based) at tile column x, row y of the (reduced) picture.
    const auto rowByRow = [](int n) { return TilePosition{n % 8, n / 8}; };
    const auto leftHalfFirst = [](int n) { return TilePosition{8 * ((n / 128) % 2) + n % 8, (n % 128) / 8}; };
    struct Case {
        PlainSheet sheet;
        int columns;   // of the flattened picture, MV/MZ sheets reduced
        int rows;
        std::function<TilePosition(int)> order;
    };
    const Case cases[] = {
        {PlainSheet::Tileset, 8, 1, rowByRow},
        {PlainSheet::Tileset, 8, 40, rowByRow},
        {PlainSheet::VxB, 16, 16, leftHalfFirst},
        {PlainSheet::MvA5, 8, 16, rowByRow},
        {PlainSheet::MvB, 16, 16, leftHalfFirst},
    };
    for (const Case &c : cases) {
        const std::vector<Raster> tiles = plainSheetTiles(c.sheet, placeColoured(c.columns, c.rows));
        EXPECT_EQ(int(tiles.size()), c.columns * c.rows) << int(c.sheet);
        for (int n = 0; n < int(tiles.size()); ++n) {
            EXPECT_EQ(tiles[std::size_t(n)].width(), 32);
            EXPECT_EQ(placeNamed(tiles[std::size_t(n)]), c.order(n)) << "sheet " << int(c.sheet) << ", tile " << n;
        }
    }

    // Landmarks of the B-E order, as the editors number them.
    struct Landmark {
        int n;
        TilePosition at;
    };
    const Landmark landmarks[] = {
        {0, {0, 0}}, {7, {7, 0}}, {8, {0, 1}}, {127, {7, 15}}, {128, {8, 0}}, {135, {15, 0}}, {136, {8, 1}}, {255, {15, 15}},
    };
    for (const Landmark &l : landmarks) {
        EXPECT_EQ(plainTilePosition(PlainSheet::VxB, l.n), l.at) << l.n;
        EXPECT_EQ(plainTilePosition(PlainSheet::MvB, l.n), l.at) << l.n;
    }
    EXPECT_EQ(plainTilePosition(PlainSheet::Tileset, 9), (TilePosition{1, 1}));
    EXPECT_EQ(plainTilePosition(PlainSheet::MvA5, 127), (TilePosition{7, 15}));

    EXPECT_THROW(plainSheetTiles(PlainSheet::VxB, placeColoured(8, 16)), std::invalid_argument);
    EXPECT_THROW(plainSheetTiles(PlainSheet::Chipset, placeColoured(15, 8)), std::invalid_argument);
}

} // namespace
} // namespace tessaroll
