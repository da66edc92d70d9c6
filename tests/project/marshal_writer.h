#pragma once

// A writer of Ruby Marshal 4.8 streams for the tests, written from the format's description (Ruby's
// doc/marshal.rdoc) and not from the reader: each call appends one value, or the head of one whose
// parts the next calls write.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessaroll::test {

class MarshalWriter {
public:
    // How a string is written: as Ruby 1.8 does (RPG Maker XP), or with the `E` instance variable of
    // Ruby 1.9 and later (true for UTF-8, false for US-ASCII), or with an `encoding` name.
    enum class Text { Plain, Utf8, UsAscii, Named };

    MarshalWriter();

    MarshalWriter &nil();
    MarshalWriter &boolean(bool value);
    // A Fixnum where Ruby writes one (from -2^30 to 2^30 - 1), else a Bignum.
    MarshalWriter &integer(std::int64_t value);
    MarshalWriter &fixnum(std::int64_t value);
    MarshalWriter &bignum(std::int64_t value);
    MarshalWriter &floating(double value);
    // ':' the first time a name is written, ';' and its index after.
    MarshalWriter &symbol(std::string_view name);
    MarshalWriter &string(std::string_view bytes, Text text = Text::Plain, std::string_view encodingName = "Shift_JIS");
    // Heads: the items, pairs (key, value) or instance variables (symbol(name), value) follow.
    MarshalWriter &array(std::size_t count);
    MarshalWriter &hash(std::size_t pairs);
    MarshalWriter &hashWithDefault(std::size_t pairs);   // the default follows the pairs
    MarshalWriter &object(std::string_view className, std::size_t instanceVariables);
    MarshalWriter &userData(std::string_view className, std::string_view bytes);
    MarshalWriter &link(std::int64_t objectIndex);
    MarshalWriter &raw(std::string_view bytes);
    MarshalWriter &rawByte(std::uint8_t byte);
    // A number in Marshal's own packing, as lengths and counts are written.
    MarshalWriter &longNumber(std::int64_t value);

    // The objects written so far, the index the next one will have in the stream's object table.
    int objectCount() const { return m_objects; }
    const std::vector<std::uint8_t> &bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::map<std::string, int, std::less<>> m_symbols;
    int m_objects = 0;
};

// The `_dump` bytes of an RGSS Table: its dimensions, x, y and z sizes, their product and the cells,
// all little-endian. `total` is written as given when it is not -1, so tests can make it wrong.
std::string tableData(int xSize, int ySize, int zSize, const std::vector<std::uint16_t> &cells, int total = -1);

} // namespace tessaroll::test
