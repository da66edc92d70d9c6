#pragma once

#include "convert/flatten.h"
#include "platform/pictures/picture_loader.h"
#include "platform/raster/raster.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaroll {

// What a key matches. A matching pixel becomes fully transparent (alpha 0) before flattening, so that
// either alpha rule turns it into BlankColour.
enum class KeyKind {
    Colour,   // the decoded colour is exactly `colour` (16-bit samples by their high byte)
    Index,    // the palette index is `index`; palette pictures only
    TopLeft,  // the decoded colour is that of pixel (0, 0)
};

struct TransparencyKey {
    KeyKind kind = KeyKind::Colour;
    Rgb colour;    // for KeyKind::Colour
    int index = 0; // for KeyKind::Index, 0 to 255

    friend constexpr bool operator==(const TransparencyKey &, const TransparencyKey &) = default;
};

constexpr TransparencyKey colourKey(Rgb colour) { return {KeyKind::Colour, colour, 0}; }
constexpr TransparencyKey indexKey(int index) { return {KeyKind::Index, {}, index}; }
constexpr TransparencyKey topLeftKey() { return {KeyKind::TopLeft, {}, 0}; }

// What an opaque pixel of exactly BlankColour becomes when it is kept: it looks the same, and the RPG
// Toolkit draws it.
inline constexpr Rgb KeptBlankColour{0, 1, 3};

// The user's transparency settings; the defaults flatten as the plain blend always has.
struct TransparencyOptions {
    AlphaRule alpha;
    std::vector<TransparencyKey> keys; // a pixel that matches any of them goes
    bool keepBlank = false;
};

// A value read from its text form, or why the text is none: `error` is a sentence for the command line
// to show after the option's name.
template <typename T>
struct Parsed {
    std::optional<T> value;
    std::string error;
};

// "blend", "cut" (threshold DefaultCutThreshold) or "cut:N" with N from 1 to 255.
Parsed<AlphaRule> parseAlphaRule(std::string_view text);
// "RRGGBB" (six hex digits, either case), "index:N" with N from 0 to 255, or "top-left".
Parsed<TransparencyKey> parseKey(std::string_view text);
// The text form parseKey reads back: "FF00FF", "index:5", "top-left".
std::string keyText(const TransparencyKey &key);

// The steps before flattening, in this order: applyKeys, then keepOpaqueBlank or countOpaqueBlank,
// then flattenOntoBlank with the alpha rule. prepareTransparency runs the first two.

struct KeyResult {
    // The first index key given for a picture without a palette; the picture is then left unchanged.
    std::optional<TransparencyKey> refused;
    std::int64_t keyed = 0; // pixels that matched a key
};

// Sets the alpha of every pixel that matches a key to 0, keeping its colour and index; a picture
// without transparency gets an alpha plane when a key matches one of its pixels.
KeyResult applyKeys(LoadedPicture &picture, std::span<const TransparencyKey> keys);

// The pixels that are exactly BlankColour and that the alpha rule keeps in their own colour (opacity
// 255 under blend, at least the threshold under cut; every pixel of a picture without transparency):
// left so, they show as transparent in the RPG Toolkit. keepOpaqueBlank turns them into
// KeptBlankColour; both return how many there are. Keyed pixels (alpha 0) are never among them.
std::int64_t countOpaqueBlank(const LoadedPicture &picture, const AlphaRule &rule);
std::int64_t keepOpaqueBlank(LoadedPicture &picture, const AlphaRule &rule);

struct TransparencyOutcome {
    // As KeyResult::refused: nothing was done when it is set.
    std::optional<TransparencyKey> refused;
    // Opaque BlankColour pixels left in the picture, that will show as transparent; 0 with keepBlank.
    std::int64_t opaqueBlank = 0;
};

// The keys, then keep-blank (or the count of what it would keep). The alpha rule follows with
// flattenOntoBlank(std::move(picture), options.alpha).
TransparencyOutcome prepareTransparency(LoadedPicture &picture, const TransparencyOptions &options);

struct FlattenedPicture {
    Raster flattened; // empty when a key was refused
    TransparencyOutcome outcome;
};

// All of it at once, for when nothing runs between keep-blank and the alpha rule: the same pixels and
// outcome as prepareTransparency and then flattenOntoBlank, in one pass over the pixels (after a search
// of the index plane for index keys) and without an alpha plane for the keys. The picture's planes are
// freed before this returns.
FlattenedPicture flattenWithOptions(LoadedPicture picture, const TransparencyOptions &options);

} // namespace tessaroll
