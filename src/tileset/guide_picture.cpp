/*
 * Loads the guide picture from the program's resources on each call, and throws rather than hand a
 * null image to the caller.
 */
#include "guide_picture.h"

#include "platform/platform_error.h"
#include "platform/qimage_bridge.h"

namespace tessaroll {

QImage guidePicture()
{
    const QImage image(QStringLiteral(":/pictures/guide"));
    if (image.isNull())
        throw PlatformError("Missing picture :/pictures/guide");
    return image;
}

Raster guidePictureRaster()
{
    return rasterFromImage(guidePicture());
}

} // namespace tessaroll
