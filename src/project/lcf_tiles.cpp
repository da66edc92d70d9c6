/*
 * Splits a layer's raw tile id into a kind and small indices counted from 0, and maps that result
 * to the tile's passage entry. Lower and upper layers have separate decoders, and an id outside a
 * decoder's ranges gives no tile. passageEntry checks no range itself, so it relies on a tile as a
 * decoder returned it.
 */
#include "lcf_tiles.h"

namespace tessaroll {

namespace {

constexpr int AnimatedTileCount = 3;
constexpr int GroundAutotileCount = 12;
constexpr int PlainTileCount = 144;
constexpr int WaterBlockStride = 1000;

// The first passage entries of each kind among the 162 lower ones (map_data.h BLOCK_x_INDEX).
constexpr int AnimatedTileEntries = 3;
constexpr int GroundAutotileEntries = 6;
constexpr int LowerTileEntries = 18;

} // namespace

std::optional<LcfTile> decodeLowerTile(int id)
{
    if (id < 0)
        return std::nullopt;
    if (id < LcfWaterEnd) {
        // For id 2325, 2325 / 1000 gives water 2, the remaining 325 / 50 gives quarters 6, and
        // 2325 % 50 gives shape 25.
        const LcfTile tile{LcfTileKind::Water, id / WaterBlockStride, id % WaterBlockStride / LcfBlockStride,
                           id % LcfBlockStride};
        if (tile.quarters >= LcfWaterQuarters || tile.shape >= LcfWaterShapes)
            return std::nullopt;
        return tile;
    }
    // Ids below 3000 have returned by now, so the difference is never negative; 3050 to 3099 all
    // give index 1.
    if (id < LcfAnimatedTileStart + AnimatedTileCount * LcfBlockStride)
        return LcfTile{LcfTileKind::AnimatedTile, (id - LcfAnimatedTileStart) / LcfBlockStride};
    if (id >= LcfGroundAutotileStart && id < LcfGroundAutotileStart + GroundAutotileCount * LcfBlockStride) {
        const int offset = id - LcfGroundAutotileStart;
        return LcfTile{LcfTileKind::GroundAutotile, offset / LcfBlockStride, 0, offset % LcfBlockStride};
    }
    if (id >= LcfLowerTileStart && id < LcfLowerTileStart + PlainTileCount)
        return LcfTile{LcfTileKind::LowerTile, id - LcfLowerTileStart};
    return std::nullopt;
}

std::optional<LcfTile> decodeUpperTile(int id)
{
    if (id >= LcfUpperTileStart && id < LcfUpperTileStart + PlainTileCount)
        return LcfTile{LcfTileKind::UpperTile, id - LcfUpperTileStart};
    return std::nullopt;
}

int passageEntry(const LcfTile &tile)
{
    switch (tile.kind) {
    case LcfTileKind::Water:
        return tile.index;
    case LcfTileKind::AnimatedTile:
        return AnimatedTileEntries + tile.index;
    case LcfTileKind::GroundAutotile:
        return GroundAutotileEntries + tile.index;
    case LcfTileKind::LowerTile:
        return LowerTileEntries + tile.index;
    // Counts from 0 in the upper entries, so it overlaps the lower numbers.
    case LcfTileKind::UpperTile:
        return tile.index;
    }
    return 0;
}

} // namespace tessaroll
