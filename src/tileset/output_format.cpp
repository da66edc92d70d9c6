#include "output_format.h"

#include "platform/png_writer.h"
#include "tileset/animated_tile.h"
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

OutputBuffer::OutputBuffer() : sheet(newTileSheet()) {}

std::string OutputFormat::pattern() const
{
    return "*." + std::string(extension());
}

std::vector<OutputFile> OutputFormat::filesOfSet(const ConvertedPicture &, int) const
{
    return {};
}

std::vector<OutputFile> OutputFormat::filesOfGroup(const ConvertedPicture &, const AnimationGroup &,
                                                   const Playback &) const
{
    return {};
}

std::vector<OutputFile> TilesetOutput::filesOfSet(const ConvertedPicture &picture, int set) const
{
    return {{this, proposedFileName(picture.baseName, picture.setCount, set),
             [picture, set](OutputBuffer &buffer) -> std::span<const std::uint8_t> {
                 composeSheet(buffer.sheet, picture.format, picture.strip, set, picture.guidePicture, buffer.addTile);
                 encodeTileset(buffer.sheet, *buffer.tileset);
                 return *buffer.tileset;
             }}};
}

// The bytes are made here, so that a tile the engine could not play (encodeAnimatedTile throws) stops
// the export before its first file is written.
std::vector<OutputFile> AnimatedTileOutput::filesOfGroup(const ConvertedPicture &picture, const AnimationGroup &group,
                                                         const Playback &playback) const
{
    std::vector<OutputFile> files;
    for (int variant = 0; variant < AnimatedVariantCount; ++variant) {
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(encodeAnimatedTile(
            groupAnimatedTile(picture.baseName, picture.setCount, group, playback.cycle, playback.speed, variant)));
        files.push_back({this, animatedTileFileName(picture.baseName, picture.setCount, group, variant),
                         [bytes](OutputBuffer &) -> std::span<const std::uint8_t> { return *bytes; }});
    }
    return files;
}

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

std::vector<OutputFile> outputFiles(std::span<const OutputFormat *const> formats, const ConvertedPicture &picture,
                                    std::span<const int> sets, std::span<const AnimationGroup> groups,
                                    const Playback &playback)
{
    std::vector<OutputFile> files;
    for (const OutputFormat *format : formats) {
        for (const int set : sets) {
            std::vector<OutputFile> more = format->filesOfSet(picture, set);
            files.insert(files.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
        for (const AnimationGroup &group : groups) {
            std::vector<OutputFile> more = format->filesOfGroup(picture, group, playback);
            files.insert(files.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
    }
    return files;
}

} // namespace tessaroll
