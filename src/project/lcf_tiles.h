#pragma once

// The tile ids of RPG Maker 2000/2003 maps, as EasyRPG Player reads them (src/map_data.h, its BLOCK_
// constants; src/tilemap_layer.cpp, TilemapLayer::Draw and the autotile tables), and where each one
// lies in what the chipset conversion makes of its chipset.

#include "convert/animation.h"
#include "tileset/chipset_rest_output.h"

#include <array>
#include <optional>

namespace tessaroll {

enum class LcfTileKind {
    Water,            // 0-2999
    AnimatedTile,     // 3000, 3050, 3100: C1, C2, C3
    GroundAutotile,   // 4000 + 50 k + s: D(k+1)
    LowerTile,        // 5000 + n
    UpperTile,        // 10000 + n
};

// What a tile id names.
struct LcfTile {
    LcfTileKind kind = LcfTileKind::LowerTile;
    // Water: the block id div 1000 (0 the first water, 1 the second, 2 the deep water); AnimatedTile:
    // 0 to 2 for C1 to C3; GroundAutotile: k, 0 to 11 for D1 to D12; LowerTile, UpperTile: n, 0 to 143.
    int index = 0;
    // Water: b = (id mod 1000) div 50, the quarters where shallow and deep water meet (0: none).
    int quarters = 0;
    // Water: a = id mod 50 (0 to 46); GroundAutotile: s (0 to 49).
    int shape = 0;

    friend constexpr bool operator==(const LcfTile &, const LcfTile &) = default;
};

inline constexpr int LcfWaterEnd = 3000;
inline constexpr int LcfAnimatedTileStart = 3000;
inline constexpr int LcfGroundAutotileStart = 4000;
inline constexpr int LcfLowerTileStart = 5000;
inline constexpr int LcfUpperTileStart = 10000;
inline constexpr int LcfBlockStride = 50;   // between C1-C3 and between D1-D12
inline constexpr int LcfWaterShapes = 47;   // a: TilemapLayer::GenerateAutotileAB refuses 47 and above
inline constexpr int LcfWaterQuarters = 16; // b: and 16 and above

// A lower layer's id: water, an animated tile, a ground autotile or a lower tile; none for an id the
// runtime draws nothing sensible for (3150-3999, 4600-4999, from 5144 on, a water shape above 46 or
// quarters above 15).
std::optional<LcfTile> decodeLowerTile(int id);
// An upper layer's id: 10000 to 10143; none for any other.
std::optional<LcfTile> decodeUpperTile(int id);

// The passage entry a tile uses: for a lower tile one of the chipset's 162 lower entries, the waters
// 0-2, C1-C3 3-5, D1-D12 6-17 and the lower tiles 18-161 (ChipIdToIndex in map_data.h, which
// Game_Map::IsPassableLowerTile follows); for an upper tile entry n of its 144.
int passageEntry(const LcfTile &tile);

// The set of convertRpgMaker2k's strip (counted from 0, as the strip counts them) that holds D(k+1):
// TilemapLayer::GenerateAutotileD reads D1-D4 from the chipset's first column of blocks, at 16-pixel
// tile (3 (k mod 2), 8 + 4 (k div 2)), and D5-D12 from its second, at (6 + 3 (k mod 2), 4 ((k - 4) div 2)),
// which the strip's copied sets 6-17 hold as chipset_conversion.cpp lays them out. In the files' names,
// which count from 1, D1 is set 11, D2 12, D3 15, D4 16, D5 7, ..., D12 18.
inline constexpr std::array<int, 12> GroundAutotileSets{10, 11, 14, 15, 6, 7, 8, 9, 12, 13, 16, 17};

// The frames of each water as sets: the first water's in sets 0-2 of the chipset's strip, the
// second's in 3-5 (GenerateAutotileAB takes the second water's pieces three tiles to the right), the
// deep water's in the deep water's own strip, numbered after the chipset's 18 sets.
inline constexpr std::array<AnimationGroup, 3> WaterGroups{{{0, 3}, {3, 3}, DeepWaterGroup}};

// What an autotile's shape draws: for shapes 0 to 46, variant (shape + 46) mod 47 of its set (the
// runtime's shape 0 is the tile whose eight neighbours are all alike, our variant 46; its shapes 1 to
// 46 are our variants 0 to 45, as BlockD_Subtiles_IDS and BlockA_Subtiles_IDS list their quarters);
// shapes 47 and 48 draw as shape 0 (variant 46); shape 49 draws the set's own top-left tile, which no
// variant holds: AutotileTopLeftTile.
inline constexpr int AutotileTopLeftTile = -1;
constexpr int autotileVariant(int shape)
{
    if (shape == 49)
        return AutotileTopLeftTile;
    if (shape >= 47)
        return 46;
    return (shape + 46) % 47;
}

} // namespace tessaroll
