#include "flatten.h"

#include "convert/pixel_words.h"

#include <utility>
#include <vector>

namespace tessaroll {

Raster flattenOntoBlank(LoadedPicture picture, AlphaRule rule)
{
    // Opaque pictures are already their flattened selves; transparent ones are composited in place,
    // so no second raster of the picture's size is made. The index plane goes at once and the alpha
    // plane when this returns: a by-value parameter may live on to the end of the caller's full
    // expression, beside the strip built from the result.
    Raster flattened = std::move(picture.colour);
    const std::vector<std::uint8_t> alpha = std::move(picture.alpha);
    std::vector<std::uint8_t>().swap(picture.index);
    if (alpha.empty())
        return flattened;
    const int width = flattened.width();
    const int least = rule.leastKeptAlpha();
    const std::uint8_t *a = alpha.data();
    for (int y = 0; y < flattened.height(); ++y, a += width) {
        std::uint8_t *p = flattened.scanLine(y);
        int x = 0;
        // Eight opaque pixels at once are left as they are.
        for (; x + 8 <= width; x += 8) {
            if (allOpaque8(a + x))
                continue;
            for (int k = x; k < x + 8; ++k) {
                if (a[k] < least)
                    flattenPixel(p + 3 * k, a[k], rule.mode);
            }
        }
        for (; x < width; ++x) {
            if (a[x] < least)
                flattenPixel(p + 3 * x, a[x], rule.mode);
        }
    }
    return flattened;
}

} // namespace tessaroll
