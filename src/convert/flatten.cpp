#include "flatten.h"

namespace tessaroll {

Raster flattenOntoBlank(LoadedPicture picture)
{
    // Opaque pictures are already their flattened selves; transparent ones are composited in place,
    // so no second raster of the picture's size is made.
    Raster flattened = std::move(picture.colour);
    if (!picture.hasTransparency())
        return flattened;
    const int width = flattened.width();
    const std::uint8_t *alpha = picture.alpha.data();
    for (int y = 0; y < flattened.height(); ++y) {
        std::uint8_t *p = flattened.scanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            const std::uint8_t a = *alpha++;
            if (a == 255)
                continue;
            p[0] = blendChannel(p[0], a, BlankColour.r);
            p[1] = blendChannel(p[1], a, BlankColour.g);
            p[2] = blendChannel(p[2], a, BlankColour.b);
        }
    }
    return flattened;
}

} // namespace tessaroll
