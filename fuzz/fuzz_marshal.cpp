#include "project/marshal_reader.h"
#include "project/rgss_data.h"
#include "project/rgss_layers.h"
#include "project/rgss_passage.h"
#include "project/xp_tile_id.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <unordered_set>

namespace {

using namespace tessaroll;

// Walks every value once (links make a value reachable more than once) and checks what the reader
// promises: offsets inside the stream, no list longer than the stream, Tables whose cells match their sizes.
void checkValues(const MarshalValue &root, std::size_t size)
{
    std::unordered_set<const MarshalValue *> seen;
    std::vector<const MarshalValue *> pending{&root};
    while (!pending.empty()) {
        const MarshalValue *value = pending.back();
        pending.pop_back();
        if (value == nullptr || !seen.insert(value).second)
            continue;
        if (value->offset >= size && value->kind != MarshalValue::Kind::Nil && value->kind != MarshalValue::Kind::True
            && value->kind != MarshalValue::Kind::False)
            std::abort();
        if (value->items.size() > size || value->entries.size() > size || value->fields.size() > size
            || value->bytes.size() > size)
            std::abort();
        if (value->kind == MarshalValue::Kind::UserData && value->name == "Table") {
            std::string problem;
            const std::optional<RgssTable> table = decodeTable(value->bytes, problem);
            if (table.has_value() == !problem.empty())
                std::abort();
            if (table && table->cells.size() != std::size_t(table->xSize) * std::size_t(table->ySize) * std::size_t(table->zSize))
                std::abort();
        }
        pending.insert(pending.end(), value->items.begin(), value->items.end());
        for (const auto &[key, item] : value->entries) {
            pending.push_back(key);
            pending.push_back(item);
        }
        pending.push_back(value->hashDefault);
        for (const auto &field : value->fields)
            pending.push_back(field.second);
    }
}

template <typename Reading>
void checkReading(const Reading &reading)
{
    if (reading.ok() == !reading.problem.empty())
        std::abort();
}

// A map read from the stream runs through passage and placement with a tileset of its own, whose
// tables are shorter than many ids, as a damaged file's may be.
void checkMap(const RgssMap &map, RgssGeneration generation)
{
    if (map.data.cells.size() != std::size_t(map.width) * std::size_t(map.height) * std::size_t(map.layerCount()))
        std::abort();
    RgssTable table;
    table.xSize = 400;
    table.ySize = 1;
    table.zSize = 1;
    table.cells.assign(400, 0);
    for (std::size_t i = 0; i < table.cells.size(); ++i)
        table.cells[i] = std::uint16_t(i * 7 % 17);
    MapPassage passage;
    LayerPlacement placement;
    if (generation == RgssGeneration::Xp) {
        XpTileset tileset;
        tileset.passages = table;
        tileset.priorities = table;
        passage = xpPassage(map, tileset);
        placement = xpPlacement(map, tileset);
        for (const MissingXpTile &missing : xpMissingTiles(map, tileset))
            if (!map.data.contains(missing.x, missing.y, missing.layer))
                std::abort();
    } else {
        VxAceTileset tileset;
        tileset.flags = table;
        passage = vxAcePassage(map, tileset);
        placement = vxAcePlacement(map, tileset);
    }
    for (const BlockedEdge &edge : passage.edges)
        if (edge.x < 0 || edge.y < 0 || edge.x + (edge.neighbour == BlockedEdge::Neighbour::Right ? 1 : 0) >= map.width || edge.y + (edge.neighbour == BlockedEdge::Neighbour::Right ? 0 : 1) >= map.height)
            std::abort();
    if (placement.above.size() != std::size_t(map.width) * std::size_t(map.height))
        std::abort();
}

} // namespace

// Reads the bytes as a Marshal stream and, when they are one, as each RPG Maker data file; anything
// other than a reading or a problem with its message (a crash, a sanitizer report, a broken promise)
// is a finding. Map sizes are kept small so that a run spends its time in the reader.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    MarshalLimits limits;
    limits.maxValues = 100'000;
    const MarshalReading reading = readMarshal(bytes, limits);
    if (reading.ok() == !reading.problem.empty() || reading.problemOffset > size || reading.end > size)
        std::abort();
    if (!reading.ok())
        return 0;
    const MarshalValue &root = reading.document->root();
    checkValues(root, size);

    checkReading(readMapInfos(root));
    checkReading(readXpTilesets(root));
    checkReading(readVxAceTilesets(root));
    checkReading(readSystem(root));
    for (const RgssGeneration generation : {RgssGeneration::Xp, RgssGeneration::Vx, RgssGeneration::VxAce}) {
        const RgssReading<RgssMap> map = readMap(root, generation);
        checkReading(map);
        if (map.ok() && std::size_t(map.model->width) * std::size_t(map.model->height) <= 65536)
            checkMap(*map.model, generation == RgssGeneration::VxAce ? RgssGeneration::VxAce : RgssGeneration::Xp);
    }
    return 0;
}
