#include "chipset_rest_output.h"

#include "convert/chipset_rest.h"

#include <memory>
#include <string_view>
#include <utility>

namespace tessaroll {

namespace {

// The part of the chipset's plain tiles that its animated tiles play.
constexpr std::string_view ChipsetAnimatedPart = "animated";

// What the deep water's files are made of: the strip of its three sets and the guide picture for
// the badge.
struct DeepWater {
    Raster strip;
    Raster guidePicture;
};

} // namespace

PlainTiles chipsetPlainTiles(const Raster &chipset, const std::string &baseName)
{
    PlainTiles tiles{baseName, {}, {}};
    const std::pair<std::string_view, std::vector<Raster> (*)(const Raster &)> parts[] = {
        {"lower", chipsetLowerTiles}, {"upper", chipsetUpperTiles}, {ChipsetAnimatedPart, chipsetAnimatedTiles}};
    for (const auto &[part, tilesOf] : parts)
        tiles.tilesets.push_back({part, std::make_shared<const std::vector<Raster>>(tilesOf(chipset))});
    for (int tile = 1; tile <= ChipsetAnimatedTileCount; ++tile) {
        tiles.animations.push_back({ChipsetAnimatedPart, tile, ChipsetAnimatedFrameCount * (tile - 1) + 1,
                                    ChipsetAnimatedFrameCount, ChipsetAnimatedTileSpeed});
    }
    return tiles;
}

std::vector<OutputFile> chipsetRestFiles(const Raster &chipset, const std::string &baseName,
                                         const Raster &guidePicture, const Playback &deepWater)
{
    const std::vector<const OutputFormat *> formats = outputFormats(OutputUse::Tiles);
    std::vector<OutputFile> files = outputFiles(formats, chipsetPlainTiles(chipset, baseName));

    auto deep = std::make_shared<DeepWater>();
    deep->strip = deepWaterStrip(chipset);
    deep->guidePicture = guidePicture;
    const ConvertedPicture picture{sfRpgMaker2k, baseName, ChipsetAndDeepWaterSets, deep->strip, deep->guidePicture,
                                   DeepWaterGroup.firstSet};
    // The same files as the window's and the converter's animated sets: the frames' tilesets, then
    // the group's animated tiles.
    static_assert(DeepWaterGroup.frameCount == DeepWaterSetCount);
    const int sets[] = {DeepWaterGroup.firstSet, DeepWaterGroup.firstSet + 1, DeepWaterGroup.firstSet + 2};
    const AnimationGroup groups[] = {DeepWaterGroup};
    std::vector<OutputFile> deepFiles = outputFiles(formats, picture, sets, groups, deepWater);
    // The picture the formats keep refers to the strip and the guide picture; each file keeps them.
    for (OutputFile &file : deepFiles) {
        file.write = [deep, write = std::move(file.write)](OutputBuffer &buffer) { return write(buffer); };
        files.push_back(std::move(file));
    }
    return files;
}

} // namespace tessaroll
