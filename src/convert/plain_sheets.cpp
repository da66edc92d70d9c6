/*
 * Cuts a flattened sheet into separate 32 x 32 rasters, checking its size against the sheet table
 * and locating each tile with plainTilePosition.
 */
#include "plain_sheets.h"

#include <stdexcept>

namespace tessaroll {

std::vector<Raster> plainSheetTiles(PlainSheet sheet, const Raster &flattened)
{
    const PlainSheetInfo &info = plainSheetInfo(sheet);
    // The table holds widths before reduction: MvB's 768 becomes 512 here.
    const int width = info.reduced ? 2 * (info.width / 3) : info.width;
    if (sheet == PlainSheet::Chipset || flattened.width() != width || flattened.height() % 32 != 0)
        throw std::invalid_argument("not a flattened plain sheet of that kind");
    // A Tileset's table height is 0, so its count comes from the picture: 96 high gives 24 tiles.
    const int count = sheet == PlainSheet::Tileset ? 8 * (flattened.height() / 32)
                                                   : plainTileCount(sheet, info.width, info.height);
    std::vector<Raster> tiles;
    tiles.reserve(std::size_t(count));
    for (int n = 0; n < count; ++n) {
        const TilePosition at = plainTilePosition(sheet, n);
        Raster &tile = tiles.emplace_back(32, 32);
        blockCopy(flattened, 32 * at.x, 32 * at.y, 32, 32, tile, 0, 0);
    }
    return tiles;
}

} // namespace tessaroll
