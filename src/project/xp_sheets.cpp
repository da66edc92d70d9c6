#include "xp_sheets.h"

#include "convert/plain_sheets.h"
#include "convert/source_format.h"
#include "tileset/board_file.h"

namespace tessaroll {

namespace {

constexpr int SingleTileSize = 32;

} // namespace

std::optional<XpAutotileForm> xpAutotileForm(int width, int height)
{
    if (const int sets = acceptedSetCount(sfRpgMakerXP, width, height); sets > 0)
        return XpAutotileForm{XpAutotileForm::Kind::Set, sets};
    // Each frame of a single tile is a composed record of its own, so no more of them than a board
    // could name.
    if (height == SingleTileSize && width >= SingleTileSize && width % SingleTileSize == 0
        && width / SingleTileSize <= MaxBoardLookUpEntries)
        return XpAutotileForm{XpAutotileForm::Kind::SingleTile, width / SingleTileSize};
    return std::nullopt;
}

int xpTilesetTileCount(int width, int height)
{
    return plainTileCount(PlainSheet::Tileset, width, height);
}

} // namespace tessaroll
