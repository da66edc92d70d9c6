/*
 * Decides from the flags of a cell's tiles which ways a character may leave it, and from two cells
 * together whether the step between them is open. checkPassage reads the layers of one cell.
 * canStep asks it about both ends of one step, while blockedEdges asks it once for each cell and
 * direction, keeps the answers as bit masks and then compares neighbours. Both need the direction
 * out of one cell and the reverse direction out of the other, so they agree about an edge inside
 * the map.
 */
#include "map_passage.h"

namespace tessaroll {

namespace {

// The passage bits of the directions a cell allows.
std::uint16_t allowedDirections(const MapData &map, const Tileset &tileset, int x, int y)
{
    std::uint16_t allowed = 0;
    for (const Direction direction : {Direction::Down, Direction::Left, Direction::Right, Direction::Up})
        if (isPassable(map, tileset, x, y, direction))
            allowed |= passageBit(direction);
    return allowed;
}

struct Step {
    int dx, dy;
};

constexpr Step stepOf(Direction direction)
{
    switch (direction) {
    case Direction::Down:
        return {0, 1};
    case Direction::Left:
        return {-1, 0};
    case Direction::Right:
        return {1, 0};
    case Direction::Up:
        break;
    }
    return {0, -1};
}

} // namespace

bool checkPassage(const MapData &map, const Tileset &tileset, int x, int y, std::uint16_t bit)
{
    // Game_Map.layeredTiles: the top layer first.
    for (int z = map.tileLayers - 1; z >= 0; --z) {
        const std::uint16_t flag = tileset.flag(map.at(x, y, z));
        if ((flag & AboveCharacters) != 0)
            continue;
        // For a single bit, either this test or the next one holds, so the first tile without the
        // star decides. With 0x0f, a tile with none of the four bits allows and one with all four
        // forbids, but 0x06 meets neither test and the loop goes on to the layer beneath.
        if ((flag & bit) == 0)
            return true;
        if ((flag & bit) == bit)
            return false;
    }
    return false;
}

bool canStep(const MapData &map, const Tileset &tileset, int x, int y, Direction direction)
{
    const Step step = stepOf(direction);
    const int x2 = x + step.dx;
    const int y2 = y + step.dy;
    // Both cells are checked before a tile of either is read, so map.at is not asked for a cell
    // off the map.
    if (!map.contains(x, y) || !map.contains(x2, y2))
        return false;
    return isPassable(map, tileset, x, y, direction) && isPassable(map, tileset, x2, y2, reverseDirection(direction));
}

std::vector<BlockedEdge> blockedEdges(const MapData &map, const Tileset &tileset)
{
    // Each cell's directions once, then each edge from the two cells beside it.
    std::vector<std::uint16_t> allowed(std::size_t(map.width) * std::size_t(map.height));
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x)
            allowed[std::size_t(y) * std::size_t(map.width) + std::size_t(x)] = allowedDirections(map, tileset, x, y);
    auto allows = [&](int x, int y, Direction direction) {
        return (allowed[std::size_t(y) * std::size_t(map.width) + std::size_t(x)] & passageBit(direction)) != 0;
    };

    std::vector<BlockedEdge> edges;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            // The bounds test has to come first: on a map 3 cells wide, x + 1 = 3 in row 0 would
            // index the first cell of row 1.
            if (x + 1 < map.width && !(allows(x, y, Direction::Right) && allows(x + 1, y, Direction::Left)))
                edges.push_back({x, y, BlockedEdge::Neighbour::Right});
            if (y + 1 < map.height && !(allows(x, y, Direction::Down) && allows(x, y + 1, Direction::Up)))
                edges.push_back({x, y, BlockedEdge::Neighbour::Below});
        }
    }
    return edges;
}

} // namespace tessaroll
