/*
 * Works out what a map cell shows, as 16 x 16 rasters, and whether a step between two cells is
 * allowed. A tile id's range picks the way it is drawn: plain tiles are copied whole from the
 * chipset, autotiles are put together from four 8 x 8 quarters that two tables choose. The passage
 * flags then serve twice, once to order the two layers in shownCell() and once to allow or refuse
 * a direction in canStep(). The object holds references to the chipset and its data, so both must
 * outlive it; no method changes it, so calls may come in any order.
 */
#include "easyrpg_reference.h"

namespace tessaroll::test {

namespace {

constexpr int TILE_SIZE = 16;
constexpr int BLOCK_C = 3000;
constexpr int BLOCK_D = 4000;
constexpr int BLOCK_E = 5000;
constexpr int BLOCK_F = 10000;
constexpr int BLOCK_C_STRIDE = 50;
constexpr int BLOCK_D_STRIDE = 50;
constexpr int BLOCK_B_STRIDE = 1000;
// These are positions in lowerPassage: entries 0 to 2 serve the ids below 3000, one for each
// thousand, 3 to 5 and 6 to 17 serve groups of 50 ids, and from 18 on each id has its own entry.
constexpr int BLOCK_C_INDEX = 3;
constexpr int BLOCK_D_INDEX = 6;
constexpr int BLOCK_E_INDEX = 18;

namespace Passable {
// Each flag is a bit of its own, so one mask can ask for two directions at once, and one passage
// entry can hold directions together with Above and Wall.
constexpr int Down = 1, Left = 2, Right = 4, Up = 8, Above = 16, Wall = 32;
}

// [tile-id][row][col]
#define N -1
// A value from 0 to 3 is the chipset row of that quarter; -1 leaves the quarter to the b_subtile
// bits in lowerTile(). The element type must be signed to hold the -1.
constexpr std::int8_t BlockA_Subtiles_IDS[47][2][2] = {
    {{N, N}, {N, N}},
    {{3, N}, {N, N}},
    {{N, 3}, {N, N}},
    {{3, 3}, {N, N}},
    {{N, N}, {N, 3}},
    {{3, N}, {N, 3}},
    {{N, 3}, {N, 3}},
    {{3, 3}, {N, 3}},
    {{N, N}, {3, N}},
    {{3, N}, {3, N}},
    {{N, 3}, {3, N}},
    {{3, 3}, {3, N}},
    {{N, N}, {3, 3}},
    {{3, N}, {3, 3}},
    {{N, 3}, {3, 3}},
    {{3, 3}, {3, 3}},
    {{1, N}, {1, N}},
    {{1, 3}, {1, N}},
    {{1, N}, {1, 3}},
    {{1, 3}, {1, 3}},
    {{2, 2}, {N, N}},
    {{2, 2}, {N, 3}},
    {{2, 2}, {3, N}},
    {{2, 2}, {3, 3}},
    {{N, 1}, {N, 1}},
    {{N, 1}, {3, 1}},
    {{3, 1}, {N, 1}},
    {{3, 1}, {3, 1}},
    {{N, N}, {2, 2}},
    {{3, N}, {2, 2}},
    {{N, 3}, {2, 2}},
    {{3, 3}, {2, 2}},
    {{1, 1}, {1, 1}},
    {{2, 2}, {2, 2}},
    {{0, 2}, {1, N}},
    {{0, 2}, {1, 3}},
    {{2, 0}, {N, 1}},
    {{2, 0}, {3, 1}},
    {{N, 1}, {2, 0}},
    {{3, 1}, {2, 0}},
    {{1, N}, {0, 2}},
    {{1, 3}, {0, 2}},
    {{0, 0}, {1, 1}},
    {{0, 2}, {0, 2}},
    {{1, 1}, {0, 0}},
    {{2, 0}, {2, 0}},
    {{0, 0}, {0, 0}}
};
#undef N

// [tile-id][row][col][x/y]
constexpr std::uint8_t BlockD_Subtiles_IDS[50][2][2][2] = {
//     T-L     T-R       B-L     B-R
    {{{1, 2}, {1, 2}}, {{1, 2}, {1, 2}}},
    {{{2, 0}, {1, 2}}, {{1, 2}, {1, 2}}},
    {{{1, 2}, {2, 0}}, {{1, 2}, {1, 2}}},
    {{{2, 0}, {2, 0}}, {{1, 2}, {1, 2}}},
    {{{1, 2}, {1, 2}}, {{1, 2}, {2, 0}}},
    {{{2, 0}, {1, 2}}, {{1, 2}, {2, 0}}},
    {{{1, 2}, {2, 0}}, {{1, 2}, {2, 0}}},
    {{{2, 0}, {2, 0}}, {{1, 2}, {2, 0}}},
    {{{1, 2}, {1, 2}}, {{2, 0}, {1, 2}}},
    {{{2, 0}, {1, 2}}, {{2, 0}, {1, 2}}},
    {{{1, 2}, {2, 0}}, {{2, 0}, {1, 2}}},
    {{{2, 0}, {2, 0}}, {{2, 0}, {1, 2}}},
    {{{1, 2}, {1, 2}}, {{2, 0}, {2, 0}}},
    {{{2, 0}, {1, 2}}, {{2, 0}, {2, 0}}},
    {{{1, 2}, {2, 0}}, {{2, 0}, {2, 0}}},
    {{{2, 0}, {2, 0}}, {{2, 0}, {2, 0}}},
    {{{0, 2}, {0, 2}}, {{0, 2}, {0, 2}}},
    {{{0, 2}, {2, 0}}, {{0, 2}, {0, 2}}},
    {{{0, 2}, {0, 2}}, {{0, 2}, {2, 0}}},
    {{{0, 2}, {2, 0}}, {{0, 2}, {2, 0}}},
    {{{1, 1}, {1, 1}}, {{1, 1}, {1, 1}}},
    {{{1, 1}, {1, 1}}, {{1, 1}, {2, 0}}},
    {{{1, 1}, {1, 1}}, {{2, 0}, {1, 1}}},
    {{{1, 1}, {1, 1}}, {{2, 0}, {2, 0}}},
    {{{2, 2}, {2, 2}}, {{2, 2}, {2, 2}}},
    {{{2, 2}, {2, 2}}, {{2, 0}, {2, 2}}},
    {{{2, 0}, {2, 2}}, {{2, 2}, {2, 2}}},
    {{{2, 0}, {2, 2}}, {{2, 0}, {2, 2}}},
    {{{1, 3}, {1, 3}}, {{1, 3}, {1, 3}}},
    {{{2, 0}, {1, 3}}, {{1, 3}, {1, 3}}},
    {{{1, 3}, {2, 0}}, {{1, 3}, {1, 3}}},
    {{{2, 0}, {2, 0}}, {{1, 3}, {1, 3}}},
    {{{0, 2}, {2, 2}}, {{0, 2}, {2, 2}}},
    {{{1, 1}, {1, 1}}, {{1, 3}, {1, 3}}},
    {{{0, 1}, {0, 1}}, {{0, 1}, {0, 1}}},
    {{{0, 1}, {0, 1}}, {{0, 1}, {2, 0}}},
    {{{2, 1}, {2, 1}}, {{2, 1}, {2, 1}}},
    {{{2, 1}, {2, 1}}, {{2, 0}, {2, 1}}},
    {{{2, 3}, {2, 3}}, {{2, 3}, {2, 3}}},
    {{{2, 0}, {2, 3}}, {{2, 3}, {2, 3}}},
    {{{0, 3}, {0, 3}}, {{0, 3}, {0, 3}}},
    {{{0, 3}, {2, 0}}, {{0, 3}, {0, 3}}},
    {{{0, 1}, {2, 1}}, {{0, 1}, {2, 1}}},
    {{{0, 1}, {0, 1}}, {{0, 3}, {0, 3}}},
    {{{0, 3}, {2, 3}}, {{0, 3}, {2, 3}}},
    {{{2, 1}, {2, 1}}, {{2, 3}, {2, 3}}},
    {{{0, 1}, {2, 1}}, {{0, 3}, {2, 3}}},
    {{{1, 2}, {1, 2}}, {{1, 2}, {1, 2}}},
    {{{1, 2}, {1, 2}}, {{1, 2}, {1, 2}}},
    {{{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}}
};

// A quarter's chipset tile: quarter (i, j) of a tile comes from quarter (i, j) of tile (x, y).
struct TileXY {
    // Counted in whole 16-pixel tiles, which autotile() turns into pixels.
    int x = 0, y = 0;
};

Raster clearedTile()
{
    // The fill matters because blit() skips transparent pixels: whatever it leaves untouched must
    // already be BlankColour.
    Raster tile(TILE_SIZE, TILE_SIZE);
    tile.fill(0, 0, TILE_SIZE, TILE_SIZE, BlankColour);
    return tile;
}

// Bitmap::Blit: the source's pixels over the destination's, but where the source is transparent.
void blit(Raster &dst, const Raster &src, int sx, int sy)
{
    // The loop covers the whole destination and does not clip, so the source must have that many
    // pixels right of and below (sx, sy).
    for (int y = 0; y < dst.height(); ++y) {
        for (int x = 0; x < dst.width(); ++x) {
            const Rgb colour = src.pixel(sx + x, sy + y);
            if (!(colour == BlankColour))
                dst.setPixel(x, y, colour);
        }
    }
}

// GenerateAutotiles: the tile of the quarters, each 8 x 8 from its chipset tile.
Raster autotile(const Raster &chipset, const TileXY (&quarters)[2][2])
{
    Raster tile = clearedTile();
    for (int j = 0; j < 2; j++) {
        for (int i = 0; i < 2; i++) {
            // The quarter keeps its place within the tile: the right upper quarter (i = 1, j = 0)
            // of tile (4, 5) starts at x = (4 * 2 + 1) * 8 = 72 and y = (5 * 2 + 0) * 8 = 80.
            const int sx = (quarters[j][i].x * 2 + i) * (TILE_SIZE / 2);
            const int sy = (quarters[j][i].y * 2 + j) * (TILE_SIZE / 2);
            for (int y = 0; y < TILE_SIZE / 2; ++y)
                for (int x = 0; x < TILE_SIZE / 2; ++x)
                    tile.setPixel(i * (TILE_SIZE / 2) + x, j * (TILE_SIZE / 2) + y, chipset.pixel(sx + x, sy + y));
        }
    }
    return tile;
}

} // namespace

EasyRpgTilemap::EasyRpgTilemap(const Raster &chipset, const LcfChipset &data) : m_chipset(chipset), m_data(data) {}

Raster EasyRpgTilemap::lowerTile(int tileId, std::uint32_t frames) const
{
    // TilemapLayer::Draw, with Game_Map::GetAnimationSpeed
    auto animation_step_c = (frames / 6) % 4;
    // A step lasts 12 frames when animationSpeed is not zero and 24 when it is; the steps are
    // wrapped to the cycle's length below.
    auto animation_step_ab = frames / (m_data.animationSpeed != 0 ? 12u : 24u);
    if (m_data.animationType != 0) {
        animation_step_ab %= 3;
    } else {
        // Four steps over three pictures, there and back: 0, 1, 2, 1. At frame 36 with 12-frame
        // steps the step is 3, which becomes 1; with the three-step cycle above it would be 0.
        animation_step_ab %= 4;
        if (animation_step_ab == 3) {
            animation_step_ab = 1;
        }
    }
    Raster dst = clearedTile();
    if (tileId >= BLOCK_E && tileId < BLOCK_E + 144) {
        const int id = tileId - BLOCK_E;
        int row, col;
        // The first 96 ids fill six columns of 16 rows from column 12, the others go on at the top
        // of column 18. Id 5100 gives 100, so column 18 + 4 = 22 and row 0.
        if (id < 96) {
            col = 12 + id % 6;
            row = id / 6;
        } else {
            col = 18 + (id - 96) % 6;
            row = (id - 96) / 6;
        }
        blit(dst, m_chipset, col * TILE_SIZE, row * TILE_SIZE);
    } else if (tileId >= BLOCK_C && tileId < BLOCK_D) {
        // Each group of 50 ids has one column, and the animation walks down rows 4 to 7 of it.
        const int col = 3 + (tileId - BLOCK_C) / 50;
        const int row = 4 + int(animation_step_c);
        blit(dst, m_chipset, col * TILE_SIZE, row * TILE_SIZE);
    } else if (tileId < BLOCK_C) {
        // GenerateAutotileAB
        const int animID = int(animation_step_ab);
        // The id is taken apart as block * 1000 + b_subtile * 50 + a_subtile. Id 1123 gives block
        // 1, b_subtile 2 and a_subtile 23; a_subtile must stay below 47, the table's length.
        const int block = tileId / 1000;
        const int b_subtile = (tileId - block * 1000) / 50;
        const int a_subtile = tileId - block * 1000 - b_subtile * 50;
        TileXY quarters[2][2];
        for (int j = 0; j < 2; j++) {
            for (int i = 0; i < 2; i++) {
                if (BlockA_Subtiles_IDS[a_subtile][j][i] != -1)
                    continue;
                // Bit j * 2 + i of b_subtile belongs to quarter (i, j), so the bits run left
                // upper, right upper, left lower, right lower.
                int t = (b_subtile >> (j * 2 + i)) & 1;
                if (block == 2)
                    t ^= 3;
                // For blocks 0 and 1 the bit picks row 4 or 5. For block 2 the exclusive or turns
                // 0 into 3 and 1 into 2, so the rows are 7 and 6.
                quarters[j][i] = {animID, 4 + t};
            }
        }
        for (int j = 0; j < 2; j++) {
            for (int i = 0; i < 2; i++) {
                if (BlockA_Subtiles_IDS[a_subtile][j][i] == -1)
                    continue;
                // Block 1 takes these quarters from three columns further right than blocks 0 and
                // 2; the column still moves with the animation.
                quarters[j][i] = {animID + (block == 1 ? 3 : 0), BlockA_Subtiles_IDS[a_subtile][j][i]};
            }
        }
        // Quarters with their bit set replace what the table just gave, so this pass must come
        // last. In id 1123 the table fills the quarters from rows 2, 2, 3 and 3, then bit 1 of
        // b_subtile 2 puts row 5 into the right upper one. With either part zero the earlier
        // passes already have the result.
        if (b_subtile != 0 && a_subtile != 0) {
            for (int j = 0; j < 2; j++) {
                for (int i = 0; i < 2; i++) {
                    int t = (b_subtile >> (j * 2 + i)) & 1;
                    if (block == 2)
                        t *= 2;
                    if (t == 0)
                        continue;
                    quarters[j][i] = {animID, 4 + t};
                }
            }
        }
        blit(dst, autotile(m_chipset, quarters), 0, 0);
    } else {
        // GenerateAutotileD
        const int block = (tileId - 4000) / 50;
        const int subtile = tileId - 4000 - block * 50;
        int block_x, block_y;
        // Blocks 0 to 3 lie two by two from row 8 at columns 0 and 3, the others in pairs from row
        // 0 at columns 6 and 9. Id 4275 is block 5, subtile 25, and so starts at (9, 0).
        if (block < 4) {
            block_x = (block % 2) * 3;
            block_y = 8 + (block / 2) * 4;
        } else {
            block_x = 6 + (block % 2) * 3;
            block_y = ((block - 4) / 2) * 4;
        }
        TileXY quarters[2][2];
        // The table's pairs are offsets within the block. For id 4275 the left lower quarter has
        // {2, 0} and comes from tile (11, 0), the other three have {2, 2} and come from (11, 2).
        for (int j = 0; j < 2; j++)
            for (int i = 0; i < 2; i++)
                quarters[j][i] = {block_x + BlockD_Subtiles_IDS[subtile][j][i][0],
                                  block_y + BlockD_Subtiles_IDS[subtile][j][i][1]};
        blit(dst, autotile(m_chipset, quarters), 0, 0);
    }
    return dst;
}

Raster EasyRpgTilemap::upperTile(int tileId) const
{
    // An id outside the 144 of this layer leaves the tile fully transparent.
    Raster dst = clearedTile();
    if (tileId >= BLOCK_F && tileId < BLOCK_F + 144) {
        const int id = tileId - BLOCK_F;
        int row, col;
        // The first 48 ids take rows 8 to 15 from column 18, the rest start at the top of column
        // 24: id 10050 gives 50, so column 26, row 0.
        if (id < 48) {
            col = 18 + id % 6;
            row = 8 + id / 6;
        } else {
            col = 24 + (id - 48) % 6;
            row = (id - 48) / 6;
        }
        blit(dst, m_chipset, col * TILE_SIZE, row * TILE_SIZE);
    }
    return dst;
}

bool EasyRpgTilemap::lowerIsAbove(int tileId) const
{
    // CreateTileCacheAt
    const int chip_index = tileId >= BLOCK_E   ? tileId - BLOCK_E + 18
                           : tileId >= BLOCK_D ? (tileId - BLOCK_D) / 50 + 6
                           : tileId >= BLOCK_C ? (tileId - BLOCK_C) / 50 + 3
                                               : tileId / 1000;
    // Wall counts like Above here, but upperIsAbove() asks for Above alone.
    return (m_data.lowerPassage[std::size_t(chip_index)] & (Passable::Wall | Passable::Above)) != 0;
}

bool EasyRpgTilemap::upperIsAbove(int tileId) const
{
    // The id must be 10000 or more, or the index would wrap around to a huge number.
    return (m_data.upperPassage[std::size_t(tileId - BLOCK_F)] & Passable::Above) != 0;
}

Raster EasyRpgTilemap::shownCell(int lowerId, int upperId, std::uint32_t frames) const
{
    // The sublayers' z: Priority_TilesetBelow + TileBelow (+ 1 for the upper layer), then
    // Priority_TilesetAbove + TileAbove (+ 1), the characters between them.
    const Raster lower = lowerTile(lowerId, frames);
    const Raster upper = upperTile(upperId);
    Raster shown = clearedTile();
    // The two tests of each tile exclude each other, so it is drawn exactly once. A lower tile
    // that is above covers an upper tile that is not, though it belongs to the lower layer.
    if (!lowerIsAbove(lowerId))
        blit(shown, lower, 0, 0);
    if (!upperIsAbove(upperId))
        blit(shown, upper, 0, 0);
    if (lowerIsAbove(lowerId))
        blit(shown, lower, 0, 0);
    if (upperIsAbove(upperId))
        blit(shown, upper, 0, 0);
    return shown;
}

bool EasyRpgTilemap::isPassableLowerTile(const LcfMap &map, int bit, int tile_index) const
{
    const int tile_raw_id = map.lowerLayer[std::size_t(tile_index)];
    int tile_id = 0;
    if (tile_raw_id >= BLOCK_E) {
        tile_id = tile_raw_id - BLOCK_E + BLOCK_E_INDEX;
    } else if (tile_raw_id >= BLOCK_D) {
        tile_id = (tile_raw_id - BLOCK_D) / BLOCK_D_STRIDE + BLOCK_D_INDEX;
        const int autotile_id = (tile_raw_id - BLOCK_D) % BLOCK_D_STRIDE;
        // The listed subtiles are exactly those whose two upper quarters have row 1 in
        // BlockD_Subtiles_IDS. With the Wall flag they let the step through whatever direction is
        // asked; other subtiles fall through to the direction bits.
        if (((m_data.lowerPassage[std::size_t(tile_id)] & Passable::Wall) != 0)
            && ((autotile_id >= 20 && autotile_id <= 23) || (autotile_id >= 33 && autotile_id <= 37)
                || autotile_id == 42 || autotile_id == 43 || autotile_id == 45 || autotile_id == 46))
            return true;
    } else if (tile_raw_id >= BLOCK_C) {
        tile_id = (tile_raw_id - BLOCK_C) / BLOCK_C_STRIDE + BLOCK_C_INDEX;
    } else {
        tile_id = tile_raw_id / BLOCK_B_STRIDE;
    }
    return (m_data.lowerPassage[std::size_t(tile_id)] & bit) != 0;
}

bool EasyRpgTilemap::isPassableTile(const LcfMap &map, int bit, int x, int y) const
{
    // Cells outside the map refuse the step, with no wrapping at the edges.
    if (x < 0 || y < 0 || x >= map.width || y >= map.height)
        return false;
    const int tile_index = x + y * map.width;
    const int tile_id = map.upperLayer[std::size_t(tile_index)] - BLOCK_F;
    if ((m_data.upperPassage[std::size_t(tile_id)] & bit) == 0)
        return false;
    // An upper tile that lacks Above settles the matter by itself; one that has it lets the lower
    // tile decide as well.
    if ((m_data.upperPassage[std::size_t(tile_id)] & Passable::Above) == 0)
        return true;
    return isPassableLowerTile(map, bit, tile_index);
}

bool EasyRpgTilemap::canStep(const LcfMap &map, int x, int y, int dx, int dy) const
{
    // GetPassableMask
    const auto mask = [](int old_x, int old_y, int new_x, int new_y) {
        // A diagonal step sets two bits, and the tests for a nonzero result accept it if either is
        // allowed. A step of (0, 0) gives no bit and is refused.
        int bit = 0;
        if (new_x > old_x)
            bit |= Passable::Right;
        if (new_x < old_x)
            bit |= Passable::Left;
        if (new_y > old_y)
            bit |= Passable::Down;
        if (new_y < old_y)
            bit |= Passable::Up;
        return bit;
    };
    // The cell entered is asked for the opposite side: a step right needs Right on the cell left
    // and Left on the cell entered.
    const int bit_from = mask(x, y, x + dx, y + dy);
    const int bit_to = mask(x + dx, y + dy, x, y);
    return isPassableTile(map, bit_from, x, y) && isPassableTile(map, bit_to, x + dx, y + dy);
}

Raster doubledTile(const Raster &tile)
{
    Raster doubled(2 * tile.width(), 2 * tile.height());
    // Halving the coordinates rounds down, so x = 6 and x = 7 both read pixel 3 and each source
    // pixel becomes a 2 x 2 block.
    for (int y = 0; y < doubled.height(); ++y)
        for (int x = 0; x < doubled.width(); ++x)
            doubled.setPixel(x, y, tile.pixel(x / 2, y / 2));
    return doubled;
}

} // namespace tessaroll::test
