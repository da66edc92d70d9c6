#pragma once

#include "tileset/animated_tile.h"
#include "tileset/output_format.h"

namespace tessaroll {

// The RPG Toolkit's animated tiles (.tan) of a group: one per variant, playing it in the frames'
// tilesets, which TilesetOutput names; and those that play frames of plain tiles. Throws
// std::invalid_argument, as encodeAnimatedTile, when the engine could not play them.
class AnimatedTileOutput final : public OutputFormat {
public:
    std::string_view shortName() const override { return "animated-tile"; }
    OutputUse use() const override { return OutputUse::Tiles; }
    std::string_view description() const override { return "RPG Toolkit Animated Tile"; }
    std::string_view extension() const override { return "tan"; }
    Nouns fileNouns() const override { return {"animated tile", "animated tiles"}; }
    std::vector<OutputFile> filesOfGroup(const ConvertedPicture &picture, const AnimationGroup &group,
                                         const Playback &playback) const override;
    std::vector<OutputFile> filesOfSheet(const PlainTiles &tiles) const override;

    // The file of an animated tile made otherwise, such as one that plays a project's composed
    // tiles, under `name`; its bytes are made here, as the others' are.
    OutputFile fileOf(const AnimatedTile &animated, std::string name) const;
};

inline const AnimatedTileOutput AnimatedTiles;

} // namespace tessaroll
