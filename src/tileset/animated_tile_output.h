#pragma once

#include "tileset/output_format.h"

namespace tessaroll {

// The RPG Toolkit's animated tiles (.tan) of a group: one per variant, playing it in the frames'
// tilesets, which TilesetOutput names. Throws std::invalid_argument, as encodeAnimatedTile, when the
// engine could not play them.
class AnimatedTileOutput final : public OutputFormat {
public:
    std::string_view description() const override { return "RPG Toolkit Animated Tile"; }
    std::string_view extension() const override { return "tan"; }
    std::vector<OutputFile> filesOfGroup(const ConvertedPicture &picture, const AnimationGroup &group,
                                         const Playback &playback) const override;
};

inline const AnimatedTileOutput AnimatedTiles;

} // namespace tessaroll
