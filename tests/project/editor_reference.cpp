/*
 * Paints one map cell into a lower and an upper bitmap and lays them together. paintTiles() reads
 * the cell's four tile layers, its shadow bits and the tile one row above, sorts them into two
 * lists and draws each list in order, since later entries cover or darken earlier ones. Ids below
 * 2048 are copied whole from a sheet, higher ones are built from four quarters chosen by shape
 * tables that the constructor reads from JSON. The tileset and the sheets are held by reference
 * and pointer and must outlive the object; animationFrame is the state a caller may change between
 * calls.
 */
#include "editor_reference.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace tessaroll::test {

namespace {

// Each constant is the first id of its range, which ends where the next begins. From 2048 on a
// kind takes 48 ids, so kinds 0 to 15 are A1, 16 to 47 A2, 48 to 79 A3 and 80 to 127 A4.
constexpr int TILE_ID_A5 = 1536;
constexpr int TILE_ID_A1 = 2048;
constexpr int TILE_ID_A2 = 2816;
constexpr int TILE_ID_A3 = 4352;
constexpr int TILE_ID_A4 = 5888;
constexpr int TILE_ID_MAX = 8192;

// Id 0 stands for an empty place and draws nothing.
bool isVisibleTile(int tileId) { return tileId > 0 && tileId < TILE_ID_MAX; }
bool isAutotile(int tileId) { return tileId >= TILE_ID_A1; }
int getAutotileKind(int tileId) { return (tileId - TILE_ID_A1) / 48; }
int getAutotileShape(int tileId) { return (tileId - TILE_ID_A1) % 48; }
bool isTileA1(int tileId) { return tileId >= TILE_ID_A1 && tileId < TILE_ID_A2; }
bool isTileA2(int tileId) { return tileId >= TILE_ID_A2 && tileId < TILE_ID_A3; }
bool isTileA3(int tileId) { return tileId >= TILE_ID_A3 && tileId < TILE_ID_A4; }
bool isTileA4(int tileId) { return tileId >= TILE_ID_A4 && tileId < TILE_ID_MAX; }
bool isTileA5(int tileId) { return tileId >= TILE_ID_A5 && tileId < TILE_ID_A1; }
bool isShadowingTile(int tileId) { return isTileA3(tileId) || isTileA4(tileId); }

// The remainder in C++ takes the sign of n, so m is added once more: mod(-1, 20) is 19, not -1.
int mod(int n, int m) { return ((n % m) + m) % m; }

// bitmap.bltImage(source, sx, sy, w, h, dx, dy): the source's pixels over the bitmap's, but where
// the source is transparent; nothing outside either.
void bltImage(Raster &bitmap, const Raster &source, int sx, int sy, int w, int h, int dx, int dy)
{
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Clipping goes pixel by pixel, so a rectangle that is partly outside still draws the
            // part that is inside.
            if (sx + x < 0 || sy + y < 0 || sx + x >= source.width() || sy + y >= source.height())
                continue;
            if (dx + x < 0 || dy + y < 0 || dx + x >= bitmap.width() || dy + y >= bitmap.height())
                continue;
            const Rgb colour = source.pixel(sx + x, sy + y);
            if (!(colour == BlankColour))
                bitmap.setPixel(dx + x, dy + y, colour);
        }
    }
}

// Reads the list under `key` as one entry per shape, each with four {x, y} pairs. A file that does
// not open or a key that is not there gives an empty table, and drawAutotile() then draws nothing
// for its shapes.
std::vector<std::array<std::array<int, 2>, 4>> readTable(const char *file, const char *key)
{
    QFile data(QString(TESSAROLL_TEST_DATA "/") + file);
    std::vector<std::array<std::array<int, 2>, 4>> table;
    if (!data.open(QIODevice::ReadOnly))
        return table;
    for (const QJsonValue &shape : QJsonDocument::fromJson(data.readAll()).object()[key].toArray()) {
        std::array<std::array<int, 2>, 4> quarters{};
        for (int i = 0; i < 4; ++i)
            quarters[std::size_t(i)] = {shape[i][0].toInt(), shape[i][1].toInt()};
        table.push_back(quarters);
    }
    return table;
}

} // namespace

EditorTilemap::EditorTilemap(const Tileset &tileset, std::array<const Raster *, 9> bitmaps, int tileSize)
    : m_tileset(tileset), m_bitmaps(bitmaps), m_tileWidth(tileSize), m_tileHeight(tileSize),
      m_floor(readTable("floor-autotile-shapes.json", "shapes")),
      m_wall(readTable("wall-and-waterfall-shapes.json", "wall_shapes")),
      m_waterfall(readTable("wall-and-waterfall-shapes.json", "waterfall_shapes"))
{
}

bool EditorTilemap::isHigherTile(int tileId) const
{
    return (m_tileset.flag(tileId) & 0x10) != 0;
}

bool EditorTilemap::isTableTile(int tileId) const
{
    // The range is tested as well as the flag, because 0x80 on a tile outside A2 does not make it
    // a table here.
    return isTileA2(tileId) && (m_tileset.flag(tileId) & 0x80) != 0;
}

void EditorTilemap::drawTile(Raster &bitmap, int tileId, int dx, int dy) const
{
    if (isVisibleTile(tileId)) {
        if (isAutotile(tileId))
            drawAutotile(bitmap, tileId, dx, dy);
        else
            drawNormalTile(bitmap, tileId, dx, dy);
    }
}

void EditorTilemap::drawNormalTile(Raster &bitmap, int tileId, int dx, int dy) const
{
    int setNumber = 0;
    // The A5 ids need their own case: 5 + 1536 / 256 would be 11. Below 1024 each 256 ids take the
    // next sheet from 5 to 8.
    if (isTileA5(tileId))
        setNumber = 4;
    else
        setNumber = 5 + tileId / 256;
    if (setNumber >= 9)
        return;   // 1024 to 1535: this.bitmaps[9] and on are undefined
    const int w = m_tileWidth;
    const int h = m_tileHeight;
    // A sheet is 16 tiles wide, but ids run in two halves of 8 columns: the second 128 ids go to
    // the right half. Id 200 gives column 8 + 0 = 8 and row 25 % 16 = 9.
    const int sx = ((tileId / 128) % 2 * 8 + tileId % 8) * w;
    const int sy = ((tileId % 256 / 8) % 16) * h;
    if (const Raster *source = m_bitmaps[std::size_t(setNumber)])
        bltImage(bitmap, *source, sx, sy, w, h, dx, dy);
}

void EditorTilemap::drawAutotile(Raster &bitmap, int tileId, int dx, int dy) const
{
    const auto *autotileTable = &m_floor;
    const int kind = getAutotileKind(tileId);
    const int shape = getAutotileShape(tileId);
    const int tx = kind % 8;
    const int ty = kind / 8;
    int bx = 0;
    int by = 0;
    int setNumber = 0;
    bool isTable = false;

    if (isTileA1(tileId)) {
        // The water moves there and back over three pictures, two tiles apart on the sheet.
        // animationFrame must not be negative, as its remainder is used as an index.
        const int waterSurfaceIndex = std::array{0, 1, 2, 1}[std::size_t(animationFrame % 4)];
        setNumber = 0;
        if (kind == 0) {
            bx = waterSurfaceIndex * 2;
            by = 0;
        } else if (kind == 1) {
            bx = waterSurfaceIndex * 2;
            by = 3;
        } else if (kind == 2) {
            // Kinds 2 and 3 have a fixed column and do not move with animationFrame.
            bx = 6;
            by = 0;
        } else if (kind == 3) {
            bx = 6;
            by = 3;
        } else {
            bx = (tx / 4) * 8;
            by = ty * 6 + (tx / 2) % 2 * 3;
            if (kind % 2 == 0) {
                bx += waterSurfaceIndex * 2;
            } else {
                // Odd kinds from 5 on animate downwards, one row a frame, in a cycle of three.
                // Kind 7 at frame 4 has tx 7 and ty 0, so bx = 8 + 6 = 14 and by = 3 + 4 % 3 = 4.
                bx += 6;
                autotileTable = &m_waterfall;
                by += animationFrame % 3;
            }
        }
    } else if (isTileA2(tileId)) {
        setNumber = 1;
        bx = tx * 2;
        by = (ty - 2) * 3;
        isTable = isTableTile(tileId);
    } else if (isTileA3(tileId)) {
        setNumber = 2;
        bx = tx * 2;
        by = (ty - 6) * 2;
        autotileTable = &m_wall;
    } else if (isTileA4(tileId)) {
        setNumber = 3;
        // Even ty have blocks three rows high and odd ty blocks two rows high, so the start rows
        // for ty 10 to 15 are 0, 3, 5, 8, 10 and 13. The even ones keep the floor table.
        bx = tx * 2;
        by = int(std::floor((ty - 10) * 2.5 + (ty % 2 == 1 ? 0.5 : 0)));
        if (ty % 2 == 1)
            autotileTable = &m_wall;
    }

    const Raster *source = m_bitmaps[std::size_t(setNumber)];
    // The wall and waterfall tables may have fewer shapes than the 48 an id can name; a shape past
    // the end draws nothing, as does a sheet that is not given.
    if (std::size_t(shape) < autotileTable->size() && source) {
        const auto &table = (*autotileTable)[std::size_t(shape)];
        const int w1 = m_tileWidth / 2;
        const int h1 = m_tileHeight / 2;
        for (int i = 0; i < 4; i++) {
            const int qsx = table[std::size_t(i)][0];
            const int qsy = table[std::size_t(i)][1];
            // bx and by count tiles while the table counts quarters, hence the doubling before the
            // quarter's size is applied.
            const int sx1 = (bx * 2 + qsx) * w1;
            const int sy1 = (by * 2 + qsy) * h1;
            const int dx1 = dx + (i % 2) * w1;
            int dy1 = dy + (i / 2) * h1;
            // On a table these quarters move down by half their height. The quarter from row 3 is
            // drawn in full first, to fill the strip that this leaves open, then the upper half of
            // the real quarter goes over its lower half.
            if (isTable && (qsy == 1 || qsy == 5)) {
                int qsx2 = qsx;
                const int qsy2 = 3;
                // Columns 1 and 3 change places for the filling quarter, 0 and 2 stay.
                if (qsy == 1)
                    qsx2 = std::array{0, 3, 2, 1}[std::size_t(qsx)];
                const int sx2 = (bx * 2 + qsx2) * w1;
                const int sy2 = (by * 2 + qsy2) * h1;
                bltImage(bitmap, *source, sx2, sy2, w1, h1, dx1, dy1);
                dy1 += h1 / 2;
                bltImage(bitmap, *source, sx1, sy1, w1, h1 / 2, dx1, dy1);
            } else {
                bltImage(bitmap, *source, sx1, sy1, w1, h1, dx1, dy1);
            }
        }
    }
}

void EditorTilemap::drawTableEdge(Raster &bitmap, int tileId, int dx, int dy) const
{
    if (isTileA2(tileId)) {
        const int kind = getAutotileKind(tileId);
        const int shape = getAutotileShape(tileId);
        const int tx = kind % 8;
        const int ty = kind / 8;
        const int bx = tx * 2;
        const int by = (ty - 2) * 3;
        const auto &table = m_floor[std::size_t(shape)];
        if (const Raster *source = m_bitmaps[1]) {
            const int w1 = m_tileWidth / 2;
            const int h1 = m_tileHeight / 2;
            for (int i = 0; i < 2; i++) {
                const int qsx = table[std::size_t(2 + i)][0];
                const int qsy = table[std::size_t(2 + i)][1];
                const int sx1 = (bx * 2 + qsx) * w1;
                // Takes the lower half of the shape's two lower quarters, the part that
                // drawAutotile() pushes out of the table's own cell by moving them down.
                const int sy1 = (by * 2 + qsy) * h1 + h1 / 2;
                const int dx1 = dx + (i % 2) * w1;
                // i / 2 is 0 for both quarters, so the strip lies along the top of the cell: 8
                // pixels high for a tile of 32.
                const int dy1 = dy + (i / 2) * h1;
                bltImage(bitmap, *source, sx1, sy1, w1, h1 / 2, dx1, dy1);
            }
        }
    }
}

// fillRect(..., 'rgba(0,0,0,0.5)') as the RPG Toolkit can show it: what is drawn, half as bright;
// where the halving gives the transparent colour, (0, 1, 3).
void EditorTilemap::drawShadow(Raster &bitmap, int shadowBits, int dx, int dy) const
{
    if (shadowBits & 0x0f) {
        const int w1 = m_tileWidth / 2;
        const int h1 = m_tileHeight / 2;
        for (int i = 0; i < 4; i++) {
            // Bits 1, 2, 4 and 8 are the left upper, right upper, left lower and right lower
            // quarter; shadowBits 5 darkens the left half.
            if (shadowBits & (1 << i)) {
                const int dx1 = dx + (i % 2) * w1;
                const int dy1 = dy + (i / 2) * h1;
                for (int y = dy1; y < dy1 + h1; ++y) {
                    for (int x = dx1; x < dx1 + w1; ++x) {
                        // Transparent pixels stay transparent, so a shadow shows only where
                        // something is already drawn. A pixel (200, 101, 51) becomes (100, 50,
                        // 25).
                        const Rgb c = bitmap.pixel(x, y);
                        if (c == BlankColour)
                            continue;
                        Rgb half{std::uint8_t(c.r >> 1), std::uint8_t(c.g >> 1), std::uint8_t(c.b >> 1)};
                        bitmap.setPixel(x, y, half == BlankColour ? Rgb{0, 1, 3} : half);
                    }
                }
            }
        }
    }
}

EditorTilemap::Painted EditorTilemap::paintTiles(const MapData &map, int mx, int my) const
{
    auto readMapData = [&](int x, int y, int z) {
        // On a looping axis the coordinate wraps; otherwise a cell outside the map reads as 0,
        // which is an empty tile or no shadow. The row above the top row relies on this.
        if (map.loopsHorizontally())
            x = mod(x, map.width);
        if (map.loopsVertically())
            y = mod(y, map.height);
        if (x >= 0 && x < map.width && y >= 0 && y < map.height)
            return int(map.data[std::size_t((z * map.height + y) * map.width + x)]);
        return 0;
    };
    // Above every real tile id, so an edge can stand in the same list as the tiles without being
    // taken for one.
    constexpr int tableEdgeVirtualId = 10000;
    const int tileId0 = readMapData(mx, my, 0);
    const int tileId1 = readMapData(mx, my, 1);
    const int tileId2 = readMapData(mx, my, 2);
    const int tileId3 = readMapData(mx, my, 3);
    const int shadowBits = readMapData(mx, my, 4);
    const int upperTileId1 = readMapData(mx, my - 1, 1);
    std::vector<int> lowerTiles;
    std::vector<int> upperTiles;

    (isHigherTile(tileId0) ? upperTiles : lowerTiles).push_back(tileId0);
    (isHigherTile(tileId1) ? upperTiles : lowerTiles).push_back(tileId1);
    // The negative sign marks the entry as a shadow. It comes after layers 0 and 1, which it
    // darkens, and before layers 2 and 3, which stay bright; with no shadow the entry is 0 and
    // draws nothing.
    lowerTiles.push_back(-shadowBits);
    // The edge belongs to the table in the cell above and hangs into this one, unless this cell
    // continues the table or its ground is an A3 or A4 tile. Following the shadow in the list, it
    // is not darkened.
    if (isTableTile(upperTileId1) && !isTableTile(tileId1)) {
        if (!isShadowingTile(tileId0))
            lowerTiles.push_back(tableEdgeVirtualId + upperTileId1);
    }
    (isHigherTile(tileId2) ? upperTiles : lowerTiles).push_back(tileId2);
    (isHigherTile(tileId3) ? upperTiles : lowerTiles).push_back(tileId3);

    Painted painted{clearedBitmap(m_tileWidth), clearedBitmap(m_tileWidth)};
    for (const int lowerTileId : lowerTiles) {
        if (lowerTileId < 0)
            drawShadow(painted.lower, shadowBits, 0, 0);
        else if (lowerTileId >= tableEdgeVirtualId)
            drawTableEdge(painted.lower, upperTileId1, 0, 0);
        else
            drawTile(painted.lower, lowerTileId, 0, 0);
    }
    // The upper bitmap gets tiles alone, never a shadow or an edge.
    for (const int upperTileId : upperTiles)
        drawTile(painted.upper, upperTileId, 0, 0);
    return painted;
}

Raster EditorTilemap::shownCell(const MapData &map, int mx, int my) const
{
    Painted painted = paintTiles(map, mx, my);
    drawOverWhole(painted.upper, painted.lower);
    // A member of a local object is not moved by itself on return, so without std::move the raster
    // would be copied.
    return std::move(painted.lower);
}

Raster clearedBitmap(int size)
{
    Raster bitmap(size, size);
    bitmap.fill(0, 0, size, size, BlankColour);
    return bitmap;
}

void drawOverWhole(const Raster &source, Raster &bitmap)
{
    bltImage(bitmap, source, 0, 0, source.width(), source.height(), 0, 0);
}

} // namespace tessaroll::test
