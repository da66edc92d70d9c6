/*
 * Turns parsed Marshal values into models of maps, tilesets and the system, checking kinds, ranges
 * and sizes on the way. Each reader has two forms: the one from bytes parses the stream and passes
 * its root to the other, which does the checking. The first check that fails throws a
 * ModelFailure, which guarded() turns into the reading's problem, so a half-filled model is never
 * returned. What a port needs goes through the strict helpers, such as integerField() and
 * tableField(); what is only reported goes through flagFor(), numberFor() and their like, which
 * fall back to a default.
 */
#include "rgss_data.h"

#include <algorithm>
#include <limits>

namespace tessaroll {

namespace {

// Why a model could not be read; thrown inside this file only and turned into the reading's problem.
struct ModelFailure {
    // Where the offending value lies in the stream; guarded() puts it in front of the text as
    // "byte N".
    std::size_t offset;
    std::string text;
};

[[noreturn]] void fail(const MarshalValue &at, std::string text) { throw ModelFailure{at.offset, std::move(text)}; }

// Builds a stand-alone object value with just a kind and a class name, so that the expected class
// is worded by the same function as the value actually found.
std::string anOrA(std::string_view className)
{
    MarshalValue named;
    named.kind = MarshalValue::Kind::Object;
    named.name = className;
    return describeMarshalValue(named);
}

const MarshalValue &objectOf(const MarshalValue &value, std::string_view className, const std::string &what)
{
    if (!value.isObjectOf(className))
        fail(value, what + " is " + describeMarshalValue(value) + ", not " + anOrA(className));
    return value;
}

std::string fieldTitle(const MarshalValue &object, std::string_view name)
{
    // Gives the subject of a message, such as "RPG::Map's @width".
    return std::string(object.name) + "'s " + std::string(name);
}

const MarshalValue &field(const MarshalValue &object, std::string_view name)
{
    // Only a missing field fails here, and it is reported at the object's offset since there is no
    // value to point to. A field holding nil is passed on for the caller to judge.
    const MarshalValue *value = object.field(name);
    if (value == nullptr)
        fail(object, std::string(object.name) + " has no " + std::string(name));
    return *value;
}

int toInt(const MarshalValue &value, const std::string &what)
{
    // A BigInteger is let through this check so that it is reported as out of range below, not as
    // something other than an Integer.
    if (!value.is(MarshalValue::Kind::Integer) && !value.is(MarshalValue::Kind::BigInteger))
        fail(value, what + " is " + describeMarshalValue(value) + ", not an Integer");
    // The kind is tested first, so `integer` is compared only for a plain Integer. With a 32-bit
    // int, 2147483647 passes and 2147483648 is refused.
    if (value.is(MarshalValue::Kind::BigInteger) || value.integer < std::numeric_limits<int>::min()
        || value.integer > std::numeric_limits<int>::max())
        fail(value, what + " is out of range");
    return int(value.integer);
}

int integerField(const MarshalValue &object, std::string_view name)
{
    return toInt(field(object, name), fieldTitle(object, name));
}

// A String, or nil read as an empty one.
std::string toText(const MarshalValue &value, const std::string &what)
{
    if (value.is(MarshalValue::Kind::Nil))
        return {};
    if (!value.is(MarshalValue::Kind::String))
        fail(value, what + " is " + describeMarshalValue(value) + ", not a String");
    // The bytes are copied as they stand, with no check or change of encoding.
    return value.bytes;
}

std::string stringField(const MarshalValue &object, std::string_view name)
{
    return toText(field(object, name), fieldTitle(object, name));
}

RgssTable tableField(const MarshalValue &object, std::string_view name)
{
    const MarshalValue &value = field(object, name);
    if (!value.isUserDataOf("Table"))
        fail(value, fieldTitle(object, name) + " is " + describeMarshalValue(value) + ", not a Table");
    std::string problem;
    std::optional<RgssTable> table = decodeTable(value.bytes, problem);
    // The offset is that of the Table value as a whole; what is wrong inside it is told by
    // decodeTable()'s own text.
    if (!table)
        fail(value, fieldTitle(object, name) + ": " + problem);
    return std::move(*table);
}

// The names of a list of `count` pictures.
template <std::size_t Count>
std::array<std::string, Count> namesField(const MarshalValue &object, std::string_view name)
{
    const MarshalValue &value = field(object, name);
    const std::string title = fieldTitle(object, name);
    if (!value.is(MarshalValue::Kind::Array))
        fail(value, title + " is " + describeMarshalValue(value) + ", not an Array");
    // A name's position says which picture it is, so a list of another length is refused, not
    // padded or cut: 6 names where Count is 7 fail.
    if (value.items.size() != Count)
        fail(value, title + " holds " + std::to_string(value.items.size()) + " names, not " + std::to_string(Count));
    std::array<std::string, Count> names;
    // A nil item becomes an empty name and keeps its place; an item of another kind fails with its
    // index, as in "[3]".
    for (std::size_t i = 0; i < Count; ++i)
        names[i] = toText(*value.items[i], title + "[" + std::to_string(i) + "]");
    return names;
}

// What a report only mentions: read where it is as expected, else left at its default.
bool flagFor(const MarshalValue &object, std::string_view name)
{
    const MarshalValue *value = object.field(name);
    // A missing field, nil, false and any other kind of value all read as false.
    return value != nullptr && value->is(MarshalValue::Kind::True);
}

int numberFor(const MarshalValue &object, std::string_view name)
{
    const MarshalValue *value = object.field(name);
    // The same range as toInt() accepts, but here a value outside it gives 0 and does not fail the
    // reading.
    return value != nullptr && value->is(MarshalValue::Kind::Integer) && value->integer >= std::numeric_limits<int>::min()
                   && value->integer <= std::numeric_limits<int>::max()
               ? int(value->integer)
               : 0;
}

std::string textFor(const MarshalValue &object, std::string_view name)
{
    const MarshalValue *value = object.field(name);
    return value != nullptr && value->is(MarshalValue::Kind::String) ? value->bytes : std::string();
}

RgssTable tableFor(const MarshalValue &object, std::string_view name)
{
    const MarshalValue *value = object.field(name);
    std::string problem;
    std::optional<RgssTable> table;
    // `problem` is required by decodeTable() but dropped: a Table that cannot be decoded gives an
    // empty one.
    if (value != nullptr && value->isUserDataOf("Table"))
        table = decodeTable(value->bytes, problem);
    return table ? std::move(*table) : RgssTable{};
}

int sizeFor(const MarshalValue &object, std::string_view name)
{
    const MarshalValue *value = object.field(name);
    if (value == nullptr)
        return 0;
    // A Hash is counted by its pairs and any other value by its items, so one helper serves both
    // @events and @encounter_list.
    return int(value->is(MarshalValue::Kind::Hash) ? value->entries.size() : value->items.size());
}

// Runs `read` and wraps its result. The model is set only once `read` has returned, so a reading
// has either a model or a problem. Only ModelFailure is caught; another exception, such as a
// failed allocation, goes on to the caller.
template <typename Model, typename Read>
RgssReading<Model> guarded(Read read)
{
    RgssReading<Model> reading;
    try {
        reading.model = read();
    } catch (const ModelFailure &failure) {
        reading.problem = "byte " + std::to_string(failure.offset) + ": " + failure.text;
    }
    return reading;
}

template <typename Model, typename FromRoot>
RgssReading<Model> fromBytes(std::span<const std::uint8_t> bytes, FromRoot fromRoot)
{
    // The root is reached through the stream's document, so `stream` has to live until fromRoot
    // has returned.
    const MarshalReading stream = readMarshal(bytes);
    if (!stream.ok()) {
        RgssReading<Model> reading;
        // The parser's problem is passed on as it is, without the "byte N" prefix that guarded()
        // adds to failures of the model.
        reading.problem = stream.problem;
        return reading;
    }
    return fromRoot(stream.document->root());
}

int layersOf(RgssGeneration generation) { return generation == RgssGeneration::VxAce ? 4 : 3; }

} // namespace

RgssReading<std::vector<RgssMapInfo>> readMapInfos(const MarshalValue &root)
{
    return guarded<std::vector<RgssMapInfo>>([&] {
        if (!root.is(MarshalValue::Kind::Hash))
            fail(root, "MapInfos is " + describeMarshalValue(root) + ", not a Hash of map ids");
        std::vector<RgssMapInfo> infos;
        for (const auto &[key, value] : root.entries) {
            // The id comes from the Hash's key, and is checked before the value so that later
            // messages can name the map by it.
            const int id = toInt(*key, "a map id");
            if (id < 1)
                fail(*key, "map id " + std::to_string(id) + " is below 1");
            const MarshalValue &info = objectOf(*value, "RPG::MapInfo", "map " + std::to_string(id));
            infos.push_back({id, stringField(info, "@name"), integerField(info, "@parent_id"), integerField(info, "@order")});
        }
        // Sorting gives the promised id order and also puts equal ids side by side, which
        // adjacent_find needs: 3, 1, 3 becomes 1, 3, 3 and the second 3 is found.
        std::sort(infos.begin(), infos.end(), [](const RgssMapInfo &a, const RgssMapInfo &b) { return a.id < b.id; });
        const auto twice = std::adjacent_find(infos.begin(), infos.end(),
                                              [](const RgssMapInfo &a, const RgssMapInfo &b) { return a.id == b.id; });
        // The infos do not keep their offsets, so a repeated id is reported at the root, with the
        // id in the text.
        if (twice != infos.end())
            fail(root, "map " + std::to_string(twice->id) + " is listed twice");
        return infos;
    });
}

RgssReading<RgssMap> readMap(const MarshalValue &root, RgssGeneration generation)
{
    return guarded<RgssMap>([&] {
        const MarshalValue &object = objectOf(root, "RPG::Map", "the map");
        RgssMap map;
        // integerField() would fail on VX maps, which have no such field; their tilesetId stays 0.
        if (generation != RgssGeneration::Vx)
            map.tilesetId = integerField(object, "@tileset_id");
        map.width = integerField(object, "@width");
        map.height = integerField(object, "@height");
        // Checked before the table, so a size such as 0 x 15 is reported as such and not as a
        // mismatch with @data.
        if (map.width < 1 || map.height < 1)
            fail(object, "a map of " + std::to_string(map.width) + " x " + std::to_string(map.height) + " cells");
        map.data = tableField(object, "@data");
        const int layers = layersOf(generation);
        // All three sizes must match exactly: a VX Ace map of 20 x 15 needs a Table of 20 x 15 x
        // 4, and one with 3 layers is refused. Code that walks the cells by width, height and
        // layer relies on this. The field cannot be null in the message, since tableField() has
        // already found it.
        if (map.data.xSize != map.width || map.data.ySize != map.height || map.data.zSize != layers)
            fail(*object.field("@data"), "RPG::Map's @data is a Table of " + std::to_string(map.data.xSize) + " x "
                                             + std::to_string(map.data.ySize) + " x " + std::to_string(map.data.zSize)
                                             + ", not of the map's " + std::to_string(map.width) + " x "
                                             + std::to_string(map.height) + " x " + std::to_string(layers) + " layers");
        // From here on nothing can refuse the map. Fields a generation does not have, such as
        // @display_name outside VX Ace, are left at their defaults.
        map.eventCount = sizeFor(object, "@events");
        map.autoplayBgm = flagFor(object, "@autoplay_bgm");
        map.autoplayBgs = flagFor(object, "@autoplay_bgs");
        map.encounterCount = sizeFor(object, "@encounter_list");
        map.scrollType = numberFor(object, "@scroll_type");
        map.parallaxName = textFor(object, "@parallax_name");
        map.parallaxLoopX = flagFor(object, "@parallax_loop_x");
        map.parallaxLoopY = flagFor(object, "@parallax_loop_y");
        map.parallaxShow = flagFor(object, "@parallax_show");
        map.displayName = textFor(object, "@display_name");
        return map;
    });
}

namespace {

// Tilesets is an Array indexed by id, whose first item (and any unused one) is nil.
template <typename Tileset, typename ReadOne>
RgssReading<std::vector<Tileset>> readTilesets(const MarshalValue &root, ReadOne readOne)
{
    return guarded<std::vector<Tileset>>([&] {
        if (!root.is(MarshalValue::Kind::Array))
            fail(root, "Tilesets is " + describeMarshalValue(root) + ", not an Array of tilesets");
        std::vector<Tileset> tilesets;
        // Item 0 is passed over without being looked at, whatever it holds. The index is the id,
        // and nil items leave gaps: nil, A, nil, B gives two tilesets with ids 1 and 3, so a
        // position in the result must not be taken for an id.
        for (std::size_t id = 1; id < root.items.size(); ++id) {
            const MarshalValue &item = *root.items[id];
            if (item.is(MarshalValue::Kind::Nil))
                continue;
            Tileset tileset = readOne(objectOf(item, "RPG::Tileset", "tileset " + std::to_string(id)));
            // readOne does not know the index and leaves the id at 0, so it is set here.
            tileset.id = int(id);
            tilesets.push_back(std::move(tileset));
        }
        return tilesets;
    });
}

} // namespace

RgssReading<std::vector<XpTileset>> readXpTilesets(const MarshalValue &root)
{
    return readTilesets<XpTileset>(root, [](const MarshalValue &object) {
        XpTileset tileset;
        tileset.name = stringField(object, "@name");
        tileset.tilesetName = stringField(object, "@tileset_name");
        // All seven names must be there, though unused ones may be nil or empty.
        tileset.autotileNames = namesField<7>(object, "@autotile_names");
        tileset.passages = tableField(object, "@passages");
        tileset.priorities = tableField(object, "@priorities");
        // Read leniently, unlike the two tables above: a missing or broken one leaves the tileset
        // usable.
        tileset.terrainTags = tableFor(object, "@terrain_tags");
        tileset.panoramaName = textFor(object, "@panorama_name");
        tileset.fogName = textFor(object, "@fog_name");
        return tileset;
    });
}

RgssReading<std::vector<VxAceTileset>> readVxAceTilesets(const MarshalValue &root)
{
    return readTilesets<VxAceTileset>(root, [](const MarshalValue &object) {
        VxAceTileset tileset;
        tileset.name = stringField(object, "@name");
        tileset.mode = integerField(object, "@mode");
        tileset.tilesetNames = namesField<9>(object, "@tileset_names");
        // Its size is not checked here; flagsOf() reads it through atOr() with 0 as the fallback.
        tileset.flags = tableField(object, "@flags");
        return tileset;
    });
}

RgssReading<RgssSystem> readSystem(const MarshalValue &root)
{
    return guarded<RgssSystem>([&] {
        const MarshalValue &object = objectOf(root, "RPG::System", "System");
        // The values must stand in the order of RgssSystem's members. Braces evaluate them from
        // left to right, so if several are bad the first one is reported.
        return RgssSystem{integerField(object, "@start_map_id"), integerField(object, "@start_x"),
                          integerField(object, "@start_y")};
    });
}

RgssReading<std::vector<RgssMapInfo>> readMapInfos(std::span<const std::uint8_t> bytes)
{
    // The lambda is needed because readMapInfos is overloaded, and the bare name could not be
    // deduced as a template argument. The same holds for the readers below.
    return fromBytes<std::vector<RgssMapInfo>>(bytes, [](const MarshalValue &root) { return readMapInfos(root); });
}

RgssReading<RgssMap> readMap(std::span<const std::uint8_t> bytes, RgssGeneration generation)
{
    // `generation` may be captured by reference, as the lambda is called before fromBytes()
    // returns.
    return fromBytes<RgssMap>(bytes, [&](const MarshalValue &root) { return readMap(root, generation); });
}

RgssReading<std::vector<XpTileset>> readXpTilesets(std::span<const std::uint8_t> bytes)
{
    return fromBytes<std::vector<XpTileset>>(bytes, [](const MarshalValue &root) { return readXpTilesets(root); });
}

RgssReading<std::vector<VxAceTileset>> readVxAceTilesets(std::span<const std::uint8_t> bytes)
{
    return fromBytes<std::vector<VxAceTileset>>(bytes, [](const MarshalValue &root) { return readVxAceTilesets(root); });
}

RgssReading<RgssSystem> readSystem(std::span<const std::uint8_t> bytes)
{
    // A stream that does not parse and a root that is not an RPG::System both end up in `problem`,
    // so callers need only check ok().
    return fromBytes<RgssSystem>(bytes, [](const MarshalValue &root) { return readSystem(root); });
}

} // namespace tessaroll
