/*
 * Builds a Ruby Marshal 4.8 stream by appending to one byte vector; the append calls return the
 * writer, so they chain in stream order. Arrays, hashes and objects write only a type byte and a
 * count here, and the caller must then append exactly that many parts, as nothing checks it.
 * Alongside the bytes run the table of symbols, which decides between a name and a back reference,
 * and the count of objects, from which a later link takes its index. The last function makes the
 * bytes of an RGSS Table, which userData can carry.
 */
#include "marshal_writer.h"

#include <cmath>
#include <cstdio>

namespace tessaroll::test {

// A stream opens with the format's version, major 4 and minor 8, so a writer with no values yet
// already holds two bytes.
MarshalWriter::MarshalWriter() : m_bytes{4, 8} {}

MarshalWriter &MarshalWriter::rawByte(std::uint8_t byte)
{
    m_bytes.push_back(byte);
    return *this;
}

MarshalWriter &MarshalWriter::raw(std::string_view bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

// marshal.rdoc: 0 is 0x00; 1 to 122 are the number plus 5; -123 to -1 the number less 5, as a signed
// byte; anything else a count of 1 to 4 (negated for a negative number) and that many bytes, least
// significant first, of the number in two's complement.
MarshalWriter &MarshalWriter::longNumber(std::int64_t value)
{
    if (value == 0)
        return rawByte(0);
    if (value > 0 && value < 123)
        return rawByte(std::uint8_t(value + 5));
    // -123 becomes -128, the lowest signed byte, just as 122 above becomes 127, the highest;
    // neither short form can reach further.
    if (value < 0 && value > -124)
        return rawByte(std::uint8_t(std::int8_t(value - 5)));
    std::vector<std::uint8_t> low;
    std::int64_t rest = value;
    // 300 gives 2c and 01 and is written 02 2c 01; -129 gives 7f with -1 left over and is written
    // ff 7f.
    do {
        low.push_back(std::uint8_t(rest & 0xff));
        rest >>= 8;   // arithmetic shift: a negative number ends in -1
    } while (rest != 0 && rest != -1);
    rawByte(std::uint8_t(std::int8_t(value > 0 ? int(low.size()) : -int(low.size()))));
    m_bytes.insert(m_bytes.end(), low.begin(), low.end());
    return *this;
}

MarshalWriter &MarshalWriter::nil() { return rawByte('0'); }
MarshalWriter &MarshalWriter::boolean(bool value) { return rawByte(value ? 'T' : 'F'); }

MarshalWriter &MarshalWriter::integer(std::int64_t value)
{
    return value >= -(std::int64_t(1) << 30) && value < (std::int64_t(1) << 30) ? fixnum(value) : bignum(value);
}

MarshalWriter &MarshalWriter::fixnum(std::int64_t value)
{
    rawByte('i');
    return longNumber(value);
}

// 'l', the sign, the length in 16-bit words, and the magnitude's bytes, least significant first.
MarshalWriter &MarshalWriter::bignum(std::int64_t value)
{
    ++m_objects;
    rawByte('l');
    rawByte(value < 0 ? '-' : '+');
    // Subtracting as unsigned also gives the lowest 64-bit number its magnitude, 2^63, where
    // negating it as signed would overflow.
    std::uint64_t magnitude = value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    std::vector<std::uint8_t> bytes;
    while (magnitude != 0) {
        bytes.push_back(std::uint8_t(magnitude & 0xff));
        magnitude >>= 8;
    }
    // An odd number of bytes gets a zero on top to fill the last word: 65536 is 00 00 01, padded
    // to 00 00 01 00 with length 2.
    if (bytes.size() % 2 != 0)
        bytes.push_back(0);
    longNumber(std::int64_t(bytes.size() / 2));
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

MarshalWriter &MarshalWriter::floating(double value)
{
    ++m_objects;
    rawByte('f');
    std::string text;
    if (std::isnan(value)) {
        text = "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else {
        char digits[64];
        // 17 significant digits are enough to read back exactly the same double.
        std::snprintf(digits, sizeof digits, "%.17g", value);
        text = digits;
    }
    longNumber(std::int64_t(text.size()));
    return raw(text);
}

MarshalWriter &MarshalWriter::symbol(std::string_view name)
{
    // Indexes count from 0 in order of first writing, and names written by object, userData and
    // string share this table. Symbols add nothing to m_objects.
    if (const auto known = m_symbols.find(name); known != m_symbols.end()) {
        rawByte(';');
        return longNumber(known->second);
    }
    const int index = int(m_symbols.size());
    m_symbols.emplace(std::string(name), index);
    rawByte(':');
    longNumber(std::int64_t(name.size()));
    return raw(name);
}

MarshalWriter &MarshalWriter::string(std::string_view bytes, Text text, std::string_view encodingName)
{
    // The 'I' is a wrapper that announces instance variables after the string, not an object, so
    // only the string is counted.
    if (text != Text::Plain)
        rawByte('I');
    ++m_objects;
    rawByte('"');
    longNumber(std::int64_t(bytes.size()));
    raw(bytes);
    if (text == Text::Plain)
        return *this;
    longNumber(1);
    // The encoding's name is itself a plain string, so this recurses once and counts a second
    // object, which later link indexes must allow for.
    if (text == Text::Named) {
        symbol("encoding");
        return string(encodingName);
    }
    symbol("E");
    return boolean(text == Text::Utf8);
}

MarshalWriter &MarshalWriter::array(std::size_t count)
{
    ++m_objects;
    rawByte('[');
    return longNumber(std::int64_t(count));
}

MarshalWriter &MarshalWriter::hash(std::size_t pairs)
{
    ++m_objects;
    rawByte('{');
    return longNumber(std::int64_t(pairs));
}

MarshalWriter &MarshalWriter::hashWithDefault(std::size_t pairs)
{
    ++m_objects;
    rawByte('}');
    return longNumber(std::int64_t(pairs));
}

MarshalWriter &MarshalWriter::object(std::string_view className, std::size_t instanceVariables)
{
    ++m_objects;
    rawByte('o');
    symbol(className);
    return longNumber(std::int64_t(instanceVariables));
}

MarshalWriter &MarshalWriter::userData(std::string_view className, std::string_view bytes)
{
    ++m_objects;
    rawByte('u');
    symbol(className);
    longNumber(std::int64_t(bytes.size()));
    return raw(bytes);
}

MarshalWriter &MarshalWriter::link(std::int64_t objectIndex)
{
    rawByte('@');
    return longNumber(objectIndex);
}

std::string tableData(int xSize, int ySize, int zSize, const std::vector<std::uint16_t> &cells, int total)
{
    std::string data;
    const auto word = [&](std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            data += char(std::uint32_t(value) >> (8 * i) & 0xff);
    };
    word(zSize > 1 ? 3 : ySize > 1 ? 2 : 1);
    word(xSize);
    word(ySize);
    word(zSize);
    // The default follows the cells given, not the sizes, so it is their product only if the
    // caller passes xSize * ySize * zSize cells.
    word(total == -1 ? std::int32_t(cells.size()) : total);
    for (const std::uint16_t cell : cells) {
        data += char(cell & 0xff);
        data += char(cell >> 8);
    }
    return data;
}

} // namespace tessaroll::test
