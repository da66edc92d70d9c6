#pragma once

// How the port tests show a board cell in their messages, for the names of every generation's port.

#include "support/board_reader.h"

#include <string>
#include <type_traits>

namespace tessaroll::test {

// A board cell's layers, "L<layer> <entry>, L<layer> <entry>", the composed tiles' entries shown as
// "composed" or "composed animation"; `names` are a fixture's names of a port's tiles, which tell
// what they gave with named().
template <typename Names>
std::string describedCell(const ReadBoard &board, const Names &names, int x, int y)
{
    std::string text;
    for (int layer = 1; layer <= board.layerCount; ++layer) {
        const int index = board.cell(x, y, layer);
        if (index == 0)
            continue;
        const std::string &entry = board.lookUp.at(std::size_t(index));
        const auto named = names.named(entry);
        using Kind = typename std::decay_t<decltype(*named)>::Kind;
        std::string shown = entry;
        if (named && named->kind == Kind::ComposedRecord)
            shown = "composed";
        else if (named && named->kind == Kind::ComposedAnimation)
            shown = "composed animation";
        text += (text.empty() ? "L" : ", L") + std::to_string(layer) + " " + shown;
    }
    return text;
}

} // namespace tessaroll::test
