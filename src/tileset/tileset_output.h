#pragma once

#include "tileset/output_format.h"

namespace tessaroll {

// The RPG Toolkit tileset (.tst) of a set, its tile sheet as composeSheet makes it, and the tilesets
// of plain tiles, without a badge.
class TilesetOutput final : public OutputFormat {
public:
    std::string_view shortName() const override { return "tileset"; }
    OutputUse use() const override { return OutputUse::Tiles; }
    std::string_view description() const override { return "RPG Toolkit Tileset"; }
    std::string_view extension() const override { return "tst"; }
    Nouns fileNouns() const override { return {"tileset", "tilesets"}; }
    std::vector<OutputFile> filesOfSet(const ConvertedPicture &picture, int set) const override;
    // Throws as encodeTiles when such a tileset is written.
    std::vector<OutputFile> filesOfSheet(const PlainTiles &tiles) const override;
};

inline const TilesetOutput Tilesets;

} // namespace tessaroll
