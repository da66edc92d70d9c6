/*
 * Turns plain descriptions of chipsets, maps and map trees into the bytes of LCF files. The
 * LcfBytes methods append to one buffer and return it, so calls chain in file order; since a
 * chunk's length stands before its content, nested content is built in an LcfBytes of its own
 * first. databaseFile, mapFile and mapTreeFile build a body this way and pass it to lcfFile for
 * the name in front. writeGame puts the results in a folder, while lcfSeedFiles returns them in
 * memory.
 */
#include "lcf_writer.h"

#include "support/files.h"

#include <array>
#include <cstdio>

namespace tessaroll::test {

// Splits the value into 7-bit groups, lowest first, then writes them backwards: 300 gives the
// groups 0x2c and 0x02, written as 0x82 0x2c. Five groups are enough for 32 bits.
LcfBytes &LcfBytes::number(std::uint32_t value)
{
    std::array<std::uint8_t, 5> groups{};
    std::size_t count = 0;
    // The body runs once even for 0, which must give one zero byte: end() relies on it.
    do {
        groups[count++] = std::uint8_t(value & 0x7f);
        value >>= 7;
    } while (value != 0);
    while (count > 0) {
        --count;
        m_bytes.push_back(std::uint8_t(groups[count] | (count > 0 ? 0x80 : 0)));
    }
    return *this;
}

LcfBytes &LcfBytes::raw(std::span<const std::uint8_t> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

// Adds no length and no terminator; the caller's chunk, or lcfFile, gives the length.
LcfBytes &LcfBytes::text(std::string_view text)
{
    for (char c : text)
        m_bytes.push_back(std::uint8_t(c));
    return *this;
}

LcfBytes &LcfBytes::chunk(std::uint32_t id, const LcfBytes &body)
{
    number(id).number(std::uint32_t(body.size()));
    return raw(body.bytes());
}

// A negative value takes five bytes: -2 is written as 0x8f 0xff 0xff 0xff 0x7e.
LcfBytes &LcfBytes::numberChunk(std::uint32_t id, std::int32_t value)
{
    return chunk(id, LcfBytes().integer(value));
}

LcfBytes &LcfBytes::textChunk(std::uint32_t id, std::string_view value) { return chunk(id, LcfBytes().text(value)); }

// The chunk's length counts bytes, twice the number of values. 5000 (0x1388) is written as 0x88
// 0x13.
LcfBytes &LcfBytes::words(std::uint32_t id, std::span<const std::uint16_t> values)
{
    LcfBytes body;
    for (std::uint16_t v : values)
        body.raw({std::uint8_t(v & 0xff), std::uint8_t(v >> 8)});
    return chunk(id, body);
}

std::vector<std::uint8_t> lcfFile(std::string_view name, const LcfBytes &body)
{
    LcfBytes file;
    file.number(std::uint32_t(name.size())).text(name).raw(body.bytes());
    return file.bytes();
}

std::vector<std::uint8_t> databaseFile(const std::vector<TestChipset> &chipsets, bool chipsetsLast)
{
    LcfBytes body;
    LcfBytes actors;
    actors.number(1).number(1).textChunk(0x01, "Alex").numberChunk(0x07, 1).end();
    body.chunk(0x0B, actors);

    LcfBytes records;
    records.number(std::uint32_t(chipsets.size()));
    for (std::size_t i = 0; i < chipsets.size(); ++i) {
        const TestChipset &chipset = chipsets[i];
        // Record ids follow the position from 1, so a map's default chipsetId of 1 means the first
        // chipset.
        records.number(std::uint32_t(i + 1)).textChunk(0x01, chipset.name).textChunk(0x02, chipset.picture);
        const std::vector<std::uint16_t> terrain(162, 1);
        records.words(0x03, terrain);
        // An unset optional leaves the chunk out; a set but empty vector still writes one, of
        // length 0.
        if (chipset.lowerPassage)
            records.chunk(0x04, LcfBytes().raw(*chipset.lowerPassage));
        if (chipset.upperPassage)
            records.chunk(0x05, LcfBytes().raw(*chipset.upperPassage));
        if (chipset.animationType)
            records.numberChunk(0x0B, *chipset.animationType);
        if (chipset.animationSpeed)
            records.numberChunk(0x0C, *chipset.animationSpeed);
        records.end();
    }
    body.chunk(0x14, records);

    if (!chipsetsLast) {
        body.chunk(0x15, LcfBytes().textChunk(0x01, "An enemy appears").end());
        body.chunk(0x16, LcfBytes().numberChunk(0x0A, 1).textChunk(0x0B, "Boat").end());
    }
    return lcfFile("LcfDataBase", body);
}

// Width, height and layers are written as given, with no check that they agree, so a test can
// describe a map whose sizes don't match its cells.
std::vector<std::uint8_t> mapFile(const TestMap &map)
{
    LcfBytes body;
    body.numberChunk(0x01, map.chipsetId);
    if (map.width)
        body.numberChunk(0x02, *map.width);
    if (map.height)
        body.numberChunk(0x03, *map.height);
    if (map.scrollType)
        body.numberChunk(0x0B, *map.scrollType);
    if (!map.parallaxName.empty()) {
        body.numberChunk(0x1F, 1).textChunk(0x20, map.parallaxName).numberChunk(0x21, 1).numberChunk(0x22, 0);
        body.numberChunk(0x23, 1).numberChunk(0x24, 3).numberChunk(0x25, 1).numberChunk(0x26, -2);
    }
    body.numberChunk(0x28, 0);   // the generator's flag, which the port skips
    body.words(0x47, map.lower).words(0x48, map.upper);

    LcfBytes events;
    events.number(std::uint32_t(map.events.size()));
    for (const TestEvent &event : map.events) {
        LcfBytes page;
        page.textChunk(0x15, "Hero").numberChunk(0x16, 2).chunk(0x34, LcfBytes().raw({10, 0, 0, 0}).end());
        LcfBytes pages;
        // The page has no closing 0 of its own: the end() here closes it, as the only record of
        // the array.
        pages.number(1).number(1).raw(page.bytes()).end();
        events.number(std::uint32_t(event.id)).textChunk(0x01, event.name).numberChunk(0x02, event.x);
        events.numberChunk(0x03, event.y).chunk(0x05, pages).end();
    }
    body.chunk(0x51, events);
    body.numberChunk(0x5B, 7).end();
    return lcfFile("LcfMapUnit", body);
}

std::vector<std::uint8_t> mapTreeFile(const std::vector<TestTreeEntry> &entries, const TestStart &start)
{
    LcfBytes body;
    body.number(std::uint32_t(entries.size()));
    for (const TestTreeEntry &entry : entries) {
        body.number(std::uint32_t(entry.id)).textChunk(0x01, entry.name).numberChunk(0x02, entry.parentId);
        // Chunk 0x03 is 0 or 1 only, however deep the entry's chain of parents goes.
        body.numberChunk(0x03, entry.parentId == 0 ? 0 : 1).numberChunk(0x04, entry.type).numberChunk(0x07, 1);
        if (entry.type == 2)
            body.chunk(0x33, LcfBytes().raw({1, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0}));
        body.end();
    }
    // The order of ids is an array of bare numbers with its own count, so no 0 closes its
    // elements.
    body.number(std::uint32_t(entries.size()));
    for (const TestTreeEntry &entry : entries)
        body.number(std::uint32_t(entry.id));
    // The last entry is the selected one; back() may not be called on an empty list, hence the 0.
    body.number(entries.empty() ? 0 : std::uint32_t(entries.back().id));
    body.numberChunk(0x01, start.mapId).numberChunk(0x02, start.x).numberChunk(0x03, start.y);
    body.numberChunk(0x0B, 0).end();
    return lcfFile("LcfMapTree", body);
}

void writeGame(const std::filesystem::path &folder, const TestGame &game)
{
    // Creates the game's folder too, so it has to come before the first file is written.
    std::filesystem::create_directories(folder / "ChipSet");
    writeFile((folder / "RPG_RT.ldb").string(), databaseFile(game.chipsets));
    writeFile((folder / "RPG_RT.lmt").string(), mapTreeFile(game.entries, game.start));
    for (const auto &[id, map] : game.maps) {
        char name[32];
        std::snprintf(name, sizeof name, "Map%04d.lmu", id);
        writeFile((folder / name).string(), mapFile(map));
    }
    for (const TestChipset &chipset : game.chipsets)
        writeText((folder / "ChipSet" / (chipset.picture + game.pictureExtension)).string(), "picture");
}

TestMap filledMap(int width, int height, std::uint16_t lower, std::uint16_t upper)
{
    TestMap map;
    map.width = width;
    map.height = height;
    map.lower.assign(std::size_t(width * height), lower);
    map.upper.assign(std::size_t(width * height), upper);
    return map;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> lcfSeedFiles()
{
    TestMap map = filledMap(3, 2);
    // Six cells for the 3 x 2 map, with ids from each kind of lower tile: water, animated, ground
    // autotile and plain.
    map.lower = {0, 1046, 3050, 4020, 5007, 2157};
    map.upper = {10000, 10001, 10000, 10143, 10000, 10002};
    map.parallaxName = "Sky";
    map.scrollType = 3;
    map.events = {{1, "EV0001", 0, 1}, {2, "EV0002", 2, 0}};

    TestChipset first;
    // Entry 18 belongs to tile 5000 and entry 6 to the first ground autotile, ids 4000 to 4049.
    first.lowerPassage = std::vector<std::uint8_t>(162, 0x0F);
    (*first.lowerPassage)[18] = 0x00;
    (*first.lowerPassage)[6] = 0x20;
    first.upperPassage = std::vector<std::uint8_t>(144, 0x0F);
    (*first.upperPassage)[0] = 0x1F;
    first.animationType = 1;
    first.animationSpeed = 1;
    // Leaves its optional fields unset, so the one database holds a record with those chunks and
    // one without.
    TestChipset second;
    second.name = "Dungeon";
    second.picture = "Dungeon";

    const std::vector<TestTreeEntry> entries{
        {0, "Game", 0, 0}, {1, "Village", 0, 1}, {2, "Forest", 1, 2}, {3, "Cave", 1, 1}};
    return {
        {"map.lmu", mapFile(map)},
        {"database.ldb", databaseFile({first, second})},
        {"map_tree.lmt", mapTreeFile(entries, {3, 4, 5})},
    };
}

} // namespace tessaroll::test
