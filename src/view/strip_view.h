#pragma once

#include "convert/source_format.h"
#include "platform/raster/raster.h"

#include <QColor>
#include <QRect>

class QPainter;

namespace tessaroll {

// What the strip view shows: the set strip, how many sets it holds and which one is selected.
struct StripPicture {
    const Raster &strip;
    SourceFormat format;
    int setCount;
    int selectedSet;   // -1 or a set that does not exist: no set is highlighted
};

// The colours of the frames: every set's ring, and the outer and inner rings of the selection.
struct StripFrameColours {
    QColor frame = Qt::black;
    QColor highlight;
    QColor inner = Qt::white;
};

// Draws the strip at (0, 0) with a ring one pixel inside every set and three rings on the selected
// one. Only the sets that meet `exposed` are drawn, and only the exposed part of the strip is
// converted, so a paint costs what is visible, not what the strip holds.
void paintSetStrip(QPainter &painter, const QRect &exposed, const StripPicture &picture,
                   const StripFrameColours &colours);

// The set whose columns hold x, or -1 when x lies outside the strip's SetCount sets.
int setAtX(SourceFormat format, int setCount, int x);

// The part of the view that set `set` covers.
QRect setRect(SourceFormat format, int set);

// The set a key moves the selection to from `selectedSet`: Left and Right the previous and next set,
// Home and End the first and last, Page Up and Page Down `page` sets back and on (at least one). The
// answer stays within the strip; -1 for any other key.
int setForKey(int key, int selectedSet, int setCount, int page);

} // namespace tessaroll
