#include "tile_drawing.h"

#include "convert/autotile_shapes.h"
#include "convert/plain_sheets.h"
#include "convert/vx_sheets.h"
#include "project/map_cells.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace tessaroll {

namespace {

// Draws the w x h rectangle at (sx, sy) of the sheet at (dx, dy) of the cell, but its BlankColour
// pixels and what lies outside either picture, as the runtime's bltImage draws a transparent source.
void drawOver(const Raster &sheet, int sx, int sy, int w, int h, Raster &cell, int dx, int dy)
{
    for (int y = 0; y < h; ++y) {
        if (sy + y < 0 || sy + y >= sheet.height() || dy + y < 0 || dy + y >= cell.height())
            continue;
        for (int x = 0; x < w; ++x) {
            if (sx + x < 0 || sx + x >= sheet.width() || dx + x < 0 || dx + x >= cell.width())
                continue;
            const Rgb colour = sheet.pixel(sx + x, sy + y);
            if (colour != BlankColour)
                cell.setPixel(dx + x, dy + y, colour);
        }
    }
}

// The frame of `count` that an animation in `cycle` shows at `step`.
int frameAt(AnimationCycle cycle, int count, int step)
{
    if (count <= 1)
        return 0;
    if (cycle == AnimationCycle::loop)
        return step % count;
    const int period = 2 * (count - 1);
    const int at = step % period;
    return at < count ? at : period - at;
}

// Where autotile `kind` of a sheet lies at an animation step, in tiles of its picture, and its piece.
struct PieceAt {
    int x = 0;
    int y = 0;
    Piece piece = Piece::Floor;
};

std::optional<PieceAt> pieceAt(SheetSlot slot, int kind, int step)
{
    int kindsBefore = 0;
    for (const PieceRun &run : runsOf(autotileSheetKind(slot))) {
        // An animated run is one autotile of several frames; any other, `count` autotiles of one.
        const int kinds = run.animated ? 1 : run.count;
        if (kind < kindsBefore + kinds) {
            const int k = run.animated ? frameAt(*run.animated, run.count, step) : kind - kindsBefore;
            return PieceAt{run.x + k * run.stepX, run.y + k * run.stepY, run.piece};
        }
        kindsBefore += kinds;
    }
    return std::nullopt;
}

// Tilemap._drawNormalTile: tile n of a B to E sheet, two halves of 8 columns side by side, or of A5.
void drawPlainTile(Raster &cell, const Raster &sheet, int tileSize, const TileRef &tile)
{
    const TilePosition at = plainTilePosition(tile.slot == SheetSlot::A5 ? PlainSheet::MvA5 : PlainSheet::VxB,
                                              tile.index);
    drawOver(sheet, at.x * tileSize, at.y * tileSize, tileSize, tileSize, cell, 0, 0);
}

// The quarter of a table's side that stands for a quarter from source row 1 (the inner corners, their
// columns mirrored) or row 5 (the lower edge): the same column of row 3.
constexpr std::array<std::uint8_t, 4> TableSideColumnOfRow1{0, 3, 2, 1};

// Tilemap._drawAutotile.
void drawAutotile(Raster &cell, const Raster &sheet, int tileSize, const TileRef &tile, bool table, int step)
{
    const std::optional<PieceAt> piece = pieceAt(tile.slot, tile.index, step);
    if (!piece)
        return;
    const std::span<const AutotileShape> shapes = autotileShapes(piece->piece);
    if (std::size_t(tile.shape) >= shapes.size())
        return;   // no row of the table: the runtime draws nothing
    const int half = tileSize / 2;
    const int left = piece->x * tileSize;
    const int top = piece->y * tileSize;
    const AutotileShape &shape = shapes[std::size_t(tile.shape)];
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const QuarterSource quarter = shape[i];
        const int dx = int(i % 2) * half;
        const int dy = int(i / 2) * half;
        const int sx = left + quarter.column * half;
        const int sy = top + quarter.row * half;
        if (table && (quarter.row == 1 || quarter.row == 5)) {
            // The side, then the upper half of the quarter itself over its lower half.
            const int sideColumn = quarter.row == 1 ? TableSideColumnOfRow1[quarter.column] : quarter.column;
            drawOver(sheet, left + sideColumn * half, top + 3 * half, half, half, cell, dx, dy);
            drawOver(sheet, sx, sy, half, half / 2, cell, dx, dy + half / 2);
        } else {
            drawOver(sheet, sx, sy, half, half, cell, dx, dy);
        }
    }
}

} // namespace

int animationPeriod(int tileId)
{
    const TileRef tile = decodeTileId(tileId);
    if (tile.kind != TileKind::Autotile)
        return 1;
    const std::optional<AutotilePlace> place = autotilePlace(tile.slot, tile.index);
    if (!place || !place->animation || place->frameCount <= 1)
        return 1;
    return *place->animation == AnimationCycle::pingpong ? 2 * (place->frameCount - 1) : place->frameCount;
}

Raster blankCell(int tileSize)
{
    if (tileSize <= 0 || tileSize % 4 != 0)
        throw std::invalid_argument("a tile of " + std::to_string(tileSize) + " pixels has no quarters to draw");
    Raster cell(tileSize, tileSize);
    cell.fill(0, 0, tileSize, tileSize, BlankColour);
    return cell;
}

void drawTile(Raster &cell, const TilesetSheets &sheets, const Tileset &tileset, int tileId, int step)
{
    const TileRef tile = decodeTileId(tileId);
    if (tile.kind != TileKind::Plain && tile.kind != TileKind::Autotile)
        return;
    const Raster *sheet = sheets.picture(tile.slot);
    if (!sheet)
        return;
    if (tile.kind == TileKind::Plain)
        drawPlainTile(cell, *sheet, sheets.tileSize, tile);
    else
        drawAutotile(cell, *sheet, sheets.tileSize, tile, isTableTile(tileset, tileId), step);
}

void drawShadow(Raster &cell, int quarters)
{
    const int half = cell.width() / 2;
    for (int i = 0; i < 4; ++i) {
        if ((quarters & (1 << i)) == 0)
            continue;
        const int left = (i % 2) * half;
        const int top = (i / 2) * half;
        for (int y = top; y < top + half; ++y) {
            for (int x = left; x < left + half; ++x) {
                const Rgb colour = cell.pixel(x, y);
                if (colour == BlankColour)
                    continue;
                Rgb dark{std::uint8_t(colour.r / 2), std::uint8_t(colour.g / 2), std::uint8_t(colour.b / 2)};
                // (0, 2, 4) to (1, 3, 5) would halve to the transparent colour: they take the nearest
                // colour that shows, (0, 1, 3), as the MV reduction's blend does.
                if (dark == BlankColour)
                    dark = {0, 1, 3};
                cell.setPixel(x, y, dark);
            }
        }
    }
}

void drawTableEdge(Raster &cell, const TilesetSheets &sheets, int tableTileId)
{
    const TileRef tile = decodeTileId(tableTileId);
    if (tile.kind != TileKind::Autotile || tile.slot != SheetSlot::A2)
        return;
    const Raster *sheet = sheets.picture(SheetSlot::A2);
    const std::optional<PieceAt> piece = pieceAt(SheetSlot::A2, tile.index, 0);
    if (!sheet || !piece)
        return;
    const int half = sheets.tileSize / 2;
    const AutotileShape &shape = FloorAutotileShapes[std::size_t(tile.shape)];
    for (int i = 0; i < 2; ++i) {
        const QuarterSource quarter = shape[std::size_t(2 + i)];
        drawOver(*sheet, piece->x * sheets.tileSize + quarter.column * half,
                 piece->y * sheets.tileSize + quarter.row * half + half / 2, half, half / 2, cell, i * half, 0);
    }
}

Raster drawCellBase(const CellBase &base, const Tileset &tileset, const TilesetSheets &sheets, int step)
{
    Raster cell = blankCell(sheets.tileSize);
    drawTile(cell, sheets, tileset, base.lower, step);
    drawTile(cell, sheets, tileset, base.upper, step);
    drawShadow(cell, base.shadow);
    if (base.tableEdge != 0)
        drawTableEdge(cell, sheets, base.tableEdge);
    return cell;
}

} // namespace tessaroll
