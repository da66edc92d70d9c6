/*
 * Builds, writes and reads the RPG Toolkit's animated tile files, and checks the tilesets their
 * frames name. On the way out groupAnimatedTile turns a group's frames into references and
 * encodeAnimatedTile turns those into bytes, throwing on values it refuses. On the way in
 * decodeAnimatedTile reports a fault in its result instead, and resolveReferences tries what was
 * read against the caller's lookup. Writer and resolver both go through splitReference, so they
 * agree on what a reference is.
 */
#include "animated_tile.h"

#include "output_names.h"
#include "windows_1252.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <stdexcept>

namespace tessaroll {

namespace {

void checkVariant(int variant)
{
    if (variant < 0 || variant >= AnimatedVariantCount)
        throw std::invalid_argument("there is no variant " + std::to_string(variant));
}

// Shifts the lowest byte out first, so the file is little-endian whatever the machine's own order:
// 300 in 4 bytes becomes 2C 01 00 00.
void appendWord(std::vector<std::uint8_t> &bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(std::uint8_t(value >> (8 * i)));
}

// The reverse of appendWord: starting at the highest byte, 2C 01 00 00 gives 300 again. It checks
// no bounds, so the caller must know that offset + size lies within the bytes.
std::uint32_t wordAt(std::span<const std::uint8_t> bytes, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[offset + std::size_t(i)];
    return value;
}

// Moves the contents out, so the caller's object is spent afterwards. Header fields and references
// read up to the fault travel along, and valid keeps its false.
AnimatedTileContents fail(AnimatedTileContents &contents, AnimatedTileProblem problem, std::string text)
{
    contents.problem = problem;
    contents.problemText = std::move(text);
    return std::move(contents);
}

TileReference unsplittable(std::string text)
{
    TileReference split;
    split.problem = std::move(text);
    return split;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isTstExtension(std::string_view text)
{
    constexpr std::string_view Tst = "tst";
    if (text.size() < Tst.size())
        return false;
    // Setting bit 0x20 turns an upper case letter into its lower case one, so "TST" passes too.
    // Only the first three characters are looked at; what follows is the tile number, which
    // splitReference tests.
    for (std::size_t i = 0; i < Tst.size(); ++i)
        if ((text[i] | 0x20) != Tst[i])
            return false;
    return true;
}

// What resolveReferences needs to know of one tileset file.
struct LookedUp {
    bool exists = false;
    bool valid = false;
    std::string problem;
    int tileCount = 0;
};

} // namespace

AnimatedTile groupAnimatedTile(const std::string &baseName, int setCount, const AnimationGroup &group,
                               AnimationCycle cycle, int speed, int variant, int repeat)
{
    checkVariant(variant);
    // Variant 10 lies in column 2 of sheet row 1, so its tile is 2 + 9 * 1 + 1 = 12. The number is
    // the same for each frame; only the tileset name changes.
    const std::string tile = std::to_string(variantTileNumber(variant));
    AnimatedTile animated;
    animated.speed = speed;
    // As the RPG Toolkit reads them: in Windows-1252 where the name has only its characters.
    for (const int set : playOrder(group, cycle, repeat))
        animated.references.push_back(toWindows1252(proposedFileName(baseName, setCount, set)).bytes + tile);
    return animated;
}

std::vector<std::uint8_t> encodeAnimatedTile(const AnimatedTile &tile)
{
    if (!isAnimationSpeed(tile.speed))
        throw std::invalid_argument("speed " + std::to_string(tile.speed) + " is outside 1..200");
    if (tile.references.empty() || tile.references.size() > MaxAnimationFrames) {
        throw std::invalid_argument(std::to_string(tile.references.size()) + " frames: an animated tile holds 1 to "
                                    + std::to_string(MaxAnimationFrames));
    }
    std::size_t size = AnimatedTileHeaderSize;
    for (const std::string &reference : tile.references) {
        // Splitting refuses a reference with a 0 byte inside, which would read back as two. Tile 0
        // splits well, so it needs the test of its own.
        const TileReference split = splitReference(reference);
        if (!split.valid || split.tileNumber < 1)
            throw std::invalid_argument("reference \"" + reference + "\": "
                                        + (split.valid ? "tiles count from 1" : split.problem));
        // The 1 is the 0 byte that ends the reference, which makes size the exact length of the
        // file.
        size += reference.size() + 1;
    }
    if (size > AnimatedTileSizeLimit)
        throw std::invalid_argument("the animated tile would be " + std::to_string(size) + " bytes long");

    std::vector<std::uint8_t> bytes(AnimatedTileMagic.begin(), AnimatedTileMagic.end());
    bytes.reserve(size);
    appendWord(bytes, AnimatedTileMajorVersion, 2);
    appendWord(bytes, AnimatedTileMinorVersion, 2);
    appendWord(bytes, std::uint32_t(tile.speed), 4);
    appendWord(bytes, std::uint32_t(tile.references.size()), 4);
    for (const std::string &reference : tile.references) {
        bytes.insert(bytes.end(), reference.begin(), reference.end());
        bytes.push_back(0);
    }
    return bytes;
}

AnimatedTileContents decodeAnimatedTile(std::span<const std::uint8_t> bytes)
{
    AnimatedTileContents contents;
    if (bytes.size() > AnimatedTileSizeLimit) {
        return fail(contents, AnimatedTileProblem::TooLong,
                    "File is longer than " + std::to_string(AnimatedTileSizeLimit) + " bytes");
    }
    // A foreign file is named as such even when it is short; a cut-off animated tile as cut off.
    const std::size_t magicPresent = std::min(bytes.size(), AnimatedTileMagic.size());
    // Compares only as many bytes as there are, so an empty file passes here and is reported as
    // too short by the next test.
    if (!std::equal(bytes.begin(), bytes.begin() + std::ptrdiff_t(magicPresent), AnimatedTileMagic.begin()))
        return fail(contents, AnimatedTileProblem::WrongMagic, "File does not start with \"RPGTLKIT TILEANIM\"");
    if (bytes.size() < AnimatedTileHeaderSize) {
        return fail(contents, AnimatedTileProblem::TooShort,
                    "File is " + std::to_string(bytes.size()) + " bytes long, shorter than the 30-byte animated tile header");
    }

    // The offsets follow encodeAnimatedTile's order: 18 bytes of magic, two 2-byte words, then two
    // 4-byte words that end at 30. The size test above must come first, as wordAt reads unchecked.
    contents.majorVersion = int(wordAt(bytes, 18, 2));
    contents.minorVersion = int(wordAt(bytes, 20, 2));
    contents.speed = wordAt(bytes, 22, 4);
    contents.frameCount = wordAt(bytes, 26, 4);
    // Only the major version decides; a file of version 2.1 is read like one of 2.0.
    if (contents.majorVersion != AnimatedTileMajorVersion) {
        return fail(contents, AnimatedTileProblem::WrongVersion,
                    "Version is " + std::to_string(contents.majorVersion) + "." + std::to_string(contents.minorVersion)
                        + ", expected 2");
    }
    if (!isAnimationSpeed(contents.speed)) {
        return fail(contents, AnimatedTileProblem::SpeedOutOfRange,
                    "Speed is " + std::to_string(contents.speed) + ", outside 1..200");
    }

    if (contents.frameCount == 0)
        return fail(contents, AnimatedTileProblem::NoFrames, "Frame count is 0");
    // Must come before the references are read, because the loop below keeps up to frameCount
    // strings.
    if (contents.frameCount > MaxAnimationFrames) {
        return fail(contents, AnimatedTileProblem::TooManyFrames,
                    "Frame count is " + std::to_string(contents.frameCount) + ", more than "
                        + std::to_string(MaxAnimationFrames));
    }

    // The references present, however many the header names: those past the count are only counted,
    // so that a file of 0 bytes costs no more than the count allows.
    std::size_t present = 0;
    // The first byte of the reference being read; each 0 byte found moves it to the byte after.
    std::size_t start = AnimatedTileHeaderSize;
    for (std::size_t i = start; i < bytes.size(); ++i) {
        if (bytes[i] != 0)
            continue;
        if (present < contents.frameCount)
            contents.references.emplace_back(reinterpret_cast<const char *>(bytes.data() + start), i - start);
        ++present;
        start = i + 1;
    }
    // After the loop start is one past the last 0 byte, so bytes left from there on have no end
    // mark.
    const bool tail = start < bytes.size();
    const std::string count = std::to_string(contents.frameCount);
    // With a count of 3, two ended references and a tail, the tail is taken as reference 3, cut
    // off. The same bytes under a count of 2 get past this and the next test and are reported as
    // trailing bytes.
    if (present < contents.frameCount && tail) {
        return fail(contents, AnimatedTileProblem::UnterminatedReference,
                    "Reference " + std::to_string(present + 1) + " of " + count
                        + " runs to the end of the file without its 0 byte");
    }
    if (present != contents.frameCount) {
        return fail(contents, AnimatedTileProblem::FrameCountMismatch,
                    "Frame count is " + count + ", but the file holds " + std::to_string(present)
                        + (present == 1 ? " reference" : " references"));
    }
    if (tail) {
        return fail(contents, AnimatedTileProblem::TrailingBytes,
                    std::to_string(bytes.size() - start) + " bytes follow the last reference");
    }
    contents.valid = true;
    return contents;
}

TileReference splitReference(std::string_view reference)
{
    if (reference.find('\0') != std::string_view::npos)
        return unsplittable("it holds a 0 byte");
    if (reference.find_first_of("/\\:") != std::string_view::npos)
        return unsplittable("it names a folder; a reference is a file name in the Tiles folder");
    // The first dot decides, not the last: "a.b.tst3" fails because "b.tst3" does not begin with
    // the extension.
    const std::size_t dot = reference.find('.');
    if (dot == std::string_view::npos)
        return unsplittable("it has no \".tst\" and tile number");
    if (dot == 0)
        return unsplittable("it names no tileset before \".tst\"");
    const std::string_view after = reference.substr(dot + 1);
    if (!isTstExtension(after)) {
        return unsplittable("the text after its first dot is not \"tst\" and a tile number, so a tileset name "
                            "with a dot before \".tst\" cannot be referenced");
    }
    const std::string_view digits = after.substr(3);
    // from_chars alone would take a minus sign and would stop without error at the x of "12x", so
    // the digits are tested beforehand.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        return unsplittable("\".tst\" is not followed by a tile number");

    TileReference split;
    // With digits only, the one failure left is a number too large for an int. Tile 0 passes as
    // valid here; encodeAnimatedTile and resolveReferences each refuse it themselves.
    if (std::from_chars(digits.data(), digits.data() + digits.size(), split.tileNumber).ec != std::errc())
        return unsplittable("tile number " + std::string(digits) + " is far beyond any tileset");
    split.valid = true;
    // The dot and three letters make the 4: in "water.tst10" the dot is at 5, so the first 9
    // characters, "water.tst", are the name. Its case stays as written.
    split.tilesetFileName = std::string(reference.substr(0, dot + 4));
    return split;
}

std::vector<ReferenceResolution> resolveReferences(const AnimatedTileContents &tile, const TilesetLookup &lookup)
{
    // Keyed by the name as spelled, so names that differ only in case are looked up separately.
    std::map<std::string, LookedUp> seen;
    std::vector<ReferenceResolution> resolutions;
    for (const std::string &reference : tile.references) {
        ReferenceResolution resolution;
        resolution.reference = reference;
        const TileReference split = splitReference(reference);
        if (!split.valid) {
            resolution.problem = ReferenceProblem::Unsplittable;
            resolution.problemText = split.problem;
            resolutions.push_back(std::move(resolution));
            continue;
        }

        auto found = seen.find(split.tilesetFileName);
        if (found == seen.end()) {
            // Left at its defaults when the lookup finds no file, and stored all the same, so a
            // missing tileset is not looked up again for the next frame.
            LookedUp entry;
            if (const std::optional<TilesetContents> contents = lookup(split.tilesetFileName)) {
                entry = {true, contents->valid, contents->problem, contents->tileCount};
            }
            found = seen.emplace(split.tilesetFileName, std::move(entry)).first;
        }
        const LookedUp &tileset = found->second;
        const std::string &name = split.tilesetFileName;
        // Existence and validity are tested before the tile number, since tileCount stays 0 for a
        // missing tileset and would give a misleading range.
        if (!tileset.exists) {
            resolution.problem = ReferenceProblem::MissingTileset;
            resolution.problemText = "there is no tileset " + name;
        } else if (!tileset.valid) {
            resolution.problem = ReferenceProblem::BadTileset;
            resolution.problemText = name + " is not a tk3 tileset: " + tileset.problem;
        } else if (split.tileNumber < 1 || split.tileNumber > tileset.tileCount) {
            resolution.problem = ReferenceProblem::NoSuchTile;
            resolution.problemText = name + " holds tiles 1 to " + std::to_string(tileset.tileCount) + ", not "
                                     + std::to_string(split.tileNumber);
        }
        resolutions.push_back(std::move(resolution));
    }
    return resolutions;
}

} // namespace tessaroll
