#include "animated_tile_output.h"

#include "tileset/animated_tile.h"
#include "tileset/output_names.h"
#include "tileset/windows_1252.h"

#include <memory>

namespace tessaroll {

namespace {

// A file whose bytes are made already.
OutputFile preparedFile(const OutputFormat &format, std::string name, std::vector<std::uint8_t> bytes)
{
    auto kept = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return {&format, std::move(name), [kept](OutputBuffer &) -> std::span<const std::uint8_t> { return *kept; }};
}

} // namespace

// The bytes are made here, so that a tile the engine could not play (encodeAnimatedTile throws) stops
// the export before its first file is written.
std::vector<OutputFile> AnimatedTileOutput::filesOfGroup(const ConvertedPicture &picture, const AnimationGroup &group,
                                                         const Playback &playback) const
{
    std::vector<OutputFile> files;
    for (int variant = 0; variant < AnimatedVariantCount; ++variant) {
        files.push_back(preparedFile(*this, animatedTileFileName(picture.baseName, picture.setCount, group, variant),
                                     encodeAnimatedTile(groupAnimatedTile(picture.baseName, picture.setCount, group,
                                                                          playback.cycle, playback.speed, variant,
                                                                          playback.repeat))));
    }
    return files;
}

std::vector<OutputFile> AnimatedTileOutput::filesOfSheet(const PlainTiles &tiles) const
{
    std::vector<OutputFile> files;
    for (const PlainTiles::Animation &animation : tiles.animations) {
        AnimatedTile animated;
        animated.speed = animation.speed;
        // As the RPG Toolkit reads them: in Windows-1252 where the name has only its characters.
        const std::string tileset = toWindows1252(plainTilesetFileName(tiles.baseName, animation.part)).bytes;
        for (int frame = 0; frame < animation.frameCount; ++frame)
            animated.references.push_back(tileset + std::to_string(animation.firstRecord + frame));
        files.push_back(preparedFile(*this, plainAnimatedTileFileName(tiles.baseName, animation.part, animation.number),
                                     encodeAnimatedTile(animated)));
    }
    return files;
}

OutputFile AnimatedTileOutput::fileOf(const AnimatedTile &animated, std::string name) const
{
    return preparedFile(*this, std::move(name), encodeAnimatedTile(animated));
}

} // namespace tessaroll
