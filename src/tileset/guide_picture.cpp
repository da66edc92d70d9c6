#include "guide_picture.h"

#include "platform/pictures/qimage_bridge.h"
#include "platform/platform_error.h"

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
