#include "strip_view.h"

#include "raster_painting.h"

#include <QPainter>

#include <algorithm>

namespace tessaroll {

namespace {

// The outline of (left, top)-(right, bottom), right and bottom excluded: columns left and right - 1,
// rows top and bottom - 1.
void frameRect(QPainter &painter, int left, int top, int right, int bottom, const QColor &colour)
{
    const int width = right - left;
    const int height = bottom - top;
    painter.fillRect(left, top, width, 1, colour);
    painter.fillRect(left, bottom - 1, width, 1, colour);
    painter.fillRect(left, top, 1, height, colour);
    painter.fillRect(right - 1, top, 1, height, colour);
}

} // namespace

void paintSetStrip(QPainter &painter, const QRect &exposed, const StripPicture &picture,
                   const StripFrameColours &colours)
{
    const int pitch = setPitch(picture.format);
    const int height = setHeight(picture.format);
    const QRect area = exposed.intersected(QRect(0, 0, picture.strip.width(), picture.strip.height()));
    if (!area.isEmpty())
        drawRaster(painter, area.topLeft(), picture.strip, area);

    const QRect visible = exposed.intersected(QRect(0, 0, picture.setCount * pitch, height));
    if (visible.isEmpty())
        return;
    const int first = std::max(0, visible.left() / pitch);
    const int last = std::min(picture.setCount - 1, visible.right() / pitch);
    for (int i = first; i <= last; ++i) {
        const int x = i * pitch;
        frameRect(painter, x + 1, 1, x + pitch - 1, height - 1, colours.frame);
        if (i == picture.selectedSet) {
            frameRect(painter, x, 0, x + pitch, height, colours.highlight);
            frameRect(painter, x + 2, 2, x + pitch - 2, height - 2, colours.inner);
        }
    }
}

int setAtX(SourceFormat format, int setCount, int x)
{
    const int pitch = setPitch(format);
    if (x < 0 || x / pitch >= setCount)
        return -1;
    return x / pitch;
}

} // namespace tessaroll
