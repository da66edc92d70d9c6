/*
 * Makes PNG files of sets and sheets, each returned as a name and a function that composes or
 * encodes the picture only when the file is written.
 */
#include "picture_outputs.h"

#include "platform/pictures/png_writer.h"
#include "tileset/output_names.h"
#include "tileset/set_preview.h"
#include "tileset/tile_sheet.h"

namespace tessaroll {

namespace {

// `raster` may be the buffer's own sheet, because the encoded bytes go to a separate member.
std::span<const std::uint8_t> pngIn(OutputBuffer &buffer, const Raster &raster)
{
    buffer.bytes = encodePng(raster);
    return buffer.bytes;
}

} // namespace

std::vector<OutputFile> PreviewPictureOutput::filesOfSet(const ConvertedPicture &picture, int set) const
{
    // The name takes the picture's set number and the pixels the strip's: with 21 sets and
    // firstSet 18, set 18 is named "-f19" but read from strip set 0.
    return {{this, previewPictureFileName(picture.baseName, picture.setCount, set), [picture, set](OutputBuffer &buffer) {
                 return pngIn(buffer, composePreview(picture.format, picture.strip, picture.stripSet(set)));
             }}};
}

std::vector<OutputFile> SheetPictureOutput::filesOfSet(const ConvertedPicture &picture, int set) const
{
    return {{this, sheetPictureFileName(picture.baseName, picture.setCount, set), [picture, set](OutputBuffer &buffer) {
                 composeSheet(buffer.sheet, picture.format, picture.strip, picture.stripSet(set), picture.guidePicture,
                              buffer.addTile);
                 return pngIn(buffer, buffer.sheet);
             }}};
}

OutputFile SheetPictureOutput::fileOfSheet(const Raster &sheet, std::string name) const
{
    return {this, std::move(name), [&sheet](OutputBuffer &buffer) { return pngIn(buffer, sheet); }};
}

} // namespace tessaroll
