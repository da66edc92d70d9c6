/*
 * Reads the bytes of maps, databases and map trees into plain structs. Each of the three public
 * readers checks the name at the start, walks the chunks through LcfReader, picks fields by chunk
 * id and insists that nothing is left over. Fields whose chunk is absent keep the defaults of
 * their struct. The helpers throw LcfError without a file name, and the public readers catch it
 * and add the file. Lookups by id and the naming of files and texts follow the readers they serve.
 */
#include "lcf_data.h"

#include "lcf_reader.h"
#include "lcf_tiles.h"

#include "tileset/windows_1252.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_set>

namespace tessaroll {

namespace {

// The chunks the port reads (liblcf generator/csv/fields.csv); every other one is skipped.
namespace MapChunk {
constexpr std::uint32_t ChipsetId = 0x01, Width = 0x02, Height = 0x03, ScrollType = 0x0B;
constexpr std::uint32_t ParallaxFlag = 0x1F, ParallaxName = 0x20, ParallaxLoopX = 0x21, ParallaxLoopY = 0x22;
constexpr std::uint32_t ParallaxAutoLoopX = 0x23, ParallaxSpeedX = 0x24, ParallaxAutoLoopY = 0x25,
                        ParallaxSpeedY = 0x26;
constexpr std::uint32_t LowerLayer = 0x47, UpperLayer = 0x48, Events = 0x51;
} // namespace MapChunk

namespace DatabaseChunk {
constexpr std::uint32_t Chipsets = 0x14;
}

namespace ChipsetChunk {
constexpr std::uint32_t Name = 0x01, PictureName = 0x02, LowerPassage = 0x04, UpperPassage = 0x05;
constexpr std::uint32_t AnimationType = 0x0B, AnimationSpeed = 0x0C;
} // namespace ChipsetChunk

namespace MapInfoChunk {
constexpr std::uint32_t Name = 0x01, ParentMap = 0x02, Type = 0x04;
}

namespace StartChunk {
constexpr std::uint32_t PartyMapId = 0x01, PartyX = 0x02, PartyY = 0x03;
}

// The names the files start with (lmu_reader.cpp, ldb_reader.cpp, lmt_reader.cpp).
constexpr std::string_view MapName = "LcfMapUnit";
constexpr std::string_view DatabaseName = "LcfDataBase";
constexpr std::string_view MapTreeName = "LcfMapTree";

std::string bytePlace(std::size_t offset) { return "byte " + std::to_string(offset); }

// Walks an array of events (liblcf Struct<Event>, whose index is read as each record's id) to count
// them, checking every event's chunks against the array's bytes.
int countEvents(const LcfChunk &chunk)
{
    // The chunk's bytes get a reader of their own, so the walk over the events leaves the map's
    // reader where it was.
    LcfReader reader = chunk.reader();
    const std::uint32_t count = reader.readRecordCount("events");
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t id = reader.readNumber();
        const std::string owner = "event " + std::to_string(id);
        // The empty body is intended: each call steps over one chunk and checks it, and the loop
        // ends where the event's chunks end.
        while (reader.nextChunk(owner)) {
        }
    }
    // Bytes left after the last event mean that the count and the content disagree, which is
    // refused.
    reader.expectEnd("the events");
    return int(count);
}

// One layer of the map: width x height ids of 16 bits, little-endian, x + y * width. A longer chunk
// is read as the runtime reads it, its first ids; a shorter one or an id that names no tile is refused.
std::vector<std::uint16_t> readLayer(const std::optional<LcfChunk> &chunk, bool upper, LcfMap &map,
                                     const std::string &file)
{
    // Needs map.width and map.height already checked by checkSide, since they set the cell count
    // and divide the index in messages. It changes the map only by adding a warning.
    const std::string name = upper ? "upper layer" : "lower layer";
    const std::uint32_t id = upper ? MapChunk::UpperLayer : MapChunk::LowerLayer;
    if (!chunk)
        throw LcfError("the map has no " + name + " (chunk " + chunkIdText(id) + ")", std::nullopt);
    // At most 500 x 500 = 250,000 cells. A map of 20 x 15 has 300 cells and needs 600 bytes: 599
    // bytes are refused, 602 give a warning and the last two are ignored.
    const std::size_t cells = std::size_t(map.width) * std::size_t(map.height);
    const std::string size = std::to_string(map.width) + " x " + std::to_string(map.height);
    const std::size_t bytes = chunk->bytes.size();
    if (bytes < 2 * cells) {
        LcfReader::fail("the " + name + " (" + chunk->name() + ") holds " + std::to_string(bytes) + " bytes, fewer than the "
                            + std::to_string(2 * cells) + " that the 16-bit ids of its " + size + " cells take",
                        chunk->offset);
    }
    if (bytes > 2 * cells) {
        map.warnings.push_back(file + ": the " + name + " (" + chunk->name() + ") holds " + std::to_string(bytes)
                               + " bytes, more than the " + std::to_string(2 * cells) + " of its " + size
                               + " cells; its first " + std::to_string(cells) + " ids are read, as the game reads them");
    }
    std::vector<std::uint16_t> layer(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        // The low byte comes first: the bytes 0x10 0x27 make 0x2710, which is 10000.
        const int tileId = chunk->bytes[2 * i] | (chunk->bytes[2 * i + 1] << 8);
        // Each layer has its own range of valid ids, so the same number may be accepted in one and
        // refused in the other. Checking here means that the layers of a returned map hold only
        // ids their decoder knows.
        if (!(upper ? decodeUpperTile(tileId) : decodeLowerTile(tileId))) {
            // The index turns back into a cell: with a width of 20, index 45 is column 5, row 2,
            // and the error points 90 bytes into the chunk's data.
            LcfReader::fail("cell (" + std::to_string(i % std::size_t(map.width)) + ", "
                                + std::to_string(i / std::size_t(map.width)) + ") of the " + name + " holds tile id "
                                + std::to_string(tileId) + ", which names no " + (upper ? "upper" : "lower") + " tile",
                            chunk->dataOffset + 2 * i);
        }
        layer[i] = std::uint16_t(tileId);
    }
    return layer;
}

void checkSide(int cells, const std::optional<LcfChunk> &chunk, const char *what, const char *unit)
{
    // The sides are signed, so negative numbers fail here as well as 0 and 501. A side whose chunk
    // is absent has its default, 20 or 15, and passes.
    if (cells >= 1 && cells <= LcfMostMapCells)
        return;
    const std::string where = chunk ? " (" + chunk->name() + ")" : std::string();
    throw LcfError("the " + std::string(what) + where + " is " + std::to_string(cells) + " " + unit + "; a map has 1 to "
                       + std::to_string(LcfMostMapCells),
                   chunk ? std::optional<std::size_t>(chunk->offset) : std::nullopt);
}

// A passage chunk as the runtime ends up with it: its bytes, cut to the entries there are, and any
// entry it leaves out LcfDefaultPassage.
template <std::size_t Count>
void readPassage(const LcfChunk &chunk, std::array<std::uint8_t, Count> &passage)
{
    // Filling comes first so that a short chunk leaves no older values behind: 100 bytes for the
    // 162 lower entries set the first 100, and the other 62 become 0x0F. This also replaces the
    // special first upper entry that the constructor sets, which therefore survives only when the
    // chunk is absent.
    passage.fill(LcfDefaultPassage);
    std::copy_n(chunk.bytes.begin(), std::min(chunk.bytes.size(), Count), passage.begin());
}

LcfChipset readChipset(LcfReader &reader)
{
    // The constructor has already put the default passages in place, so a record without passage
    // chunks needs no further step. If a chunk id occurs twice, the later one wins.
    LcfChipset chipset;
    chipset.id = reader.readInteger();
    const std::string owner = "chipset " + std::to_string(chipset.id);
    while (const std::optional<LcfChunk> chunk = reader.nextChunk(owner)) {
        switch (chunk->id) {
        case ChipsetChunk::Name:
            chipset.name = chunkText(*chunk);
            break;
        case ChipsetChunk::PictureName:
            chipset.pictureName = chunkText(*chunk);
            break;
        case ChipsetChunk::LowerPassage:
            readPassage(*chunk, chipset.lowerPassage);
            break;
        case ChipsetChunk::UpperPassage:
            readPassage(*chunk, chipset.upperPassage);
            break;
        case ChipsetChunk::AnimationType:
            chipset.animationType = chunkInteger(*chunk, "animation type");
            break;
        case ChipsetChunk::AnimationSpeed:
            chipset.animationSpeed = chunkInteger(*chunk, "animation speed");
            break;
        default:
            break;
        }
    }
    return chipset;
}

std::vector<LcfChipset> readChipsets(const LcfChunk &chunk)
{
    LcfReader reader = chunk.reader();
    const std::uint32_t count = reader.readRecordCount("chipsets");
    std::vector<LcfChipset> chipsets;
    // The order of the file must be kept, because LcfDatabase::chipset() finds a record by its
    // position and not by its stored id.
    for (std::uint32_t i = 0; i < count; ++i)
        chipsets.push_back(readChipset(reader));
    reader.expectEnd("the chipsets");
    return chipsets;
}

LcfTreeEntryType entryType(std::int32_t value)
{
    // Cases are listed instead of casting the number, so a value such as 3 becomes Unknown and not
    // an enum value without a name.
    switch (value) {
    case 0:
        return LcfTreeEntryType::Root;
    case 1:
        return LcfTreeEntryType::Map;
    case 2:
        return LcfTreeEntryType::Area;
    default:
        return LcfTreeEntryType::Unknown;
    }
}

LcfTreeEntry readTreeEntry(LcfReader &reader)
{
    LcfTreeEntry entry;
    // The id stands before the chunks and is read first, so that errors in the chunks can name the
    // entry.
    entry.id = reader.readInteger();
    const std::string owner = "map tree entry " + std::to_string(entry.id);
    while (const std::optional<LcfChunk> chunk = reader.nextChunk(owner)) {
        switch (chunk->id) {
        case MapInfoChunk::Name:
            entry.name = chunkText(*chunk);
            break;
        case MapInfoChunk::ParentMap:
            entry.parentId = chunkInteger(*chunk, "parent map");
            break;
        case MapInfoChunk::Type:
            entry.type = entryType(chunkInteger(*chunk, "entry type"));
            break;
        default:
            break;
        }
    }
    return entry;
}

LcfStart readStart(LcfReader &reader)
{
    // Reads straight from the tree file's own reader, as these chunks are not wrapped in an outer
    // one. A missing chunk leaves its field at 0.
    LcfStart start;
    while (const std::optional<LcfChunk> chunk = reader.nextChunk("the party's start")) {
        switch (chunk->id) {
        case StartChunk::PartyMapId:
            start.mapId = chunkInteger(*chunk, "start map");
            break;
        case StartChunk::PartyX:
            start.x = chunkInteger(*chunk, "start column");
            break;
        case StartChunk::PartyY:
            start.y = chunkInteger(*chunk, "start row");
            break;
        default:
            break;
        }
    }
    return start;
}

} // namespace

LcfMap readLcfMap(std::span<const std::uint8_t> bytes, const std::string &file)
{
    try {
        LcfReader reader(bytes);
        reader.readName(MapName);
        LcfMap map;
        // These chunks are set aside until the walk is over: a layer can be measured only once
        // width and height are known, and their chunks might come later. The width and height
        // chunks are kept just to give checkSide a name and a position for its message.
        std::optional<LcfChunk> width, height, lower, upper;
        while (const std::optional<LcfChunk> chunk = reader.nextChunk("the map")) {
            switch (chunk->id) {
            case MapChunk::ChipsetId:
                map.chipsetId = chunkInteger(*chunk, "chipset id");
                break;
            case MapChunk::Width:
                map.width = chunkInteger(*chunk, "width");
                width = chunk;
                break;
            case MapChunk::Height:
                map.height = chunkInteger(*chunk, "height");
                height = chunk;
                break;
            case MapChunk::ScrollType: {
                const std::int32_t scroll = chunkInteger(*chunk, "scroll type");
                // The range is tested before the cast, so 4 or -1 means no looping and not an
                // invalid enum value.
                map.scroll = scroll >= 0 && scroll <= 3 ? LcfScrollType(scroll) : LcfScrollType::None;
                break;
            }
            case MapChunk::ParallaxFlag:
                map.parallax.shown = chunkFlag(*chunk, "panorama flag");
                break;
            case MapChunk::ParallaxName:
                map.parallax.name = chunkText(*chunk);
                break;
            case MapChunk::ParallaxLoopX:
                map.parallax.loopX = chunkFlag(*chunk, "panorama's horizontal loop");
                break;
            case MapChunk::ParallaxLoopY:
                map.parallax.loopY = chunkFlag(*chunk, "panorama's vertical loop");
                break;
            case MapChunk::ParallaxAutoLoopX:
                map.parallax.autoScrollX = chunkFlag(*chunk, "panorama's horizontal scroll");
                break;
            case MapChunk::ParallaxSpeedX:
                map.parallax.speedX = chunkInteger(*chunk, "panorama's horizontal speed");
                break;
            case MapChunk::ParallaxAutoLoopY:
                map.parallax.autoScrollY = chunkFlag(*chunk, "panorama's vertical scroll");
                break;
            case MapChunk::ParallaxSpeedY:
                map.parallax.speedY = chunkInteger(*chunk, "panorama's vertical speed");
                break;
            case MapChunk::LowerLayer:
                lower = chunk;
                break;
            case MapChunk::UpperLayer:
                upper = chunk;
                break;
            case MapChunk::Events:
                // Only the number is kept, but a damaged event still makes the whole map fail.
                map.eventCount = countEvents(*chunk);
                break;
            default:
                break;
            }
        }
        reader.expectEnd("the map");
        // Both sides must be checked before the layers are read: a width of -1 converted to
        // std::size_t would become a huge cell count.
        checkSide(map.width, width, "width", "columns");
        checkSide(map.height, height, "height", "rows");
        map.lowerLayer = readLayer(lower, false, map, file);
        map.upperLayer = readLayer(upper, true, map, file);
        return map;
    } catch (const LcfError &error) {
        // The errors raised below know the byte but not the file; the name is added here, in one
        // place.
        throw error.inFile(file);
    }
}

LcfChipset::LcfChipset()
{
    // These values stay when the database has no passage chunk for the chipset; readPassage
    // overwrites them when it has one.
    lowerPassage.fill(LcfDefaultPassage);
    upperPassage.fill(LcfDefaultPassage);
    upperPassage[0] = LcfDefaultFirstUpperPassage;
}

AnimationCycle LcfChipset::waterCycle() const
{
    return animationType == 0 ? AnimationCycle::pingpong : AnimationCycle::loop;
}

int LcfChipset::waterFrameMilliseconds() const { return animationSpeed == 0 ? 400 : 200; }

const LcfChipset *LcfDatabase::chipset(int id) const
{
    // The id is a position counted from 1: id 3 gives chipsets[2], whatever id that record stores.
    // Testing for less than 1 first keeps a negative id out of the unsigned comparison. The
    // pointer refers into the vector, so it lasts only while the vector is unchanged.
    if (id < 1 || std::size_t(id) > chipsets.size())
        return nullptr;
    return &chipsets[std::size_t(id) - 1];
}

LcfDatabase readLcfDatabase(std::span<const std::uint8_t> bytes, const std::string &file)
{
    try {
        LcfReader reader(bytes);
        reader.readName(DatabaseName);
        LcfDatabase database;
        bool found = false;
        while (const std::optional<LcfChunk> chunk = reader.nextChunk("the database", true)) {
            if (chunk->id == DatabaseChunk::Chipsets) {
                database.chipsets = readChipsets(*chunk);
                found = true;
            }
        }
        reader.expectEnd("the database");
        // A chunk with a count of 0 is treated like an absent one. The error is thrown inside the
        // try block so that it gets the file name too.
        if (!found || database.chipsets.empty())
            throw LcfError("the database holds no chipsets (chunk " + chunkIdText(DatabaseChunk::Chipsets) + ")",
                           std::nullopt);
        return database;
    } catch (const LcfError &error) {
        throw error.inFile(file);
    }
}

const LcfChipset &mapChipset(const LcfDatabase &database, const LcfMap &map, const std::string &mapFile,
                             const std::string &databaseFile)
{
    // The reference points into `database`, which must outlive its use.
    if (const LcfChipset *chipset = database.chipset(map.chipsetId))
        return *chipset;
    const std::size_t count = database.chipsets.size();
    // No catch block adds a name here, so the map's file is passed directly. There is no byte
    // position to give, as the map itself was read without error.
    throw LcfError("the map uses chipset " + std::to_string(map.chipsetId) + ", which " + databaseFile + " lacks (it holds "
                       + std::to_string(count) + (count == 1 ? " chipset)" : " chipsets)"),
                   std::nullopt, mapFile);
}

const LcfTreeEntry *LcfMapTree::entry(int id) const
{
    // Searches by the stored id, unlike LcfDatabase::chipset(). In a tree from readLcfMapTree ids
    // are unique, so the first match is the only one; an unknown id gives null.
    const auto found = std::find_if(entries.begin(), entries.end(), [id](const LcfTreeEntry &e) { return e.id == id; });
    return found == entries.end() ? nullptr : &*found;
}

LcfMapTree readLcfMapTree(std::span<const std::uint8_t> bytes, const std::string &file)
{
    try {
        LcfReader reader(bytes);
        reader.readName(MapTreeName);
        LcfMapTree tree;
        // RawStruct<rpg::TreeMap>::ReadLcf: the entries, the editor's order of them, its selected
        // entry, then the start's chunks.
        const std::uint32_t count = reader.readRecordCount("map tree entries");
        // Remembers the ids seen so far, to refuse a repeated one; otherwise entry() would
        // silently hide the later entry.
        std::unordered_set<int> ids;
        for (std::uint32_t i = 0; i < count; ++i) {
            // Taken before the entry is read, so that the error points at its beginning and not
            // past its end.
            const std::size_t start = reader.offset();
            tree.entries.push_back(readTreeEntry(reader));
            if (!ids.insert(tree.entries.back().id).second)
                LcfReader::fail("map tree entry " + std::to_string(tree.entries.back().id) + " at " + bytePlace(start)
                                    + " has the id of an entry before it",
                                start);
        }
        // The order and the selected entry are not used, but their numbers have to be read to
        // reach the start's chunks. With 3 ids in the order, four numbers are passed over: the
        // three ids and the selected entry.
        const std::uint32_t ordered = reader.readNumberCount("entries in the tree's order");
        for (std::uint32_t i = 0; i < ordered; ++i)
            reader.readNumber();
        reader.readNumber();
        tree.start = readStart(reader);
        reader.expectEnd("the map tree");
        return tree;
    } catch (const LcfError &error) {
        throw error.inFile(file);
    }
}

std::string lcfMapFileName(int id)
{
    // Pads to at least four digits: 12 gives "Map0012.lmu" and 12345 gives "Map12345.lmu". The
    // buffer has room for any 32-bit int, sign included.
    char name[32];
    std::snprintf(name, sizeof name, "Map%04d.lmu", id);
    return name;
}

std::string lcfTextForDisplay(std::string_view bytes)
{
    // UTF-8 has to be tried first: its multi-byte characters would mostly also pass as
    // Windows-1252 and come out as several wrong letters.
    if (isUtf8(bytes))
        return std::string(bytes);
    // An empty result is taken to mean that the bytes could not be converted, and leads to the
    // last resort below.
    std::string text = utf8FromWindows1252(bytes);
    if (!text.empty())
        return text;
    // The cast matters where char is signed: byte 0x83 would be negative there and pass as below
    // 0x80. Each high byte gives its own '?', so the text keeps its length in bytes.
    for (char c : bytes)
        text += std::uint8_t(c) < 0x80 ? c : '?';
    return text;
}

} // namespace tessaroll
