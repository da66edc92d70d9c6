#include "animated_tile_output.h"

#include "tileset/animated_tile.h"
#include "tileset/output_names.h"

#include <memory>

namespace tessaroll {

// The bytes are made here, so that a tile the engine could not play (encodeAnimatedTile throws) stops
// the export before its first file is written.
std::vector<OutputFile> AnimatedTileOutput::filesOfGroup(const ConvertedPicture &picture, const AnimationGroup &group,
                                                         const Playback &playback) const
{
    std::vector<OutputFile> files;
    for (int variant = 0; variant < AnimatedVariantCount; ++variant) {
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(encodeAnimatedTile(
            groupAnimatedTile(picture.baseName, picture.setCount, group, playback.cycle, playback.speed, variant,
                              playback.repeat)));
        files.push_back({this, animatedTileFileName(picture.baseName, picture.setCount, group, variant),
                         [bytes](OutputBuffer &) -> std::span<const std::uint8_t> { return *bytes; }});
    }
    return files;
}

} // namespace tessaroll
