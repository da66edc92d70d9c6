#pragma once

// The kinds of file the programs write, behind one interface: each format names the files that a set
// or an animation group of a converted picture gives and makes their bytes. The converter's plan and
// the window's exports gather the files of the formats they write, claim every target, and only then
// write; they never name a format. The formats are in tileset_output.h, animated_tile_output.h and
// picture_outputs.h; a new one is a class in a file of its own and a line in the lists that write it.

#include "convert/animation.h"
#include "convert/source_format.h"
#include "platform/raster/raster.h"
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
// guide picture whose badge every tileset carries. Sets are the picture's, counted from 0, and named
// by that number (output_names.h); the strip holds them from `firstSet` on (a strip of the deep
// water of a chipset holds its sets 18 to 20, after the chipset's 18).
struct ConvertedPicture {
    SourceFormat format;
    std::string baseName;
    int setCount;
    const Raster &strip;
    const Raster &guidePicture;
    int firstSet = 0;

    int stripSet(int set) const { return set - firstSet; }
};

// How an animation group is played.
struct Playback {
    AnimationCycle cycle = AnimationCycle::loop;
    int speed = DefaultAnimationSpeed;
    int repeat = 1;   // each frame of the play order listed so many times in a row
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

// The files of every given format for each of `sets`, then for each of `groups`, format by format in
// the order given.
std::vector<OutputFile> outputFiles(std::span<const OutputFormat *const> formats, const ConvertedPicture &picture,
                                    std::span<const int> sets, std::span<const AnimationGroup> groups = {},
                                    const Playback &playback = {});

} // namespace tessaroll
