/*
 * Encodes a board up front; the returned file's writer shares ownership of the bytes, keeping its
 * span valid.
 */
#include "board_output.h"

#include "tileset/board_file.h"

#include <memory>

namespace tessaroll {

OutputFile BoardOutput::fileOf(const Board &board, std::string name) const
{
    auto bytes = std::make_shared<const BoardBytes>(encodeBoard(board));
    return {this, std::move(name), [bytes](OutputBuffer &) -> std::span<const std::uint8_t> { return *bytes; }};
}

} // namespace tessaroll
