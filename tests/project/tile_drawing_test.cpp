#include "project/cell_plan.h"
#include "project/tile_drawing.h"

#include "support/pictures.h"

#include "editor_reference.h"
#include "port_fixture.h"
#include "tiny_project.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

// The fixture's sheets at `tileSize`-pixel tiles with a hole of BlankColour in every fifth pixel, so
// that drawing over what lies beneath shows.
struct HoleySheets {
    std::array<Raster, SheetSlotCount> pictures;
    TilesetSheets sheets;

    explicit HoleySheets(int tileSize)
    {
        for (int slot = 0; slot < SheetSlotCount; ++slot) {
            const Raster prepared = preparedSheet(SheetSlot(slot));
            Raster &picture = pictures[std::size_t(slot)];
            picture = uniquePicture(prepared.width() * tileSize / 32, prepared.height() * tileSize / 32, 1 + slot);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if ((x + 2 * y) % 5 == 0)
                        picture.setPixel(x, y, BlankColour);
            sheets.pictures[std::size_t(slot)] = &picture;
        }
        sheets.tileSize = tileSize;
    }
    std::array<const Raster *, 9> bitmaps() const
    {
        std::array<const Raster *, 9> bitmaps{};
        for (std::size_t slot = 0; slot < bitmaps.size(); ++slot)
            bitmaps[slot] = &pictures[slot];
        return bitmaps;
    }
};

// A cell already drawn on: a colour of its own in every pixel, none of them BlankColour nor any
// colour of the sheets (whose blue is from 0x80).
Raster underneath(int tileSize)
{
    Raster cell(tileSize, tileSize);
    for (int y = 0; y < tileSize; ++y)
        for (int x = 0; x < tileSize; ++x)
            cell.setPixel(x, y, {std::uint8_t(5 * x), std::uint8_t(5 * y), 0x11});
    return cell;
}

// Whether a tile id draws anything, by the runtime's rules: every plain tile of A5 and B to E, every
// shape of the floor autotiles, and the shapes of the walls (16) and waterfalls (4) that their tables
// hold. (The runtime also draws 1792 to 1919 as A5's tiles again, ids the editor never makes and
// that a port refuses: the library draws nothing for them.)
bool drawsSomething(int id)
{
    if (id <= 0 || id >= 8192 || (id >= 1024 && id < 1536) || (id >= 1664 && id < 2048))
        return false;
    if (id < 2048)
        return true;
    const int kind = (id - 2048) / 48;
    const int shape = (id - 2048) % 48;
    const bool waterfall = kind < 16 && kind >= 4 && kind % 2 == 1;
    const bool wall = (kind >= 48 && kind < 80) || (kind >= 80 && (kind - 80) / 8 % 2 == 1);
    return waterfall ? shape < 4 : wall ? shape < 16 : true;
}

// Every tile id, with tables (0x80 on A2) and without, at every step of the A1 animations, at the
// converted sheets' 32-pixel tiles and at MV's 48: drawn over a cell, the library draws the same
// pixels as the runtime, and nothing for an id that names no sheet's tile.
TEST(TileDrawing, EveryTileIsDrawnAsTheRuntimeDrawsIt)
{
    std::map<int, int> tables;
    for (int id = 2816; id < 4352; ++id)
        tables[id] = 0x80;
    for (const int tileSize : {32, 48}) {
        const HoleySheets holey(tileSize);
        for (const Tileset &tileset : {fixtureTileset({}), fixtureTileset(tables)}) {
            EditorTilemap editor(tileset, holey.bitmaps(), tileSize);
            const Raster below = underneath(tileSize);
            int drawn = 0;
            for (int id = 0; id < 8200; ++id) {
                const int steps = id >= 2048 && id < 2816 ? 12 : 1;
                for (int step = 0; step < steps; ++step) {
                    Raster ours = below;
                    drawTile(ours, holey.sheets, tileset, id, step);
                    Raster theirs = below;
                    editor.animationFrame = step;
                    if (decodeTileId(id).kind != TileKind::NoTile)
                        editor.drawTile(theirs, id, 0, 0);
                    EXPECT_TRUE(ours == theirs) << "tile " << id << " at step " << step << ", " << tileSize << " px";
                    EXPECT_EQ(!(ours == below), drawsSomething(id)) << "tile " << id;
                    drawn += step == 0 && !(ours == below) ? 1 : 0;
                }
            }
            // B to E (1023, without 0), A5 (128), A1 (10 floors of 48 and 6 waterfalls of 4), A2 (32 floors),
            // A3 (32 walls of 16), A4 (24 floors, 24 walls).
            EXPECT_EQ(drawn, 1023 + 128 + 480 + 24 + 1536 + 512 + 1152 + 384);
        }
    }
}

// The edge of every A2 tile, and none of any other.
TEST(TileDrawing, TableEdgesAreTheLowerHalfOfTheTablesLowerQuarters)
{
    const HoleySheets holey(32);
    const Tileset tileset = fixtureTileset({});
    const EditorTilemap editor(tileset, holey.bitmaps());
    for (int id = 2000; id < 4400; ++id) {
        Raster ours = underneath(32);
        drawTableEdge(ours, holey.sheets, id);
        Raster theirs = underneath(32);
        editor.drawTableEdge(theirs, id, 0, 0);
        EXPECT_TRUE(ours == theirs) << "tile " << id;
        EXPECT_EQ(!(ours == underneath(32)), id >= 2816 && id < 4352) << "tile " << id;
        // Only the top 8 rows.
        EXPECT_TRUE(sameArea(ours, 0, 8, underneath(32), 0, 8, 32, 24)) << "tile " << id;
    }
}

// A shaded pixel is half as bright, rounded down; nothing drawn stays nothing; a colour that would
// halve to the transparent one becomes (0, 1, 3).
TEST(TileDrawing, ShadowsHalveWhatIsDrawnAndKeepItVisible)
{
    const struct {
        Rgb drawn, shaded;
    } cases[] = {
        {{200, 100, 50}, {100, 50, 25}}, {{255, 255, 255}, {127, 127, 127}}, {{1, 1, 1}, {0, 0, 0}},
        {{0, 1, 3}, {0, 0, 1}},          {BlankColour, BlankColour},          {{0, 2, 4}, {0, 1, 3}},
        {{1, 3, 5}, {0, 1, 3}},          {{0, 3, 4}, {0, 1, 3}},              {{0, 2, 6}, {0, 1, 3}},
    };
    for (const auto &c : cases) {
        Raster cell(32, 32);
        cell.fill(0, 0, 32, 32, c.drawn);
        drawShadow(cell, 0x0f);
        EXPECT_TRUE(allOf(cell, 0, 0, 32, 32, c.shaded))
            << int(c.drawn.r) << "," << int(c.drawn.g) << "," << int(c.drawn.b) << " became " << int(cell.pixel(0, 0).r)
            << "," << int(cell.pixel(0, 0).g) << "," << int(cell.pixel(0, 0).b);
    }
}

// Bit 0 shades the top-left quarter, 1 the top-right, 2 the bottom-left, 3 the bottom-right.
TEST(TileDrawing, EachShadowBitShadesItsQuarter)
{
    const HoleySheets holey(32);
    const Tileset tileset = fixtureTileset({});
    const EditorTilemap editor(tileset, holey.bitmaps());
    for (int bits = 0; bits < 16; ++bits) {
        Raster ours(32, 32);
        ours.fill(0, 0, 32, 32, {200, 100, 50});
        drawShadow(ours, bits);
        Raster theirs(32, 32);
        theirs.fill(0, 0, 32, 32, {200, 100, 50});
        editor.drawShadow(theirs, bits, 0, 0);
        EXPECT_TRUE(ours == theirs) << bits;
        for (int quarter = 0; quarter < 4; ++quarter) {
            const Rgb expected = (bits & (1 << quarter)) != 0 ? Rgb{100, 50, 25} : Rgb{200, 100, 50};
            EXPECT_TRUE(allOf(ours, 16 * (quarter % 2), 16 * (quarter / 2), 16, 16, expected))
                << "bits " << bits << ", quarter " << quarter;
        }
    }
}

// A cell's lower part is what the runtime draws on its lower bitmap, when layers 3 and 4 are empty:
// layer 1 and 2 but their stars, the shadow, and the edge of the table above.
TEST(TileDrawing, ACellsBaseIsTheRuntimesLowerBitmap)
{
    constexpr int Table = 2816 + 3 * 48 + 28, Star = 9, Sea = 2048 + 3, Fall = 2048 + 5 * 48 + 2, Wall = 4352 + 9;
    const Tileset tileset = fixtureTileset({{Table, 0x80}, {Star, 0x10}});
    // Row 0: tables and others on layer 2; row 1: the cells below them.
    const MapData map = mapOf(5, 2, {
                                        {5, 6, Sea, 7, Star, /**/ 5, Wall, Sea, Star, 130},
                                        {Table, Table, Table, Star, Table, /**/ 0, 0, Fall, 256, Table},
                                        {},
                                        {},
                                        {15, 0, 6, 9, 3, /**/ 1, 2, 4, 8, 12},
                                    });
    const HoleySheets holey(32);
    EditorTilemap editor(tileset, holey.bitmaps());
    for (int step = 0; step < 12; ++step) {
        editor.animationFrame = step;
        for (int y = 0; y < map.height; ++y) {
            for (int x = 0; x < map.width; ++x) {
                const Raster ours = drawCellBase(cellBase(map, tileset, x, y), tileset, holey.sheets, step);
                EXPECT_TRUE(ours == editor.paintTiles(map, x, y).lower) << x << ", " << y << " at step " << step;
            }
        }
    }
}

TEST(TileDrawing, AnimationPeriodsAreTheEditorsRounds)
{
    const struct {
        int id;
        int period;
    } cases[] = {
        {2048, 4},      {2048 + 48 + 47, 4}, {2048 + 2 * 48, 1}, {2048 + 3 * 48 + 5, 1}, {2048 + 4 * 48, 4},
        {2048 + 5 * 48, 3}, {2048 + 15 * 48 + 3, 3}, {2048 + 14 * 48, 4}, {2816, 1}, {5, 1}, {0, 1}, {1536, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(animationPeriod(c.id), c.period) << c.id;
}

TEST(TileDrawing, CellsHaveQuarters)
{
    EXPECT_EQ(blankCell(16).width(), 16);
    EXPECT_TRUE(allOf(blankCell(48), 0, 0, 48, 48, BlankColour));
    for (const int size : {0, -4, 30})
        EXPECT_THROW(blankCell(size), std::invalid_argument) << size;
}

} // namespace
