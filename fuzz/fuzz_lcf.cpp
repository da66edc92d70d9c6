#include "project/lcf_data.h"
#include "project/lcf_passage.h"
#include "project/lcf_reader.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

namespace {

using namespace tessaroll;

// A refusal names its file and a byte within the bytes read; any other is a finding.
void checkRefusal(const LcfError &error, const char *file, std::size_t size)
{
    if (error.file() != file || std::string(error.what()).rfind(std::string(file) + ": ", 0) != 0
        || error.text().empty() || (error.offset() && *error.offset() > size))
        std::abort();
}

// A map that reads holds width x height ids that each name a tile; its passage, worked out with a
// chipset whose entries come from the bytes, names only edges inside it and gives every cell a layer.
void checkMap(const LcfMap &map, std::span<const std::uint8_t> bytes)
{
    if (map.width < 1 || map.width > LcfMostMapCells || map.height < 1 || map.height > LcfMostMapCells)
        std::abort();
    const std::size_t cells = std::size_t(map.width) * std::size_t(map.height);
    if (map.lowerLayer.size() != cells || map.upperLayer.size() != cells || map.eventCount < 0)
        std::abort();
    for (std::size_t i = 0; i < cells; ++i)
        if (!decodeLowerTile(map.lowerLayer[i]) || !decodeUpperTile(map.upperLayer[i]))
            std::abort();

    LcfChipset chipset;
    for (std::size_t i = 0; i < chipset.lowerPassage.size(); ++i)
        chipset.lowerPassage[i] = bytes[i % bytes.size()];
    for (std::size_t i = 0; i < chipset.upperPassage.size(); ++i)
        chipset.upperPassage[i] = bytes[(i * 7 + 3) % bytes.size()];
    for (const BlockedEdge &edge : blockedEdges(map, chipset)) {
        if (edge.x < 0 || edge.y < 0 || edge.x + (edge.neighbour == BlockedEdge::Neighbour::Right ? 1 : 0) >= map.width
            || edge.y + (edge.neighbour == BlockedEdge::Neighbour::Right ? 0 : 1) >= map.height)
            std::abort();
    }
    const LcfBoardLayers layers = boardLayers(map, chipset);
    if (layers.lower.size() != cells || layers.upper.size() != cells)
        std::abort();
    for (std::size_t i = 0; i < cells; ++i)
        if ((layers.lower[i] != 1 && layers.lower[i] != 3) || (layers.upper[i] != 2 && layers.upper[i] != 4))
            std::abort();
}

} // namespace

// Reads the bytes as a map, a database and a map tree; each either reads, and what it gives is checked
// against itself, or is refused with an LcfError. Anything else (a crash, a sanitizer report, another
// exception, a contradiction) is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        checkMap(readLcfMap(bytes, "map"), bytes);
    } catch (const LcfError &error) {
        checkRefusal(error, "map", size);
    }
    try {
        const LcfDatabase database = readLcfDatabase(bytes, "database");
        if (database.chipsets.empty() || database.chipset(1) != &database.chipsets[0]
            || database.chipset(int(database.chipsets.size()) + 1) != nullptr)
            std::abort();
    } catch (const LcfError &error) {
        checkRefusal(error, "database", size);
    }
    try {
        const LcfMapTree tree = readLcfMapTree(bytes, "tree");
        for (const LcfTreeEntry &entry : tree.entries)
            if (tree.entry(entry.id) != &entry)
                std::abort();
    } catch (const LcfError &error) {
        checkRefusal(error, "tree", size);
    }
    return 0;
}
