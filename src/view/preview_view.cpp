/*
 * Paints the placeholder or the selected set's preview, which is composed anew on each call.
 */
#include "preview_view.h"

#include "raster_painting.h"
#include "tileset/set_preview.h"

#include <QPainter>

namespace tessaroll {

void paintPreview(QPainter &painter, const PreviewPicture &picture)
{
    const QRect whole(0, 0, PreviewWidth, PreviewHeight);
    // Either condition alone selects the placeholder, and the strip is then not read.
    if (!picture.ready || picture.selectedSet == -1) {
        drawRaster(painter, QPoint(0, 0), picture.guidePicture, whole);
        return;
    }
    const Raster preview = composePreview(picture.format, picture.strip, picture.selectedSet);
    drawRaster(painter, QPoint(0, 0), preview, whole);
}

} // namespace tessaroll
