#include "set_preview.h"

#include <array>

namespace tessaroll {

namespace {

struct PreviewCopy {
    int dx, dy;   // preview tile's top-left
    int sx, sy;   // block-set cell's top-left within the set
};

// The eleven 32 x 32 copies that rebuild a block set in the autotile arrangement; tile (1, 0) gets none.
constexpr std::array<PreviewCopy, 11> PreviewCopies{{
    //  destination   source (cell)
    {0, 0,     160, 160},  //  1: cell 45
    {64, 0,    192, 32},   //  2: cell 14
    {0, 32,    32, 128},   //  3: cell 33
    {32, 32,   96, 64},    //  4: cell 19
    {64, 32,   96, 128},   //  5: cell 35
    {0, 64,    224, 32},   //  6: cell 15
    {32, 64,   192, 160},  //  7: cell 46
    {64, 64,   224, 64},   //  8: cell 23
    {0, 96,    224, 128},  //  9: cell 39
    {32, 96,   96, 96},    // 10: cell 27
    {64, 96,   160, 128},  // 11: cell 37
}};

} // namespace

Raster composePreview(SourceFormat format, const Raster &strip, int selectedSet)
{
    Raster preview(PreviewWidth, PreviewHeight);
    const int setX = setPitch(format) * selectedSet;
    if (isAutotileFormat(format)) {
        blockCopy(strip, setX, 0, PreviewWidth, PreviewHeight, preview, 0, 0);
        return preview;
    }
    for (const PreviewCopy &c : PreviewCopies)
        blockCopy(strip, setX + c.sx, c.sy, 32, 32, preview, c.dx, c.dy);
    return preview;
}

} // namespace tessaroll
