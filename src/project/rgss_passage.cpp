/*
 * Works out which of the four directions each map cell forbids, then which edges between
 * neighbouring cells are blocked. Each game has its own rule for one cell, which passageOf applies
 * over the whole map. The rules read the tile layers separately for each direction, because one
 * tile may settle one direction and leave another to the layer below. The finished cell bytes then
 * go into blockedEdges.
 */
#include "rgss_passage.h"

namespace tessaroll {

namespace {

constexpr std::uint8_t AllDirections = PassageDown | PassageLeft | PassageRight | PassageUp;
constexpr std::uint16_t AboveCharacters = 0x10;
constexpr std::uint8_t Directions[] = {PassageDown, PassageLeft, PassageRight, PassageUp};

// Both games read the three tile layers from the top.
constexpr int TileLayers = 3;

template <typename Blocked>
MapPassage passageOf(const RgssMap &map, Blocked blockedAt)
{
    MapPassage passage;
    passage.width = map.width;
    passage.height = map.height;
    passage.blocked.resize(std::size_t(map.width) * std::size_t(map.height));
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x)
            passage.blocked[std::size_t(x) + std::size_t(map.width) * std::size_t(y)] = blockedAt(x, y);
    // Needs the whole array filled, since an edge also reads the cell to the right or below.
    passage.edges = blockedEdges(map.width, map.height, passage.blocked);
    return passage;
}

} // namespace

std::uint8_t xpBlockedDirections(const RgssMap &map, const XpTileset &tileset, int x, int y)
{
    std::uint8_t blocked = 0;
    for (const std::uint8_t bit : Directions) {
        for (int layer = TileLayers - 1; layer >= 0; --layer) {
            const int id = map.tileAt(x, y, layer);
            const std::uint16_t passage = tileset.passages.atOr(id, 0, 0, 0);
            if ((passage & bit) != 0 || (passage & AllDirections) == AllDirections) {
                blocked |= bit;
                break;
            }
            // The tile has not blocked: priority 0 ends the search as allowed, any other hands on
            // to the layer below. With a top tile of passage 0 and priority 1 over one of passage
            // 0x02 and priority 0, only left is blocked.
            if (tileset.priorities.atOr(id, 0, 0, 0) == 0)
                break;
        }
    }
    return blocked;
}

std::uint8_t vxAceBlockedDirections(const RgssMap &map, const VxAceTileset &tileset, int x, int y)
{
    std::uint8_t blocked = 0;
    for (const std::uint8_t bit : Directions) {
        // Stays false when all three layers are skipped, so such a cell ends as 0x0F.
        bool allowed = false;
        for (int layer = TileLayers - 1; layer >= 0; --layer) {
            const std::uint16_t flags = tileset.flagsOf(map.tileAt(x, y, layer));
            if ((flags & AboveCharacters) != 0)
                continue;
            allowed = (flags & bit) == 0;
            break;
        }
        if (!allowed)
            blocked |= bit;
    }
    return blocked;
}

MapPassage xpPassage(const RgssMap &map, const XpTileset &tileset)
{
    return passageOf(map, [&](int x, int y) { return xpBlockedDirections(map, tileset, x, y); });
}

MapPassage vxAcePassage(const RgssMap &map, const VxAceTileset &tileset)
{
    return passageOf(map, [&](int x, int y) { return vxAceBlockedDirections(map, tileset, x, y); });
}

std::vector<BlockedEdge> blockedEdges(int width, int height, const std::vector<std::uint8_t> &blocked)
{
    const auto at = [&](int x, int y) { return blocked[std::size_t(x) + std::size_t(width) * std::size_t(y)]; };
    std::vector<BlockedEdge> edges;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each edge is tested once, from its left or upper cell, so two forbidding cells still
            // give one entry.
            if (x + 1 < width && ((at(x, y) & PassageRight) != 0 || (at(x + 1, y) & PassageLeft) != 0))
                edges.push_back({x, y, BlockedEdge::Neighbour::Right});
            if (y + 1 < height && ((at(x, y) & PassageDown) != 0 || (at(x, y + 1) & PassageUp) != 0))
                edges.push_back({x, y, BlockedEdge::Neighbour::Below});
        }
    }
    return edges;
}

} // namespace tessaroll
