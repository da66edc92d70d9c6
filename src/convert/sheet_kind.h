#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessaroll {

// The tile sheets of RPG Maker VX/VX Ace and MV/MZ: A1 (sea, deep sea, water and waterfalls), A2
// (ground), A3 (roofs and walls of buildings) and A4 (wall tops and walls). None: a picture that is no
// such sheet, as single autotiles side by side or any other layout's picture.
enum class SheetKind { None, A1, A2, A3, A4 };

struct SheetName {
    SheetKind kind;
    std::string_view name;   // as --sheet takes it
};

inline constexpr std::array<SheetName, 4> SheetNames{{
    {SheetKind::A1, "a1"},
    {SheetKind::A2, "a2"},
    {SheetKind::A3, "a3"},
    {SheetKind::A4, "a4"},
}};

constexpr std::optional<SheetKind> sheetNamed(std::string_view name)
{
    for (const SheetName &entry : SheetNames)
        if (entry.name == name)
            return entry.kind;
    return std::nullopt;
}

} // namespace tessaroll
