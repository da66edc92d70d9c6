#include "block_set_conversions.h"

#include "convert/source_format.h"
#include "platform/platform_error.h"

#include <cstdint>
#include <limits>
#include <string>

namespace tessaroll {

namespace {

constexpr int SimSetCount = formatInfo(sfSimRpgMaker).sizes[0].sets;
constexpr int BlockSetWidth = 256;
constexpr int BlockSetHeight = 192;

} // namespace

Raster convertSimRpgMaker(Raster tileset)
{
    Raster strip(BlockSetWidth * SimSetCount, BlockSetHeight);
    for (int m = 0; m < SimSetCount; ++m) {
        const int setX = BlockSetWidth * m;
        // The base tile, from the picture's top row, becomes cell 46.
        blockCopy(tileset, 32 * m, 0, 32, 32, strip, setX + 192, 160);
        // Cells 0 to 45 from the section's 6-wide grid, row by row; cell 47 stays white.
        for (int n = 0; n < 46; ++n) {
            blockCopy(tileset, 192 + 32 * (n % 6), 256 * m + 32 * (n / 6), 32, 32,
                      strip, setX + 32 * (n % 8), 32 * (n / 8));
        }
    }
    return strip;
}

Raster convertVertical8x6(Raster picture)
{
    const int setCount = picture.height() / BlockSetHeight;
    const std::int64_t stripWidth = std::int64_t{BlockSetWidth} * setCount;
    if (stripWidth > std::numeric_limits<int>::max()) {
        throw PlatformError("Cannot create a raster of " + std::to_string(stripWidth) + " x "
                            + std::to_string(BlockSetHeight) + " pixels");
    }
    Raster strip(int(stripWidth), BlockSetHeight);
    for (int k = 0; k < setCount; ++k) {
        const int setX = BlockSetWidth * k;
        blockCopy(picture, 0, BlockSetHeight * k, BlockSetWidth, BlockSetHeight, strip, setX, 0);
        // Cell 47 takes the new raster's default fill, white.
        strip.fill(setX + 224, 160, setX + 256, 192);
    }
    return strip;
}

} // namespace tessaroll
