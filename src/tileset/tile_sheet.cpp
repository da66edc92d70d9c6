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
    blockCopy(guidePicture, BadgeSourceX, BadgeSourceY, TileSize, TileSize, sheet,
              BadgeCellX * TileSize, BadgeCellY * TileSize);
}

std::string proposedFileName(const std::string &baseName, int setCount, int selectedSet)
{
    std::string name = "autotiles_" + baseName;
    if (setCount >= 2)
        name += "-f" + std::to_string(selectedSet + 1);
    return name + ".tst";
}

} // namespace tessaroll
