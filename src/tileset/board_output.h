#pragma once

#include "tileset/board.h"
#include "tileset/output_format.h"

#include <string>

namespace tessaroll {

// The RPG Toolkit's boards (.brd): a whole map, its cells naming the project's tiles. A board is made
// of a map, not of a set or a group, so the format makes its file of a board it is given.
class BoardOutput final : public OutputFormat {
public:
    std::string_view shortName() const override { return "board"; }
    OutputUse use() const override { return OutputUse::Boards; }
    std::string_view description() const override { return "RPG Toolkit Board"; }
    std::string_view extension() const override { return "brd"; }
    Nouns fileNouns() const override { return {"board", "boards"}; }

    // The file of `board` under `name`. Its bytes are made here, so that a board the engine could not
    // read (encodeBoard throws std::invalid_argument) stops before anything is written.
    OutputFile fileOf(const Board &board, std::string name) const;
};

inline const BoardOutput Boards;

} // namespace tessaroll
