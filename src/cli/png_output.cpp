#include "png_output.h"

#include "platform/platform_error.h"
#include "platform/qimage_bridge.h"

#include <QFile>
#include <QImageWriter>
#include <QSaveFile>

namespace tessaroll::cli {

void writePng(const Raster &raster, const std::string &path)
{
    QSaveFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::WriteOnly))
        throw PlatformError("Cannot create file " + path);
    QImageWriter writer(&file, "png");
    if (!writer.write(imageFromRaster(raster)) || !file.commit())
        throw PlatformError("Stream write error");
}

} // namespace tessaroll::cli
