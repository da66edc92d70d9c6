#include "guide_picture.h"

#include "platform/pictures/qimage_bridge.h"
#include "platform/platform_error.h"

namespace tessaroll {

QImage guidePicture()
{
    // Named as PNG, so that Qt does not load every image format plugin to find the reader.
    const QImage image(QStringLiteral(":/pictures/guide"), "PNG");
    if (image.isNull())
        throw PlatformError("Missing picture :/pictures/guide");
    return image;
}

Raster guidePictureRaster()
{
    return rasterFromImage(guidePicture());
}

} // namespace tessaroll
