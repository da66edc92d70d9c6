#pragma once

// Writes RPG Maker 2000/2003 LCF files for the tests, from the format as it is described, not from the
// reader: a file is its name (length, then bytes), then chunks, each a BER number id, a BER number
// length and that many bytes; a map and the map tree's start close their chunks with an id 0, the
// database does not. A BER number is 7 bits a byte, most significant first, the high bit set on every
// byte but the last. An array of records is a count, then each record's id and chunks closed by a 0.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaroll::test {

// Bytes built in order.
class LcfBytes {
public:
    LcfBytes &number(std::uint32_t value);
    // A signed value as its 32 bits, as the editors write negative numbers.
    LcfBytes &integer(std::int32_t value) { return number(std::uint32_t(value)); }
    LcfBytes &raw(std::span<const std::uint8_t> bytes);
    LcfBytes &raw(std::initializer_list<std::uint8_t> bytes) { return raw(std::span<const std::uint8_t>(bytes)); }
    LcfBytes &text(std::string_view text);
    LcfBytes &chunk(std::uint32_t id, const LcfBytes &body);
    LcfBytes &numberChunk(std::uint32_t id, std::int32_t value);
    LcfBytes &textChunk(std::uint32_t id, std::string_view text);
    LcfBytes &words(std::uint32_t id, std::span<const std::uint16_t> values);   // 16-bit little-endian
    LcfBytes &end() { return number(0); }

    const std::vector<std::uint8_t> &bytes() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// A file: its name, then the body.
std::vector<std::uint8_t> lcfFile(std::string_view name, const LcfBytes &body);

struct TestChipset {
    std::string name = "Chips";
    std::string picture = "Chips";
    std::optional<std::vector<std::uint8_t>> lowerPassage;   // chunk 0x04, absent when empty
    std::optional<std::vector<std::uint8_t>> upperPassage;   // chunk 0x05
    std::optional<int> animationType;                         // chunk 0x0B
    std::optional<int> animationSpeed;                        // chunk 0x0C
};

// The database: a few chunks the port skips (actors 0x0B, terms 0x15, system 0x16), the chipsets as
// chunk 0x14, each with a terrain chunk 0x03 as the editors write it. With chipsetsLast, chunk 0x14
// is the last, so that no cut of the file leaves a whole database.
std::vector<std::uint8_t> databaseFile(const std::vector<TestChipset> &chipsets, bool chipsetsLast = false);

struct TestEvent {
    int id = 1;
    std::string name = "EV0001";
    int x = 0;
    int y = 0;
};

struct TestMap {
    int chipsetId = 1;
    std::optional<int> width;    // chunk 0x02, absent when not given
    std::optional<int> height;   // chunk 0x03
    std::optional<int> scrollType;
    std::string parallaxName;    // with a name, the panorama's chunks 0x1F to 0x26
    std::vector<std::uint16_t> lower;
    std::vector<std::uint16_t> upper;
    std::vector<TestEvent> events;
};

std::vector<std::uint8_t> mapFile(const TestMap &map);

struct TestTreeEntry {
    int id = 0;
    std::string name;
    int parentId = 0;
    int type = 1;   // 0 root, 1 map, 2 area
};

struct TestStart {
    int mapId = 1;
    int x = 0;
    int y = 0;
};

// The map tree: its entries, the editor's order of their ids, the selected entry, the start.
std::vector<std::uint8_t> mapTreeFile(const std::vector<TestTreeEntry> &entries, const TestStart &start);

// A game in a folder: RPG_RT.ldb, RPG_RT.lmt, MapNNNN.lmu of each map (with its tree entry id) and a
// picture file for each chipset in ChipSet/ (its bytes do not matter to the reading).
struct TestGame {
    std::vector<TestChipset> chipsets{TestChipset{}};
    std::vector<TestTreeEntry> entries;
    std::vector<std::pair<int, TestMap>> maps;
    TestStart start;
    std::string pictureExtension = ".png";
};
void writeGame(const std::filesystem::path &folder, const TestGame &game);

// A map of width x height cells, every lower cell `lower`, every upper cell `upper`.
TestMap filledMap(int width, int height, std::uint16_t lower = 5000, std::uint16_t upper = 10000);

// Small files of each kind, as the fuzz target's seeds: name and bytes.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> lcfSeedFiles();

} // namespace tessaroll::test
