/*
 * Turns the JSON data files of a project into plain structs, gathering each problem beside the
 * value instead of throwing. A public reader builds the path, has the file parsed, checks the kind
 * of its top level, and then takes fields through a FieldReader that words the messages. The two
 * files that are lists share readEntries, which handles ids, repeats and sorting; the system and
 * map readers work on one object each. A missing or wrong required field ends the reading of that
 * entry or file without a value, while lesser faults are reported and replaced by a default.
 */
#include "project_reader.h"

#include "project/project_files.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>

namespace tessaroll {

namespace {

// Both limits are the largest value 16 bits hold, so a number that passes them fits the
// std::uint16_t it is stored in.
constexpr int MostFlagValue = 0xffff;
constexpr int MostLayerValue = 0xffff;   // shadows and regions
// Counted in QString's UTF-16 units; it keeps a long string in a data file from filling the
// message.
constexpr qsizetype LongestShownText = 40;

// A JSON value as a message shows it: numbers and text as they are written, other kinds by name.
std::string valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return "null";
    case QJsonValue::Bool:
        return value.toBool() ? "true" : "false";
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // JSON has only one kind of number, so whole ones are printed without a fraction or
        // exponent: 3.0 shows as 3. Below 2 to the 53rd a double holds every whole number exactly,
        // and the cast is in range; larger or fractional numbers take the shortest text that reads
        // back the same.
        if (number == std::floor(number) && std::fabs(number) < 0x1p53)
            return std::to_string(std::int64_t(number));
        return QByteArray::number(number, 'g', QLocale::FloatingPointShortest).toStdString();
    }
    case QJsonValue::String: {
        QString text = value.toString();
        if (text.size() > LongestShownText)
            text = text.left(LongestShownText) + "...";
        return '"' + text.toStdString() + '"';
    }
    case QJsonValue::Array:
        return "a list";
    case QJsonValue::Object:
        return "an object";
    case QJsonValue::Undefined:
        break;
    }
    // Reached for an undefined value, which is what Qt gives for a key or index that isn't there.
    return "nothing";
}

// The whole number a JSON value holds, when it is one from `least` to `most`.
std::optional<std::int64_t> wholeNumber(const QJsonValue &value, std::int64_t least, std::int64_t most)
{
    // No conversion is tried: the text "5" or the value true is no number here, even where a
    // script would take it as one.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is tested before the cast, as casting a double that doesn't fit is undefined.
    // Written as a negated "inside" test, it would also turn away a NaN, for which every
    // comparison is false. 2.5 fails because its floor is 2, while 4.0 passes as 4.
    if (!(number >= double(least) && number <= double(most)) || number != std::floor(number))
        return std::nullopt;
    return std::int64_t(number);
}

std::string quoted(const char *key)
{
    return std::string("\"") + key + '"';
}

std::string rangeText(std::int64_t least, std::int64_t most)
{
    // INT_MAX stands for "no upper limit" in the calls below, so the message leaves it out: 1 to
    // INT_MAX reads "a whole number from 1".
    if (most == INT_MAX)
        return "a whole number from " + std::to_string(least);
    return "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
}

// Reads the fields of one JSON object, telling of each that is missing or wrong as
// "<context>: <what>". A required field that is missing or wrong is an error; an optional one that is
// wrong is a warning, and reads as its default.
class FieldReader {
public:
    // The object, the file name and the problems are held by reference and must outlive the
    // reader, so callers name the object in a variable first or receive it as a parameter. The
    // context is moved in and owned, since callers pass text built on the spot.
    FieldReader(const QJsonObject &object, const std::string &file, std::string context, ProjectProblems &problems)
        : m_object(object), m_file(file), m_context(std::move(context)), m_problems(problems)
    {
    }

    std::optional<int> whole(const char *key, int least, int most)
    {
        // A key that is absent and a key with a wrong value are told apart, so the message says
        // either "lacks" or what was found. Null counts as found and wrong.
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined()) {
            lacks(key);
            return std::nullopt;
        }
        // The cast back to int loses nothing, since both limits are ints.
        if (const auto number = wholeNumber(value, least, most))
            return int(*number);
        error(quoted(key) + " is " + valueText(value) + ", not " + rangeText(least, most));
        return std::nullopt;
    }

    int wholeOr(const char *key, int least, int most, int fallback)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        // An absent optional field is normal and gives no warning; only a value that is there but
        // unusable does.
        if (value.isUndefined())
            return fallback;
        if (const auto number = wholeNumber(value, least, most))
            return int(*number);
        warning(quoted(key) + " is " + valueText(value) + ", not " + rangeText(least, most) + "; read as "
                + std::to_string(fallback));
        return fallback;
    }

    std::optional<std::string> text(const char *key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined()) {
            lacks(key);
            return std::nullopt;
        }
        if (!value.isString()) {
            error(quoted(key) + " is " + valueText(value) + ", not text");
            return std::nullopt;
        }
        return value.toString().toStdString();
    }

    std::string textOr(const char *key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        // Unlike the number fields, a null text is taken as absent, without a warning. An empty
        // result may therefore mean absent, null, wrong or really empty.
        if (value.isUndefined() || value.isNull())
            return {};
        if (!value.isString()) {
            warning(quoted(key) + " is " + valueText(value) + ", not text; read as none");
            return {};
        }
        return value.toString().toStdString();
    }

    // The list `key` holds, or none with an error.
    std::optional<QJsonArray> list(const char *key, const char *ofWhat)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined()) {
            lacks(key);
            return std::nullopt;
        }
        if (!value.isArray()) {
            error(quoted(key) + " is " + valueText(value) + ", not a list of " + ofWhat);
            return std::nullopt;
        }
        return value.toArray();
    }

    void lacks(const char *key) { error("lacks " + quoted(key)); }
    void error(const std::string &message) { m_problems.error(m_file, m_context + ": " + message); }
    void warning(const std::string &message) { m_problems.warning(m_file, m_context + ": " + message); }

private:
    const QJsonObject &m_object;
    const std::string &m_file;
    std::string m_context;
    ProjectProblems &m_problems;
};

// The document's top level when it is of the kind the file holds, else none with an error.
std::optional<QJsonArray> topList(const std::optional<QJsonDocument> &document, const std::string &path,
                                  const char *ofWhat, ProjectProblems &problems)
{
    // The file reader has already reported why there is no document, so nothing is added and one
    // failure gives one error.
    if (!document)
        return std::nullopt;
    if (!document->isArray()) {
        problems.error(path, std::string("holds an object, not a list of ") + ofWhat);
        return std::nullopt;
    }
    return document->array();
}

std::optional<QJsonObject> topObject(const std::optional<QJsonDocument> &document, const std::string &path,
                                     const std::string &context, ProjectProblems &problems)
{
    if (!document)
        return std::nullopt;
    // The context goes before the message as it is, so it has to bring its own colon and space
    // ("map 3: ") or be empty. This differs from FieldReader, which adds them.
    if (!document->isObject()) {
        problems.error(path, context + "holds a list, not an object");
        return std::nullopt;
    }
    return document->object();
}

// The id of an entry of a list of maps or tilesets, from 1; none (with an error) when it has none.
std::optional<int> entryId(const QJsonValue &entry, qsizetype index, const std::string &path, const char *what,
                           ProjectProblems &problems)
{
    // The id isn't known yet, so messages name the entry by its place in the list, counted from 0.
    const std::string context = "entry " + std::to_string(index);
    if (!entry.isObject()) {
        problems.error(path, context + " is " + valueText(entry) + ", not " + what);
        return std::nullopt;
    }
    // Kept in a variable because FieldReader only refers to it.
    const QJsonObject object = entry.toObject();
    return FieldReader(object, path, context, problems).whole("id", 1, INT_MAX);
}

// Tilesets.json "flags": a whole number from 0 to 65535 for each tile id; fewer read the rest as 0,
// more are not read (no tile id names them).
std::vector<std::uint16_t> readFlags(const QJsonArray &values, FieldReader &fields)
{
    // The result has its full size from the start, so a tile id below TileIdMax can index it
    // however short the list was; flags that are missing or bad simply keep their 0.
    std::vector<std::uint16_t> flags(TileIdMax, 0);
    const qsizetype count = std::min<qsizetype>(values.size(), TileIdMax);
    qsizetype bad = 0;
    qsizetype firstBad = 0;
    // Bad flags are counted and told of in one line after the loop, with the first as the example.
    // With bad values at 7 and 9, the line says 2 flags and shows the one of tile id 7.
    for (qsizetype i = 0; i < count; ++i) {
        if (const auto flag = wholeNumber(values.at(i), 0, MostFlagValue)) {
            flags[std::size_t(i)] = std::uint16_t(*flag);
        } else if (bad++ == 0) {
            firstBad = i;
        }
    }
    if (bad > 0) {
        fields.error(std::to_string(bad) + (bad == 1 ? " flag is" : " flags are") + " not "
                     + rangeText(0, MostFlagValue) + " (the first, of tile id " + std::to_string(firstBad) + ", is "
                     + valueText(values.at(firstBad)) + "); read as 0");
    }
    return flags;
}

// Tilesets.json "tilesetNames": the names of the sheets of slots A1 to E.
std::array<std::string, SheetSlotCount> readSheetNames(const QJsonArray &values, const std::string &projectFolder,
                                                       FieldReader &fields)
{
    // Every slot starts as an empty name, which is what a skipped or missing one is left with.
    std::array<std::string, SheetSlotCount> names;
    if (values.size() != SheetSlotCount) {
        fields.warning(
            "\"tilesetNames\" holds " + std::to_string(values.size()) + " names for the "
            + std::to_string(SheetSlotCount) + " slots A1 to E; "
            + (values.size() < SheetSlotCount ? "the slots without one are empty" : "those after E are not read"));
    }
    // Both bounds are needed: the list may be shorter or longer than the slots.
    for (int slot = 0; slot < SheetSlotCount && slot < values.size(); ++slot) {
        const QJsonValue value = values.at(slot);
        const std::string slotName(sheetSlotName(SheetSlot(slot)));
        if (!value.isString()) {
            fields.error("the " + slotName + " sheet's name is " + valueText(value) + ", not text; the slot is empty");
            continue;
        }
        std::string name = value.toString().toStdString();
        // Only the check for leaving the folder is wanted here, so the path itself is dropped. An
        // empty name is an unused slot and passes without an error.
        if (!name.empty() && !sheetPicturePath(projectFolder, name)) {
            fields.error("the " + slotName + " sheet's name \"" + name
                         + "\" leads out of img/tilesets; the slot is empty");
            continue;
        }
        names[std::size_t(slot)] = std::move(name);
    }
    return names;
}

std::optional<Tileset> readTileset(const QJsonObject &object, int id, const std::string &path,
                                   const std::string &projectFolder, ProjectProblems &problems)
{
    FieldReader fields(object, path, "tileset " + std::to_string(id), problems);
    Tileset tileset;
    tileset.id = id;
    // All three required fields are read before any is tested, so that one run reports everything
    // the tileset lacks instead of stopping at the first.
    const std::optional<std::string> name = fields.text("name");
    const std::optional<QJsonArray> sheetNames = fields.list("tilesetNames", "sheet names");
    const std::optional<QJsonArray> flags = fields.list("flags", "numbers");
    if (!name || !sheetNames || !flags)
        return std::nullopt;
    tileset.name = *name;
    tileset.mode = fields.wholeOr("mode", 0, INT_MAX, 0);
    // Bad names and flags are reported as errors, yet the tileset is still returned with those
    // parts empty or 0.
    tileset.sheetNames = readSheetNames(*sheetNames, projectFolder, fields);
    tileset.flags = readFlags(*flags, fields);
    return tileset;
}

std::string cellsText(std::int64_t width, std::int64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// The map's data, z-major as Game_Map.tileId reads it: its first 6 x width x height values, a value
// missing at the end read as 0 (the game's `data[i] || 0`).
void readLayers(const QJsonArray &values, const std::string &path, ProjectProblems &problems, MapData &map)
{
    // Widened before multiplying, so that the product is computed in 64 bits. The caller has
    // already set the map's id and size, which everything here relies on.
    const std::int64_t cells = std::int64_t(map.width) * map.height;
    const std::int64_t expected = cells * MapLayerCount;
    const std::int64_t given = values.size();
    // Built in any case but used only for a wrong length: a 2 x 2 map with 23 values gives "holds
    // 23 values for 6 x 2 x 2 = 24; the missing one is read as 0".
    const std::string context = "map " + std::to_string(map.id) + ": \"data\" holds " + std::to_string(given)
                                + " values for " + std::to_string(MapLayerCount) + " x "
                                + cellsText(map.width, map.height) + " = " + std::to_string(expected);
    if (given > expected) {
        const std::int64_t extra = given - expected;
        const std::string count = extra == 1 ? "the last is" : "the last " + std::to_string(extra) + " are";
        problems.warning(path, context + "; " + count + " not read");
    } else if (given < expected) {
        const std::int64_t missing = expected - given;
        const std::string count =
            missing == 1 ? "the missing one is" : "the missing " + std::to_string(missing) + " are";
        problems.warning(path, context + "; " + count + " read as 0");
    }

    // Filling with 0 first gives missing and bad values their result, so the loop stores only good
    // ones and the data has its full length in every case.
    map.data.assign(std::size_t(expected), 0);
    CellProblems cellProblems(problems, path, map.id);
    // For a map of width or height 0 this is 0, so the divisions by the cell count and the width
    // below are never reached.
    const std::int64_t count = std::min(given, expected);
    for (std::int64_t i = 0; i < count; ++i) {
        const QJsonValue value = values.at(qsizetype(i));
        // Whole layers follow one another. On a 3 x 2 map there are 6 cells a layer, so value 17
        // is on layer 17 / 6 = 2; the rest, 5, gives x = 5 % 3 = 2 and y = 5 / 3 = 1.
        const int z = int(i / cells);
        // The lower layers hold tile ids, the ones above them shadows and regions, which have a
        // wider range.
        const std::int64_t most = z < MapTileLayers ? TileIdMax - 1 : MostLayerValue;
        if (const auto number = wholeNumber(value, 0, most)) {
            map.data[std::size_t(i)] = std::uint16_t(*number);
            continue;
        }
        const int x = int(i % cells % map.width);
        const int y = int(i % cells / map.width);
        // The message depends on what went wrong: a bad shadow or region, a whole number too large
        // for a tile id, such as 9000, or something that is no tile id at all, such as -1, 2.5 or
        // text.
        if (z >= MapTileLayers)
            cellProblems.error(x, y, z, valueText(value) + " is not " + rangeText(0, most) + "; read as 0");
        else if (wholeNumber(value, TileIdMax, INT64_MAX))
            cellProblems.error(x, y, z,
                               "tile id " + valueText(value) + " is beyond " + std::to_string(most) + "; read as 0");
        else
            cellProblems.error(x, y, z, valueText(value) + " is no tile id (" + rangeText(0, most) + "); read as 0");
    }
    // Has to come after the loop, when the number of cells not shown is known.
    cellProblems.finish();
}

// A page draws a tile and stands below characters (Game_CharacterBase.isTile): the game counts it in
// the passage of its cell (Game_Map.allTiles).
bool isTilePage(const QJsonValue &page)
{
    // Qt's conversions give an empty object or 0 for anything missing or of another kind, so a
    // malformed page needs no checks: without a tileId it is no tile page. A missing priorityType
    // also reads as 0 and so counts as below characters.
    const QJsonObject object = page.toObject();
    const QJsonValue tileId = object.value(QLatin1String("image")).toObject().value(QLatin1String("tileId"));
    return tileId.toDouble() > 0 && object.value(QLatin1String("priorityType")).toDouble() == 0;
}

void countEvents(const QJsonValue &events, MapData &map)
{
    for (const QJsonValue &event : events.toArray()) {
        // Null places in the list are skipped, so the count is of events, not of the list's
        // length. A missing or wrong "events" converts to an empty list and counts none, without a
        // problem.
        if (!event.isObject())
            continue;
        ++map.eventCount;
        const QJsonArray pages = event.toObject().value(QLatin1String("pages")).toArray();
        // One such page is enough, and an event with several still counts once.
        if (std::any_of(pages.begin(), pages.end(), [](const QJsonValue &page) { return isTilePage(page); }))
            ++map.tileEventCount;
    }
}

std::optional<MapInfo> readMapInfo(const QJsonObject &object, int id, const std::string &path,
                                   ProjectProblems &problems)
{
    FieldReader fields(object, path, "map " + std::to_string(id), problems);
    // As for tilesets, all fields are read before the test, so each missing or wrong one gets its
    // own error.
    const std::optional<std::string> name = fields.text("name");
    const std::optional<int> parentId = fields.whole("parentId", 0, INT_MAX);
    const std::optional<int> order = fields.whole("order", INT_MIN, INT_MAX);
    if (!name || !parentId || !order)
        return std::nullopt;
    return MapInfo{id, *name, *parentId, *order};
}

// The entries of a list of maps or tilesets, sorted by id: a null entry is an id no entry has; each
// other is read by `readEntry(object, id, path, problems)`, which gives none for one it leaves out. An
// id listed again after an entry that was read is left out.
template <typename Entry, typename ReadEntry>
ProjectRead<std::vector<Entry>> readEntries(const std::string &path, const char *ofWhat, const char *entryWhat,
                                            const char *idWhat, ReadEntry readEntry)
{
    ProjectRead<std::vector<Entry>> result;
    // Gives the file's list, or none when reading or the top-level check failed; the reason is
    // then already in the result's problems.
    const std::optional<QJsonArray> entries =
        topList(readJsonFile(path, result.problems), path, ofWhat, result.problems);
    if (!entries)
        return result;
    std::vector<Entry> read;
    // Holds only the ids of entries that were read, not of those that were left out.
    std::set<int> seen;
    for (qsizetype index = 0; index < entries->size(); ++index) {
        const QJsonValue entry = entries->at(index);
        // Has to come before entryId, which would report a null entry as an error.
        if (entry.isNull())
            continue;
        const std::optional<int> id = entryId(entry, index, path, entryWhat, result.problems);
        if (!id)
            continue;
        // The first readable entry wins. If entries 4 and 6 both have id 4 and entry 4 was left
        // out for a missing name, entry 6 is still read; if entry 4 was read, entry 6 is the one
        // left out.
        if (seen.count(*id) != 0) {
            result.problems.error(path, std::string(idWhat) + " " + std::to_string(*id) + ": is listed again at entry "
                                            + std::to_string(index) + "; that entry is left out");
            continue;
        }
        if (std::optional<Entry> value = readEntry(entry.toObject(), *id, path, result.problems)) {
            seen.insert(*id);
            read.push_back(std::move(*value));
        }
    }
    // The list's order is not relied on, as an entry's own id counts and not its place. No two ids
    // are equal here, so the order is fully determined.
    std::sort(read.begin(), read.end(), [](const Entry &a, const Entry &b) { return a.id < b.id; });
    // Set even when no entry was usable: an empty list means the file was read, no value means it
    // gave no list.
    result.value = std::move(read);
    return result;
}

} // namespace

ProjectRead<std::vector<MapInfo>> readMapInfos(const std::string &projectFolder)
{
    return readEntries<MapInfo>(dataFilePath(projectFolder, "MapInfos.json"), "maps", "a map's entry", "map",
                                [](const QJsonObject &object, int id, const std::string &path,
                                   ProjectProblems &problems) { return readMapInfo(object, id, path, problems); });
}

ProjectRead<std::vector<Tileset>> readTilesets(const std::string &projectFolder)
{
    // The lambda captures the project folder by reference, which suffices because readEntries
    // calls it only before returning. It passes on the folder that readTileset needs to check
    // sheet names.
    return readEntries<Tileset>(
        dataFilePath(projectFolder, "Tilesets.json"), "tilesets", "a tileset", "tileset",
        [&](const QJsonObject &object, int id, const std::string &path, ProjectProblems &problems) {
            return readTileset(object, id, path, projectFolder, problems);
        });
}

ProjectRead<SystemData> readSystem(const std::string &projectFolder)
{
    ProjectRead<SystemData> result;
    const std::string path = dataFilePath(projectFolder, "System.json");
    const std::optional<QJsonObject> object = topObject(readJsonFile(path, result.problems), path, "", result.problems);
    if (!object)
        return result;
    FieldReader fields(*object, path, "the system", result.problems);
    // The start position is required, and all three parts are read before the test so that each
    // gets its error.
    const std::optional<int> startMapId = fields.whole("startMapId", 0, INT_MAX);
    const std::optional<int> startX = fields.whole("startX", 0, INT_MAX);
    const std::optional<int> startY = fields.whole("startY", 0, INT_MAX);
    if (!startMapId || !startX || !startY)
        return result;
    SystemData system;
    system.startMapId = *startMapId;
    system.startX = *startX;
    system.startY = *startY;
    system.gameTitle = fields.textOr("gameTitle");
    // Read by hand instead of through wholeOr, so that an absent or wrong size leaves the struct's
    // own default in place.
    if (const QJsonValue tileSize = object->value(QLatin1String("tileSize")); !tileSize.isUndefined()) {
        if (const auto size = wholeNumber(tileSize, 1, INT_MAX))
            system.tileSize = int(*size);
        else
            fields.warning("\"tileSize\" is " + valueText(tileSize) + ", not " + rangeText(1, INT_MAX)
                           + "; read as 48");
    }
    // The order matters: a name's place here is the vehicle's index in the system data, and the
    // list must have a name for each of its places.
    const char *const vehicles[] = {"boat", "ship", "airship"};
    for (std::size_t k = 0; k < system.vehicles.size(); ++k) {
        // A vehicle that is absent or no object becomes an empty object, and its fields then read
        // as 0 without a warning. The object is a named variable because the field reader refers
        // to it.
        const QJsonObject vehicle = object->value(QLatin1String(vehicles[k])).toObject();
        FieldReader vehicleFields(vehicle, path, std::string("the ") + vehicles[k], result.problems);
        system.vehicles[k] = {vehicleFields.wholeOr("startMapId", 0, INT_MAX, 0),
                              vehicleFields.wholeOr("startX", 0, INT_MAX, 0),
                              vehicleFields.wholeOr("startY", 0, INT_MAX, 0)};
    }
    result.value = system;
    return result;
}

ProjectRead<MapData> readMap(const std::string &projectFolder, int id)
{
    ProjectRead<MapData> result;
    const std::string path = dataFilePath(projectFolder, mapFileName(id));
    const std::string context = "map " + std::to_string(id);
    const std::optional<QJsonObject> object =
        topObject(readJsonFile(path, result.problems), path, context + ": ", result.problems);
    if (!object)
        return result;
    // The same context without the colon, since the field reader adds its own.
    FieldReader fields(*object, path, context, result.problems);
    MapData map;
    map.id = id;
    // Each side is limited here, and the product below only once both are known. A side of 0 is
    // accepted and gives a map with no cells.
    const std::optional<int> width = fields.whole("width", 0, MostMapSide);
    const std::optional<int> height = fields.whole("height", 0, MostMapSide);
    const std::optional<int> tilesetId = fields.whole("tilesetId", 0, INT_MAX);
    const std::optional<QJsonArray> data = fields.list("data", "numbers");
    if (!width || !height || !tilesetId || !data)
        return result;
    // Two sides that are each allowed can still make too many cells, so the product is tested, in
    // 64 bits, before readLayers allocates memory by it.
    if (std::int64_t(*width) * *height > MostMapCells) {
        fields.error("is " + cellsText(*width, *height) + " tiles, more than the " + std::to_string(MostMapCells)
                     + " cells a map may have");
        return result;
    }
    // The size must be set before readLayers, which takes its length and its cell positions from
    // the map.
    map.width = *width;
    map.height = *height;
    map.tilesetId = *tilesetId;
    readLayers(*data, path, result.problems, map);
    map.displayName = fields.textOr("displayName");
    map.parallaxName = fields.textOr("parallaxName");
    map.note = fields.textOr("note");
    // Game_Map.isLoopHorizontal, isLoopVertical: scrollType 2 or 3, 1 or 3; 0 does not loop.
    map.loop = MapLoop(fields.wholeOr("scrollType", 0, 3, 0));
    // Events only add to the two counts; nothing wrong in them is reported or stops the map from
    // being read.
    countEvents(object->value(QLatin1String("events")), map);
    // Moved, not copied, as the map owns its cell data; it isn't used after this.
    result.value = std::move(map);
    return result;
}

} // namespace tessaroll
