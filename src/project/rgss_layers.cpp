/*
 * Packs into one byte per map cell which of its tile layers draw above characters; the two games
 * share the walk over the map and differ only in the test they pass in.
 */
#include "rgss_layers.h"

#include "project/xp_tile_id.h"

namespace tessaroll {

namespace {

constexpr int TileLayers = 3;
constexpr std::uint16_t AboveCharacters = 0x10;

template <typename Above>
LayerPlacement placementOf(const RgssMap &map, Above isAbove)
{
    LayerPlacement placement;
    placement.width = map.width;
    placement.height = map.height;
    placement.above.resize(std::size_t(map.width) * std::size_t(map.height));
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            // A cell whose layers 0 and 2 are above and whose layer 1 is not gets 1 | 4 = 5.
            std::uint8_t bits = 0;
            for (int layer = 0; layer < TileLayers; ++layer)
                if (isAbove(int(map.tileAt(x, y, layer))))
                    bits |= std::uint8_t(1 << layer);
            placement.above[std::size_t(x) + std::size_t(map.width) * std::size_t(y)] = bits;
        }
    }
    return placement;
}

} // namespace

LayerPlacement xpPlacement(const RgssMap &map, const XpTileset &tileset)
{
    // The id is tested first, since tile 0 can carry a priority above 0.
    return placementOf(map, [&](int id) { return id >= XpAutotileFirstId && tileset.priorities.atOr(id, 0, 0, 0) > 0; });
}

LayerPlacement vxAcePlacement(const RgssMap &map, const VxAceTileset &tileset)
{
    return placementOf(map, [&](int id) { return id > 0 && (tileset.flagsOf(id) & AboveCharacters) != 0; });
}

} // namespace tessaroll
