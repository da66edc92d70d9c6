#include "vx_autotiles.h"

#include "convert/source_format.h"
#include "platform/platform_error.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace tessaroll {

namespace {

// The A2 sheet: 8 x 4 autotiles.
constexpr int SheetWidth = formatInfo(sfRpgMakerVX).sizes[0].width;
constexpr int SheetHeight = formatInfo(sfRpgMakerVX).sizes[0].height;
constexpr int SheetColumns = SheetWidth / VxAutotileWidth;
constexpr int SetPitch = setPitch(sfRpgMakerVX);
constexpr int SetHeight = setHeight(sfRpgMakerVX);
constexpr int Quarter = 16;

// The autotile's quarter column and row for the set's quarter columns 0..5 and rows 2..7.
constexpr std::array<int, 6> QuarterColumn{0, 1, 2, 1, 2, 3};
constexpr std::array<int, 6> QuarterRow{2, 3, 4, 3, 4, 5};

} // namespace

void placeVxAutotile(const Raster &source, int sx, int sy, Raster &strip, int dx)
{
    // The icon, and the inner corners.
    blockCopy(source, sx, sy, 32, 32, strip, dx, 0);
    blockCopy(source, sx + 32, sy, 32, 32, strip, dx + 64, 0);
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            blockCopy(source, sx + Quarter * QuarterColumn[c], sy + Quarter * QuarterRow[r], Quarter, Quarter,
                      strip, dx + Quarter * c, Quarter * (r + 2));
        }
    }
}

Raster convertVxAutotile(const Raster &autotile)
{
    Raster set(SetPitch, SetHeight);
    placeVxAutotile(autotile, 0, 0, set, 0);
    return set;
}

Raster convertVx(Raster picture)
{
    const int setCount = acceptedSetCount(sfRpgMakerVX, picture.width(), picture.height());
    const std::int64_t stripWidth = std::int64_t{SetPitch} * setCount;
    if (stripWidth > std::numeric_limits<int>::max()) {
        throw PlatformError("Cannot create a raster of " + std::to_string(stripWidth) + " x "
                            + std::to_string(SetHeight) + " pixels");
    }
    Raster strip(int(stripWidth), SetHeight);
    const bool sheet = picture.height() == SheetHeight;
    for (int k = 0; k < setCount; ++k) {
        const int sx = VxAutotileWidth * (sheet ? k % SheetColumns : k);
        const int sy = sheet ? VxAutotileHeight * (k / SheetColumns) : 0;
        placeVxAutotile(picture, sx, sy, strip, SetPitch * k);
    }
    return strip;
}

} // namespace tessaroll
