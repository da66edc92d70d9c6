#pragma once

// The kinds of file the programs write, behind one interface and in one registry, as Tiled's formats
// are: each format has a short name, the words dialogs and messages use for its files, and the files
// it makes of a set, an animation group or a sheet of plain tiles of a converted picture. The
// converter's plans and the window's exports gather the files of the registry's formats, claim every
// target, and only then write; they never name a format. The formats are in tileset_output.h,
// animated_tile_output.h and picture_outputs.h; a new one is a class in a file of its own and a line
// of the registry in output_format.cpp.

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

// The plain tiles of a sheet, as the formats make files of them: tilesets of tiles in order, each
// of one part of the sheet's tiles (the whole sheet's has no part), and animated tiles that loop
// frames of a part. Each is named after the base name and its part (output_names.h).
struct PlainTiles {
    struct Tileset {
        std::string_view part;
        std::shared_ptr<const std::vector<Raster>> tiles;   // 32 x 32 each
    };
    // Animated tile `number` of a part (from 1): the part's records from `firstRecord` on (counted
    // from 1, as references count them), `frameCount` of them, in a loop at `speed`.
    struct Animation {
        std::string_view part;
        int number;
        int firstRecord;
        int frameCount;
        int speed;
    };
    std::string baseName;
    std::vector<Tileset> tilesets;
    std::vector<Animation> animations;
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

// What a format's files are for: the tiles of an RPG Toolkit project, which the window's exports and
// the converter's convert and tiles write; pictures to look at, which render and preview write; or the
// boards of a project, which the port of a whole project writes beside its tiles.
enum class OutputUse { Tiles, Pictures, Boards };

class OutputFormat {
public:
    virtual ~OutputFormat() = default;

    // The name the registry knows the format by ("tileset").
    virtual std::string_view shortName() const = 0;
    virtual OutputUse use() const = 0;

    // For dialogs: "RPG Toolkit Tileset", and the extension of the format's files without its dot.
    virtual std::string_view description() const = 0;
    virtual std::string_view extension() const = 0;
    std::string pattern() const;   // "*.tst"
    // What messages call one of its files and several: "tileset", "tilesets".
    struct Nouns {
        std::string_view one;
        std::string_view many;
    };
    virtual Nouns fileNouns() const = 0;

    // The files the format makes of one set of the picture, of one animation group, and of the plain
    // tiles of a sheet; none when it makes nothing of such a part. Those of a picture keep a copy of
    // `picture`, whose strip and guide picture must outlive them; those of plain tiles keep the tiles.
    virtual std::vector<OutputFile> filesOfSet(const ConvertedPicture &picture, int set) const;
    virtual std::vector<OutputFile> filesOfGroup(const ConvertedPicture &picture, const AnimationGroup &group,
                                                 const Playback &playback) const;
    virtual std::vector<OutputFile> filesOfSheet(const PlainTiles &tiles) const;
};

// The registry: the formats of that use, in the order their files are listed.
std::vector<const OutputFormat *> outputFormats(OutputUse use);
// The format of that short name, or none.
const OutputFormat *outputFormatNamed(std::string_view shortName);

// Adds a format to the registry, after the others, for as long as the registration lives: a
// format of the programs' own is a line of the registry, this is for one that a test makes.
// Registrations are made while no export or run is under way.
class OutputFormatRegistration {
public:
    explicit OutputFormatRegistration(const OutputFormat &format);
    ~OutputFormatRegistration();
    OutputFormatRegistration(const OutputFormatRegistration &) = delete;
    OutputFormatRegistration &operator=(const OutputFormatRegistration &) = delete;

private:
    const OutputFormat &m_format;
};

// The files of every given format for each of `sets`, then for each of `groups`, format by format in
// the order given.
std::vector<OutputFile> outputFiles(std::span<const OutputFormat *const> formats, const ConvertedPicture &picture,
                                    std::span<const int> sets, std::span<const AnimationGroup> groups = {},
                                    const Playback &playback = {});
// The files of every given format for each of `sets`, then those of each of `groups` in turn, each
// played as `playbackOf` says.
std::vector<OutputFile> outputFiles(std::span<const OutputFormat *const> formats, const ConvertedPicture &picture,
                                    std::span<const int> sets, std::span<const AnimationGroup> groups,
                                    const std::function<Playback(const AnimationGroup &)> &playbackOf);
// The same for plain tiles.
std::vector<OutputFile> outputFiles(std::span<const OutputFormat *const> formats, const PlainTiles &tiles);

} // namespace tessaroll
