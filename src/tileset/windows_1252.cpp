/*
 * Converts names between UTF-8 and Windows-1252, and tells whether bytes are UTF-8. decodeAt is
 * the single judge of well-formed UTF-8: isUtf8 walks the bytes with it, and both conversions ask
 * isUtf8 first, so the decoding loop in toWindows1252 cannot meet a length of 0 and stand still.
 * HighControls serves both directions, searched by character in one and indexed by byte in the
 * other.
 */
#include "windows_1252.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tessaroll {

namespace {

// The characters of bytes 0x80 to 0x9F; 0 where Windows-1252 defines none. Every other byte is the
// Latin-1 character of its value.
constexpr std::array<char32_t, 32> HighControls{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::optional<std::uint8_t> byteOf(char32_t c)
{
    // A character from 0x80 to 0x9F goes on to the table, which holds none of them, and so has no
    // byte.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return std::uint8_t(c);
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] != 0 && HighControls[i] == c)
            return std::uint8_t(0x80 + i);
    }
    return std::nullopt;
}

// The character at `at` and its length, or a length of 0 where no well-formed character starts.
std::pair<char32_t, std::size_t> decodeAt(std::string_view bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return std::uint8_t(bytes[i]); };
    const std::uint8_t first = byte(at);
    if (first < 0x80)
        return {first, 1};
    std::size_t length = 0;
    char32_t c = 0;
    std::uint8_t low = 0x80, high = 0xBF;   // the allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        c = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        c = first & 0x0F;
        // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F would
        // give a surrogate.
        low = first == 0xE0 ? 0xA0 : 0x80;
        high = first == 0xED ? 0x9F : 0xBF;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        c = first & 0x07;
        // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would
        // pass 0x10FFFF.
        low = first == 0xF0 ? 0x90 : 0x80;
        high = first == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {0, 0};
    }
    if (at + length > bytes.size() || byte(at + 1) < low || byte(at + 1) > high)
        return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return {0, 0};
        // For E2 82 AC, c goes from 0x02 to 0x82 to 0x20AC, the euro sign.
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    return {c, length};
}

// Stops at three bytes, as the largest character it is given is 0x2122, from HighControls.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

bool isUtf8(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = decodeAt(bytes, at).second;
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

Windows1252Name toWindows1252(std::string_view name)
{
    Windows1252Name result;
    if (!isUtf8(name)) {
        result.bytes = name;
        return result;
    }
    std::string converted;
    for (std::size_t at = 0; at < name.size();) {
        const auto [c, length] = decodeAt(name, at);
        if (const std::optional<std::uint8_t> byte = byteOf(c))
            converted += char(*byte);
        else if (result.lacking.find(name.substr(at, length)) == std::string::npos)
            result.lacking += name.substr(at, length);
        at += length;
    }
    // One lacking character keeps the whole name in UTF-8, so the two encodings are not mixed in
    // one result.
    result.bytes = result.lacking.empty() ? std::move(converted) : std::string(name);
    return result;
}

std::string utf8FromWindows1252(std::string_view bytes)
{
    if (isUtf8(bytes))
        return {};
    std::string out;
    for (const char byte : bytes) {
        const std::uint8_t b = std::uint8_t(byte);
        const char32_t c = b >= 0x80 && b < 0xA0 ? HighControls[b - 0x80] : char32_t(b);
        if (c == 0)
            return {};
        appendUtf8(out, c);
    }
    return out;
}

} // namespace tessaroll
