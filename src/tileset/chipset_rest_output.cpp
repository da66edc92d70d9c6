#include "chipset_rest_output.h"

#include "convert/chipset_rest.h"
#include "tileset/animated_tile.h"
#include "tileset/animated_tile_output.h"
#include "tileset/output_names.h"
#include "tileset/tileset_output.h"
#include "tileset/windows_1252.h"

#include <array>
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

OutputFile preparedFile(const OutputFormat &format, std::string name, std::vector<std::uint8_t> bytes)
{
    auto kept = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return {&format, std::move(name), [kept](OutputBuffer &) -> std::span<const std::uint8_t> { return *kept; }};
}

// The animated tile that plays frames 1 to 4 of tile `tile` (1 to 3) in the animated tileset.
std::vector<std::uint8_t> animatedTileBytes(const std::string &baseName, int tile)
{
    AnimatedTile animated;
    animated.speed = ChipsetAnimatedTileSpeed;
    const std::string tileset = toWindows1252(plainTilesetFileName(baseName, ChipsetAnimatedPart)).bytes;
    for (int frame = 1; frame <= ChipsetAnimatedFrameCount; ++frame)
        animated.references.push_back(tileset + std::to_string(ChipsetAnimatedFrameCount * (tile - 1) + frame));
    return encodeAnimatedTile(animated);
}

} // namespace

OutputFile plainTilesetFile(std::string name, std::shared_ptr<const std::vector<Raster>> tiles)
{
    return {&Tilesets, std::move(name), [tiles](OutputBuffer &buffer) -> std::span<const std::uint8_t> {
                encodeTiles(*tiles, *buffer.tileset);
                return *buffer.tileset;
            }};
}

std::vector<OutputFile> chipsetRestFiles(const Raster &chipset, const std::string &baseName,
                                         const Raster &guidePicture, const Playback &deepWater)
{
    std::vector<OutputFile> files;
    const std::pair<std::string_view, std::vector<Raster> (*)(const Raster &)> parts[] = {
        {"lower", chipsetLowerTiles}, {"upper", chipsetUpperTiles}, {ChipsetAnimatedPart, chipsetAnimatedTiles}};
    for (const auto &[part, tilesOf] : parts) {
        files.push_back(plainTilesetFile(plainTilesetFileName(baseName, part),
                                         std::make_shared<const std::vector<Raster>>(tilesOf(chipset))));
    }
    for (int tile = 1; tile <= ChipsetAnimatedTileCount; ++tile) {
        files.push_back(preparedFile(AnimatedTiles, plainAnimatedTileFileName(baseName, ChipsetAnimatedPart, tile),
                                     animatedTileBytes(baseName, tile)));
    }

    auto deep = std::make_shared<DeepWater>();
    deep->strip = deepWaterStrip(chipset);
    deep->guidePicture = guidePicture;
    const ConvertedPicture picture{sfRpgMaker2k, baseName, ChipsetAndDeepWaterSets, deep->strip, deep->guidePicture,
                                   DeepWaterGroup.firstSet};
    // The same files as the window's and the converter's animated sets: the frames' tilesets, then
    // the group's animated tiles.
    constexpr std::array<const OutputFormat *, 2> formats{&Tilesets, &AnimatedTiles};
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
