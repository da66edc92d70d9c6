#pragma once

#include "convert/source_format.h"
#include "platform/raster/raster.h"

namespace tessaroll {

inline constexpr int PreviewWidth = 96;
inline constexpr int PreviewHeight = 128;

// The 96 x 128 preview of the selected set: an autotile set as it is; a block set rebuilt in the
// autotile arrangement from eleven of its cells, tile (1, 0) white.
Raster composePreview(SourceFormat format, const Raster &strip, int selectedSet);

} // namespace tessaroll
