#pragma once

#include <string>
#include <string_view>

namespace tessaroll {

// The RPG Toolkit 3 reads the bytes of an animated tile's references as Windows-1252.

// A name as a reference holds it: a UTF-8 name whose every character Windows-1252 has, in
// Windows-1252; any other as it is, `lacking` then listing (in UTF-8) the characters Windows-1252
// lacks, if it is UTF-8 at all.
struct Windows1252Name {
    std::string bytes;
    std::string lacking;
};
Windows1252Name toWindows1252(std::string_view name);

// The UTF-8 name that Windows-1252 bytes spell, for bytes that are not UTF-8; empty when they are
// UTF-8 already (ASCII among them) or name a character Windows-1252 leaves undefined.
std::string utf8FromWindows1252(std::string_view bytes);

// Whether the bytes are well-formed UTF-8.
bool isUtf8(std::string_view bytes);

} // namespace tessaroll
