#include "xp_tilemap_reference.h"

#include "editor_reference.h"

namespace tessaroll::test {

namespace {

constexpr int TileSize = 32;
constexpr int Half = 16;
constexpr int AutotileW = 3 * TileSize;

// XP's 48 autotile shapes: for each, the source of its top-left, top-right, bottom-left and
// bottom-right quarter as {column, row} in 16-pixel steps of one 96 x 128 frame.
constexpr std::array<std::array<std::array<int, 2>, 4>, 48> XpShapes{{
    {{{2, 4}, {3, 4}, {2, 5}, {3, 5}}}, {{{4, 0}, {3, 4}, {2, 5}, {3, 5}}},   //  0,  1
    {{{2, 4}, {5, 0}, {2, 5}, {3, 5}}}, {{{4, 0}, {5, 0}, {2, 5}, {3, 5}}},   //  2,  3
    {{{2, 4}, {3, 4}, {2, 5}, {5, 1}}}, {{{4, 0}, {3, 4}, {2, 5}, {5, 1}}},   //  4,  5
    {{{2, 4}, {5, 0}, {2, 5}, {5, 1}}}, {{{4, 0}, {5, 0}, {2, 5}, {5, 1}}},   //  6,  7
    {{{2, 4}, {3, 4}, {4, 1}, {3, 5}}}, {{{4, 0}, {3, 4}, {4, 1}, {3, 5}}},   //  8,  9
    {{{2, 4}, {5, 0}, {4, 1}, {3, 5}}}, {{{4, 0}, {5, 0}, {4, 1}, {3, 5}}},   // 10, 11
    {{{2, 4}, {3, 4}, {4, 1}, {5, 1}}}, {{{4, 0}, {3, 4}, {4, 1}, {5, 1}}},   // 12, 13
    {{{2, 4}, {5, 0}, {4, 1}, {5, 1}}}, {{{4, 0}, {5, 0}, {4, 1}, {5, 1}}},   // 14, 15
    {{{0, 4}, {1, 4}, {0, 5}, {1, 5}}}, {{{0, 4}, {5, 0}, {0, 5}, {1, 5}}},   // 16, 17
    {{{0, 4}, {1, 4}, {0, 5}, {5, 1}}}, {{{0, 4}, {5, 0}, {0, 5}, {5, 1}}},   // 18, 19
    {{{2, 2}, {3, 2}, {2, 3}, {3, 3}}}, {{{2, 2}, {3, 2}, {2, 3}, {5, 1}}},   // 20, 21
    {{{2, 2}, {3, 2}, {4, 1}, {3, 3}}}, {{{2, 2}, {3, 2}, {4, 1}, {5, 1}}},   // 22, 23
    {{{4, 4}, {5, 4}, {4, 5}, {5, 5}}}, {{{4, 4}, {5, 4}, {4, 1}, {5, 5}}},   // 24, 25
    {{{4, 0}, {5, 4}, {4, 5}, {5, 5}}}, {{{4, 0}, {5, 4}, {4, 1}, {5, 5}}},   // 26, 27
    {{{2, 6}, {3, 6}, {2, 7}, {3, 7}}}, {{{4, 0}, {3, 6}, {2, 7}, {3, 7}}},   // 28, 29
    {{{2, 6}, {5, 0}, {2, 7}, {3, 7}}}, {{{4, 0}, {5, 0}, {2, 7}, {3, 7}}},   // 30, 31
    {{{0, 4}, {5, 4}, {0, 5}, {5, 5}}}, {{{2, 2}, {3, 2}, {2, 7}, {3, 7}}},   // 32, 33
    {{{0, 2}, {1, 2}, {0, 3}, {1, 3}}}, {{{0, 2}, {1, 2}, {0, 3}, {5, 1}}},   // 34, 35
    {{{4, 2}, {5, 2}, {4, 3}, {5, 3}}}, {{{4, 2}, {5, 2}, {4, 1}, {5, 3}}},   // 36, 37
    {{{4, 6}, {5, 6}, {4, 7}, {5, 7}}}, {{{4, 0}, {5, 6}, {4, 7}, {5, 7}}},   // 38, 39
    {{{0, 6}, {1, 6}, {0, 7}, {1, 7}}}, {{{0, 6}, {5, 0}, {0, 7}, {1, 7}}},   // 40, 41
    {{{0, 2}, {5, 2}, {0, 3}, {5, 3}}}, {{{0, 2}, {1, 2}, {0, 7}, {1, 7}}},   // 42, 43
    {{{0, 6}, {5, 6}, {0, 7}, {5, 7}}}, {{{4, 2}, {5, 2}, {4, 7}, {5, 7}}},   // 44, 45
    {{{0, 2}, {5, 2}, {0, 7}, {5, 7}}}, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}},   // 46, 47
}};

// The w x h rectangle at (sx, sy) of the source over the cell at (dx, dy), but its transparent
// pixels and what lies outside the source (the atlas is cleared to nothing there).
void blit(Raster &cell, const Raster &source, int sx, int sy, int w, int h, int dx, int dy)
{
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (sx + x < 0 || sy + y < 0 || sx + x >= source.width() || sy + y >= source.height())
                continue;
            const Rgb colour = source.pixel(sx + x, sy + y);
            if (!(colour == BlankColour))
                cell.setPixel(dx + x, dy + y, colour);
        }
    }
}

} // namespace

int XpTilemap::tileAt(int x, int y, int z) const
{
    return m_in.data[std::size_t(x + m_in.width * (y + m_in.height * z))];
}

// samplePriority: an id past the table has priority 0; one above 5 is faulty, -1, and not drawn.
int XpTilemap::priorityOf(int tileId) const
{
    if (std::size_t(tileId) >= m_in.priorities.size())
        return 0;
    const int value = m_in.priorities[std::size_t(tileId)];
    return value > 5 ? -1 : value;
}

Raster XpTilemap::shownCell(int x, int y) const
{
    Raster cell = clearedBitmap();
    for (int layer = 0; layer <= 5; ++layer) {   // the ground layer, then z layers y + 1 to y + 5
        for (int z = 0; z < 3; ++z) {
            const int tileInd = tileAt(x, y, z);
            if (tileInd < 48 || priorityOf(tileInd) != layer)
                continue;
            drawTile(cell, tileInd);
        }
    }
    return cell;
}

void XpTilemap::drawTile(Raster &cell, int tileInd) const
{
    if (tileInd < 48 * 8) {
        drawAutotile(cell, tileInd);
        return;
    }
    const int tsInd = tileInd - 48 * 8;
    if (m_in.tileset)
        blit(cell, *m_in.tileset, (tsInd % 8) * TileSize, (tsInd / 8) * TileSize, TileSize, TileSize, 0, 0);
}

// handleAutotile, with the frame the shader shows: the animation index modulo the frames (width / 96,
// or width / 32 for an autotile 32 high, which is drawn whole as one tile).
void XpTilemap::drawAutotile(Raster &cell, int tileInd) const
{
    const int atInd = tileInd / 48 - 1;
    const Raster *autotile = m_in.autotiles[std::size_t(atInd)];
    if (!autotile)
        return;
    if (autotile->height() == TileSize) {
        const int frame = animationIndex % (autotile->width() / TileSize);
        blit(cell, *autotile, frame * TileSize, 0, TileSize, TileSize, 0, 0);
        return;
    }
    const int frame = animationIndex % (autotile->width() / AutotileW);
    const auto &shape = XpShapes[std::size_t(tileInd % 48)];
    for (int i = 0; i < 4; ++i) {
        const auto &[column, row] = shape[std::size_t(i)];
        blit(cell, *autotile, frame * AutotileW + column * Half, row * Half, Half, Half, (i % 2) * Half,
             (i / 2) * Half);
    }
}

} // namespace tessaroll::test
