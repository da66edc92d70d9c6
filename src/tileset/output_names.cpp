/*
 * Builds file names by joining a prefix, the base name and what tells the file apart, such as a
 * set number, a part or a map id. The names of a set's pictures and animated tiles start from its
 * tileset name with the ending cut off, so a change in proposedFileName reaches them too. Sets are
 * counted from 0 in the arguments and from 1 in the names.
 */
#include "output_names.h"

#include "tileset/animated_tile.h"

#include <stdexcept>

namespace tessaroll {

namespace {

constexpr std::string_view TilesetEnding = ".tst";

// The set's tileset name without its ending.
std::string setStem(const std::string &baseName, int setCount, int set)
{
    std::string name = proposedFileName(baseName, setCount, set);
    name.resize(name.size() - TilesetEnding.size());
    return name;
}

} // namespace

std::string proposedFileName(const std::string &baseName, int setCount, int set)
{
    std::string name = std::string(AutotilesPrefix) + baseName;
    if (setCount >= 2)
        name += "-f" + std::to_string(set + 1);
    return name.append(TilesetEnding);
}

std::string animatedTileFileName(const std::string &baseName, int setCount, const AnimationGroup &group,
                                 int variant)
{
    // The check comes first so that variantTileNumber is asked only for variants that exist.
    if (variant < 0 || variant >= AnimatedVariantCount)
        throw std::invalid_argument("there is no variant " + std::to_string(variant));
    const int tile = variantTileNumber(variant);
    return setStem(baseName, setCount, group.firstSet) + (tile < 10 ? "-0" : "-") + std::to_string(tile) + ".tan";
}

std::string previewPictureFileName(const std::string &baseName, int setCount, int set)
{
    return setStem(baseName, setCount, set) + "-preview.png";
}

std::string sheetPictureFileName(const std::string &baseName, int setCount, int set)
{
    return setStem(baseName, setCount, set) + ".png";
}

std::string plainTilesetFileName(const std::string &baseName, std::string_view part)
{
    std::string name = std::string(PlainTilesPrefix) + baseName;
    if (!part.empty())
        name.append("-").append(part);
    return name.append(TilesetEnding);
}

std::string plainAnimatedTileFileName(const std::string &baseName, std::string_view part, int tile)
{
    return std::string(PlainTilesPrefix) + baseName + "-" + std::string(part) + "-" + std::to_string(tile) + ".tan";
}

std::string boardFileName(int mapId, int digits)
{
    std::string number = std::to_string(mapId);
    // Map 12 with 3 digits gives "012", and 1234 stays whole. The size test keeps the unsigned
    // subtraction from wrapping, and a negative id is left unpadded because the zeros would land
    // before its minus sign.
    if (mapId >= 0 && int(number.size()) < digits)
        number.insert(0, std::size_t(digits) - number.size(), '0');
    return "Map" + number + ".brd";
}

} // namespace tessaroll
