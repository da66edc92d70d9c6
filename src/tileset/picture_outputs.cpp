#include "picture_outputs.h"

#include "platform/pictures/png_writer.h"
#include "tileset/set_preview.h"
#include "tileset/tile_sheet.h"

namespace tessaroll {

namespace {

// The proposed tileset name of a set with another ending in place of ".tst".
std::string nameBeside(const ConvertedPicture &picture, int set, std::string_view ending)
{
    std::string name = proposedFileName(picture.baseName, picture.setCount, set);
    name.resize(name.size() - std::string_view(".tst").size());
    return name.append(ending);
}

std::span<const std::uint8_t> pngIn(OutputBuffer &buffer, const Raster &raster)
{
    buffer.bytes = encodePng(raster);
    return buffer.bytes;
}

} // namespace

std::vector<OutputFile> PreviewPictureOutput::filesOfSet(const ConvertedPicture &picture, int set) const
{
    return {{this, nameBeside(picture, set, "-preview.png"), [picture, set](OutputBuffer &buffer) {
                 return pngIn(buffer, composePreview(picture.format, picture.strip, set));
             }}};
}

std::vector<OutputFile> SheetPictureOutput::filesOfSet(const ConvertedPicture &picture, int set) const
{
    return {{this, nameBeside(picture, set, ".png"), [picture, set](OutputBuffer &buffer) {
                 composeSheet(buffer.sheet, picture.format, picture.strip, set, picture.guidePicture, buffer.addTile);
                 return pngIn(buffer, buffer.sheet);
             }}};
}

OutputFile SheetPictureOutput::fileOfSheet(const Raster &sheet, std::string name) const
{
    return {this, std::move(name), [&sheet](OutputBuffer &buffer) { return pngIn(buffer, sheet); }};
}

} // namespace tessaroll
