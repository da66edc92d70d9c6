/*
 * Turns the raster of unique colours into a 32-bit Qt image without alpha.
 */
#include "support/pictures.h"

#include "platform/pictures/qimage_bridge.h"

namespace tessaroll::test {

QImage uniqueImage(int width, int height, int salt)
{
    return imageFromRaster(uniquePicture(width, height, salt)).convertToFormat(QImage::Format_RGB32);
}

} // namespace tessaroll::test
