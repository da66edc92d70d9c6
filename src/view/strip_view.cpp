/*
 * Paints the strip of sets and turns positions and keys into set numbers. The exposed part of the
 * raster is drawn first and the one-pixel rings are filled over it, so that order matters.
 * Painting and hit testing both cut the strip into columns of setPitch(format) pixels, so a
 * highlight appears where a click finds the set.
 */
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
    // Exposed columns 100 to 200 at a pitch of 96 give sets 100 / 96 = 1 to 200 / 96 = 2.
    // QRect::right() is the last column inside, so nothing is subtracted.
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
    // The sign is tested first because division rounds towards zero: -5 / 96 is 0, which would
    // name the first set.
    if (x < 0 || x / pitch >= setCount)
        return -1;
    return x / pitch;
}

QRect setRect(SourceFormat format, int set)
{
    return QRect(set * setPitch(format), 0, setPitch(format), setHeight(format));
}

int setForKey(int key, int selectedSet, int setCount, int page)
{
    const int step = std::max(1, page);
    int set = 0;
    switch (key) {
    case Qt::Key_Left: set = selectedSet - 1; break;
    case Qt::Key_Right: set = selectedSet + 1; break;
    case Qt::Key_Home: set = 0; break;
    case Qt::Key_End: set = setCount - 1; break;
    case Qt::Key_PageUp: set = selectedSet - step; break;
    case Qt::Key_PageDown: set = selectedSet + step; break;
    default: return -1;
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. An empty strip gives 0, not -1.
    return std::clamp(set, 0, std::max(0, setCount - 1));
}

} // namespace tessaroll
