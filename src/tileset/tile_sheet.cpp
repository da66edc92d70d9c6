/*
 * Allocates the sheet and draws a selected set on it, in the order blank background, set, badge.
 */
#include "tile_sheet.h"

namespace tessaroll {

Raster newTileSheet()
{
    return Raster(SheetWidth, SheetHeight);
}

void composeSheet(Raster &sheet, SourceFormat format, const Raster &strip, int selectedSet,
                  const Raster &guidePicture, const TileSink &addTile)
{
    sheet.setFillColour(BlankColour);
    sheet.fill(0, 0, SheetWidth, SheetHeight);
    if (isAutotileFormat(format) && addTile)
        expandAutotile(strip, selectedSet, addTile);
    else if (isAutotileFormat(format))
        expandAutotile(strip, selectedSet, sheet);
    else
        blockCopy(strip, setPitch(format) * selectedSet, 0, 256, 192, sheet, 0, 0);
    // Must follow the fill, which would erase it; the cell's corner is (8 * 32, 5 * 32) = (256,
    // 160).
    blockCopy(guidePicture, BadgeSourceX, BadgeSourceY, TileSize, TileSize, sheet,
              BadgeCellX * TileSize, BadgeCellY * TileSize);
}

} // namespace tessaroll
