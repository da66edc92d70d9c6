#pragma once

#include "convert/animation.h"
#include "tileset/output_names.h"
#include "tileset/tileset_file.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaroll {

// One animated tile for each of the 47 variants. Variant v lies in sheet cell (v mod 8, v div 8) and
// the tileset's records run row by row, 9 to a row, numbered from 1.
inline constexpr int AnimatedVariantCount = 47;

constexpr int variantTileNumber(int variant) { return variant % 8 + 9 * (variant / 8) + 1; }

// A decoded or to-be-encoded animated tile: its speed and its frames, in play order, each a reference
// "<tileset file name><tile number>" such as "autotiles_water-f2.tst10".
struct AnimatedTile {
    int speed = DefaultAnimationSpeed;
    std::vector<std::string> references;
};

// The animated tile of one variant of a group: the frames' tilesets under the names proposedFileName
// (output_names.h) gives them, in play order with each frame listed `repeat` times in a row, each in Windows-1252
// where that has every character of the name (windows_1252.h).
AnimatedTile groupAnimatedTile(const std::string &baseName, int setCount, const AnimationGroup &group,
                               AnimationCycle cycle, int speed, int variant, int repeat = 1);

// The .tan file, little-endian: "RPGTLKIT TILEANIM" and a 0 byte, the words 2 and 0 (version 2.0),
// the 32-bit speed and frame count, then each reference followed by a 0 byte.
inline constexpr std::string_view AnimatedTileMagic{"RPGTLKIT TILEANIM\0", 18};
inline constexpr std::uint16_t AnimatedTileMajorVersion = 2;
inline constexpr std::uint16_t AnimatedTileMinorVersion = 0;
inline constexpr std::size_t AnimatedTileHeaderSize = 30;
// Bounds that keep a damaged file cheap to read, far above anything made from a picture (the largest
// picture holds 21845 XP frames, 43688 in pingpong). A reader need read no more than the size limit
// and one byte, to see that a file is longer.
inline constexpr std::uint32_t MaxAnimationFrames = 65536;
inline constexpr std::size_t AnimatedTileSizeLimit = std::size_t{64} << 20;

// The file's bytes. Throws std::invalid_argument when the speed is outside 1..200, the frames are
// none or more than MaxAnimationFrames, a reference cannot be split (see splitReference) or names
// tile 0, or the file would pass the size limit: the engine could not play such a file.
std::vector<std::uint8_t> encodeAnimatedTile(const AnimatedTile &tile);

enum class AnimatedTileProblem {
    None,
    TooShort,               // shorter than the 30-byte header
    TooLong,                // longer than AnimatedTileSizeLimit
    WrongMagic,
    WrongVersion,           // major version other than 2
    SpeedOutOfRange,
    NoFrames,
    TooManyFrames,          // a frame count over MaxAnimationFrames
    FrameCountMismatch,     // the header's count differs from the references present
    UnterminatedReference,  // the last reference runs to the end of the file without its 0 byte
    TrailingBytes,          // bytes after the last reference that make no reference
};

// What a .tan file holds, or what is wrong with it: an expected outcome, not an exception. The
// fields after `problemText` hold what could be read before the fault: the header once it is there,
// and every whole reference, so that a damaged file's references can still be listed and checked.
struct AnimatedTileContents {
    bool valid = false;
    AnimatedTileProblem problem = AnimatedTileProblem::None;
    std::string problemText;
    int majorVersion = 0;
    int minorVersion = 0;
    std::uint32_t speed = 0;
    std::uint32_t frameCount = 0;
    std::vector<std::string> references;
};

AnimatedTileContents decodeAnimatedTile(std::span<const std::uint8_t> bytes);

// A reference split the way the engine reads it: the tile number is what follows "tst" after the
// first dot, so "autotiles_water-f2.tst10" is tile 10 of "autotiles_water-f2.tst".
struct TileReference {
    bool valid = false;
    std::string problem;          // when not valid: why the engine cannot use it
    std::string tilesetFileName;  // the file name up to and with its extension
    int tileNumber = 0;           // as written; tiles count from 1
};

TileReference splitReference(std::string_view reference);

// Reads a tileset by its bare file name (the caller decides where: beside the .tan file, or in a
// folder of tiles): no value when there is no such file, else what readTileset found in it.
using TilesetLookup = std::function<std::optional<TilesetContents>(const std::string &tilesetFileName)>;

enum class ReferenceProblem {
    None,
    Unsplittable,     // not "<file name>.tst<number>", or names a folder
    MissingTileset,
    BadTileset,       // not a good tk3 tileset
    NoSuchTile,       // the tileset holds no tile of that number
};

struct ReferenceResolution {
    std::string reference;
    ReferenceProblem problem = ReferenceProblem::None;
    std::string problemText;   // names the fault; empty when the reference resolves
    bool resolves() const { return problem == ReferenceProblem::None; }
};

// Checks each of tile.references in order. Each tileset is looked up once, however many frames name
// it.
std::vector<ReferenceResolution> resolveReferences(const AnimatedTileContents &tile, const TilesetLookup &lookup);

} // namespace tessaroll
