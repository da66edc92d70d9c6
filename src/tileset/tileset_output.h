#pragma once

#include "tileset/output_format.h"

namespace tessaroll {

// The RPG Toolkit tileset (.tst) of a set: its tile sheet as composeSheet makes it.
class TilesetOutput final : public OutputFormat {
public:
    std::string_view description() const override { return "RPG Toolkit Tileset"; }
    std::string_view extension() const override { return "tst"; }
    std::vector<OutputFile> filesOfSet(const ConvertedPicture &picture, int set) const override;
};

inline const TilesetOutput Tilesets;

} // namespace tessaroll
