/*
 * Derives walking and drawing order from the passage bits of a chipset. cellAllows combines the
 * upper and lower tile of one cell, blockedEdges asks it about the two cells at each inner edge,
 * and boardLayers uses drawnAboveCharacters to lift tiles over the player. Nothing is kept between
 * calls, and both whole-map functions check the layer sizes before they index.
 */
#include "lcf_passage.h"

#include <algorithm>
#include <stdexcept>

namespace tessaroll {

namespace {

void checkLayers(const LcfMap &map)
{
    // A negative side counts as 0, since a direct cast would make it huge: a -3 x 5 map then fits
    // only empty layers.
    const std::size_t cells = std::size_t(std::max(map.width, 0)) * std::size_t(std::max(map.height, 0));
    if (map.lowerLayer.size() != cells || map.upperLayer.size() != cells)
        throw std::invalid_argument("the map's layers do not hold its width x height cells");
}

// The shapes of a squared ground autotile that Game_Map::IsPassableLowerTile opens in every
// direction: those along the autotile's upper edge, where the player walks behind a wall's top.
constexpr bool isSquareOpenShape(int shape)
{
    return (shape >= 20 && shape <= 23) || (shape >= 33 && shape <= 37) || shape == 42 || shape == 43 || shape == 45
           || shape == 46;
}

bool lowerAllows(int id, const LcfChipset &chipset, std::uint8_t direction)
{
    const std::optional<LcfTile> tile = decodeLowerTile(id);
    if (!tile)
        return false;
    const std::uint8_t entry = chipset.lowerPassage[std::size_t(passageEntry(*tile))];
    // Tested before the direction bits, which an open shape overrides; the other shapes of a
    // squared autotile fall through to them.
    if (tile->kind == LcfTileKind::GroundAutotile && (entry & PassSquare) != 0 && isSquareOpenShape(tile->shape))
        return true;
    return (entry & direction) != 0;
}

} // namespace

bool cellAllows(const LcfMap &map, const LcfChipset &chipset, int x, int y, std::uint8_t direction)
{
    const std::optional<LcfTile> upper = decodeUpperTile(map.upperTile(x, y));
    if (!upper)
        return false;
    const std::uint8_t entry = chipset.upperPassage[std::size_t(passageEntry(*upper))];
    // The upper tile's refusal is final, star or not. An entry of 0x10 blocks every direction,
    // 0x0F opens all four by itself, and 0x1F passes the question on to the lower tile.
    if ((entry & direction) == 0)
        return false;
    if ((entry & PassAbove) == 0)
        return true;
    return lowerAllows(map.lowerTile(x, y), chipset, direction);
}

std::vector<BlockedEdge> blockedEdges(const LcfMap &map, const LcfChipset &chipset)
{
    checkLayers(map);
    std::vector<BlockedEdge> edges;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            // Looking only right and below meets each inner edge once: a 3 x 2 map has 4 + 3 = 7.
            // One test serves both ways across, as the step back needs the same two bits. The
            // bound keeps the neighbour inside the map.
            if (x + 1 < map.width
                && !(cellAllows(map, chipset, x, y, PassRight) && cellAllows(map, chipset, x + 1, y, PassLeft)))
                edges.push_back({x, y, BlockedEdge::Neighbour::Right});
            if (y + 1 < map.height
                && !(cellAllows(map, chipset, x, y, PassDown) && cellAllows(map, chipset, x, y + 1, PassUp)))
                edges.push_back({x, y, BlockedEdge::Neighbour::Below});
        }
    }
    return edges;
}

bool drawnAboveCharacters(const LcfTile &tile, const LcfChipset &chipset)
{
    if (tile.kind == LcfTileKind::UpperTile)
        return (chipset.upperPassage[std::size_t(passageEntry(tile))] & PassAbove) != 0;
    // The square lifts a lower tile of any kind and shape here, not just the autotile shapes that
    // it opens for walking.
    return (chipset.lowerPassage[std::size_t(passageEntry(tile))] & (PassAbove | PassSquare)) != 0;
}

LcfBoardLayers boardLayers(const LcfMap &map, const LcfChipset &chipset)
{
    checkLayers(map);
    const std::size_t cells = map.lowerLayer.size();
    // An id that names no tile keeps these ordinary layers, 1 and 2.
    LcfBoardLayers layers{std::vector<std::uint8_t>(cells, 1), std::vector<std::uint8_t>(cells, 2)};
    for (std::size_t i = 0; i < cells; ++i) {
        if (const std::optional<LcfTile> lower = decodeLowerTile(map.lowerLayer[i]);
            lower && drawnAboveCharacters(*lower, chipset))
            layers.lower[i] = 3;
        if (const std::optional<LcfTile> upper = decodeUpperTile(map.upperLayer[i]);
            upper && drawnAboveCharacters(*upper, chipset))
            layers.upper[i] = 4;
    }
    return layers;
}

} // namespace tessaroll
