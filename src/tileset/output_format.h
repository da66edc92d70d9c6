#pragma once

// The kinds of file the programs write, behind one interface: each format names the files that a set
// or an animation group of a converted picture gives and makes their bytes. The converter's plan and
// the window's exports gather the files of the formats they write, claim every target, and only then
// write; they never name a format.

#include "convert/animation.h"
#include "convert/source_format.h"
#include "platform/raster.h"
#include "tileset/autotile_expansion.h"
#include "tileset/tileset_file.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaroll {

// What the outputs are made of: a converted picture's strip, what its files are named after, and the
// guide picture whose badge every tileset carries.
struct ConvertedPicture {
    SourceFormat format;
    std::string baseName;
    int setCount;
    const Raster &strip;
    const Raster &guidePicture;
};

// How an animation group is played.
struct Playback {
    AnimationCycle cycle = AnimationCycle::loop;
    int speed = DefaultAnimationSpeed;
};

// Memory that one writer reuses from file to file.
struct OutputBuffer {
    Raster sheet;                                            // the tile sheet of the last tileset
    std::unique_ptr<TilesetBytes> tileset = std::make_unique<TilesetBytes>();
    std::vector<std::uint8_t> bytes;                         // any other file's bytes
    TileSink addTile;   // takes an autotile set's variants into the sheet; empty: variant n into cell n

    OutputBuffer();
};

class OutputFormat;

// One file that a format makes: its bare name, and how its bytes are made once it is written.
struct OutputFile {
    const OutputFormat *format = nullptr;
    std::string name;
    // Makes the bytes in `buffer`; they stay valid until the buffer is used again.
    std::function<std::span<const std::uint8_t>(OutputBuffer &buffer)> write;
};

class OutputFormat {
public:
    virtual ~OutputFormat() = default;

    // For dialogs: "RPG Toolkit Tileset", and the extension of the format's files without its dot.
    virtual std::string_view description() const = 0;
    virtual std::string_view extension() const = 0;
    std::string pattern() const;   // "*.tst"

    // The files the format makes of one set of the picture, and of one animation group; none when it
    // makes nothing of such a part. They keep a copy of `picture`, whose strip and guide picture must
    // outlive them.
    virtual std::vector<OutputFile> filesOfSet(const ConvertedPicture &picture, int set) const;
    virtual std::vector<OutputFile> filesOfGroup(const ConvertedPicture &picture, const AnimationGroup &group,
                                                 const Playback &playback) const;
};

// The RPG Toolkit tileset (.tst) of a set: its tile sheet as composeSheet makes it.
class TilesetOutput final : public OutputFormat {
public:
    std::string_view description() const override { return "RPG Toolkit Tileset"; }
    std::string_view extension() const override { return "tst"; }
    std::vector<OutputFile> filesOfSet(const ConvertedPicture &picture, int set) const override;
};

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

// PNG pictures: the 96 x 128 preview of a set, as the window shows it.
class PreviewPictureOutput final : public OutputFormat {
public:
    std::string_view description() const override { return "PNG picture"; }
    std::string_view extension() const override { return "png"; }
    std::vector<OutputFile> filesOfSet(const ConvertedPicture &picture, int set) const override;
};

// PNG pictures: the 288 x 192 sheet that a set's tileset holds, or that a tileset file holds.
class SheetPictureOutput final : public OutputFormat {
public:
    std::string_view description() const override { return "PNG picture"; }
    std::string_view extension() const override { return "png"; }
    std::vector<OutputFile> filesOfSet(const ConvertedPicture &picture, int set) const override;
    // The picture of a sheet read back from a tileset; the sheet must outlive the file.
    OutputFile fileOfSheet(const Raster &sheet, std::string name) const;
};

// One instance of each, for the programs to gather files from.
inline const TilesetOutput Tilesets;
inline const AnimatedTileOutput AnimatedTiles;
inline const PreviewPictureOutput PreviewPictures;
inline const SheetPictureOutput SheetPictures;

// The files of every given format for each of `sets`, then for each of `groups`, format by format in
// the order given.
std::vector<OutputFile> outputFiles(std::span<const OutputFormat *const> formats, const ConvertedPicture &picture,
                                    std::span<const int> sets, std::span<const AnimationGroup> groups = {},
                                    const Playback &playback = {});

} // namespace tessaroll
