#include "tileset/windows_1252.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaroll {
namespace {

TEST(Windows1252, UtfEightNamesAreSpeltInWindows1252WhereItHasEveryCharacter)
{
    struct Row {
        std::string name;
        std::string bytes;
        std::string lacking;
    };
    const Row rows[] = {
        {"water", "water", ""},
        {"caf\xc3\xa9", "caf\xe9", ""},                               // é, in Latin-1's place
        {"\xe2\x82\xac" "uro", "\x80uro", ""},                         // €, at 0x80
        {"\xc5\x93uvre", "\x9cuvre", ""},                              // œ, among 0x80-0x9F
        {"\xe6\xb0\xb4", "\xe6\xb0\xb4", "\xe6\xb0\xb4"},              // 水: kept in UTF-8
        {"a\xe6\xb0\xb4" "b\xe6\xb0\xb4\xc3\xa9", "a\xe6\xb0\xb4" "b\xe6\xb0\xb4\xc3\xa9", "\xe6\xb0\xb4"},
        {"caf\xe9", "caf\xe9", ""},                                    // not UTF-8: as it is
        {"\xc2\x81", "\xc2\x81", "\xc2\x81"},                          // U+0081, which Windows-1252 leaves out
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Windows1252Name spelt = toWindows1252(row.name);
        EXPECT_EQ(spelt.bytes, row.bytes);
        EXPECT_EQ(spelt.lacking, row.lacking);
    }
}

TEST(Windows1252, BytesThatAreNotUtfEightReadAsTheirCharacters)
{
    struct Row {
        std::string bytes;
        std::string utf8;   // empty: nothing to read
    };
    const Row rows[] = {
        {"caf\xe9", "caf\xc3\xa9"},
        {"\x80", "\xe2\x82\xac"},
        {"\x9f", "\xc5\xb8"},
        {"\x81", ""},          // undefined in Windows-1252
        {"water", ""},         // UTF-8 already
        {"caf\xc3\xa9", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(utf8FromWindows1252(row.bytes), row.utf8);
        EXPECT_EQ(isUtf8(row.bytes), row.utf8.empty() && row.bytes != "\x81");
    }
}

} // namespace
} // namespace tessaroll
