#pragma once

#include "convert/source_format.h"
#include "platform/raster/raster.h"

class QPainter;

namespace tessaroll {

// What the preview shows: the placeholder (the guide picture's left 96 x 128) while no set is
// selected, otherwise the selected set as composePreview rebuilds it.
struct PreviewPicture {
    const Raster &guidePicture;
    const Raster &strip;
    SourceFormat format;
    bool ready;        // a strip is converted and can be selected
    int selectedSet;   // -1 for none
};

// Paints the whole 96 x 128 preview at (0, 0). Throws PlatformError when the preview raster of a
// block set cannot be made.
void paintPreview(QPainter &painter, const PreviewPicture &picture);

} // namespace tessaroll
