/*
 * Reads alpha rules and transparency keys from text, and applies them to a loaded picture before
 * or during flattening. Two routes lead to the same pixels. In the stepwise one, applyKeys writes
 * alpha 0 for matching pixels and prepareTransparency then recolours or counts the opaque
 * BlankColour ones, leaving the alpha rule to the caller. In the other, flattenWithOptions does it
 * all on the colour plane and writes BlankColour directly. Both start by filling a KeyMatcher,
 * which refuses an index key without a palette before a pixel changes. A change to matching or
 * keep-blank in one route has to be made in the other.
 */
#include "transparency.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace tessaroll {

namespace {

// Appended piece by piece: GCC 12 misreads `"literal" + std::string` as an overlapping copy (-Wrestrict).
std::string quoted(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    result += text;
    result += '"';
    return result;
}

// A whole number written in decimal digits alone, from `least` to `most`.
std::optional<int> numberIn(std::string_view text, int least, int most)
{
    // The digit check turns away "-5", which from_chars alone would read as a number.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits too many for an int, such as 99999999999, come back as an error and not as a wrapped
    // value. Leading zeros pass: "007" is 7.
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most)
        return std::nullopt;
    return value;
}

// Returns -1 for a character that is no hex digit; colourIn uses that as its validity test, so the
// sign matters to it.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<Rgb> colourIn(std::string_view text)
{
    // The size test comes first, so that byteAt can read the pairs at 0, 2 and 4 without running
    // past the text. "FF8000" gives 15 * 16 + 15 = 255, 8 * 16 + 0 = 128 and 0.
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](char c) { return hexDigit(c) >= 0; }))
        return std::nullopt;
    auto byteAt = [&](int at) { return std::uint8_t(hexDigit(text[std::size_t(at)]) * 16 + hexDigit(text[std::size_t(at) + 1])); };
    return Rgb{byteAt(0), byteAt(2), byteAt(4)};
}

constexpr std::string_view CutPrefix = "cut:";
constexpr std::string_view IndexPrefix = "index:";

bool isBlank(const std::uint8_t *p)
{
    return p[0] == BlankColour.r && p[1] == BlankColour.g && p[2] == BlankColour.b;
}

void setPixel(std::uint8_t *p, Rgb colour)
{
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
}

// Red goes in the low byte, so the colour (1, 2, 3) is 0x030201. finishInOnePass relies on this
// order when it takes the red channel of a key with `& 0xff`.
std::uint32_t packed(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
}

// What a list of keys takes, decided pixel by pixel.
class KeyMatcher {
public:
    // Reads the keys for this picture; returns the first index key it cannot take, having taken none.
    std::optional<TransparencyKey> take(const LoadedPicture &picture, std::span<const TransparencyKey> keys)
    {
        // All keys are checked before one is stored, so a refusal leaves the matcher empty even
        // when the offending key is the last.
        for (const TransparencyKey &key : keys) {
            if (key.kind == KeyKind::Index && !picture.hasPalette())
                return key;
        }
        // An empty picture has no pixel (0, 0) for a top-left key to read. The matcher then holds
        // no keys and any() is false.
        if (picture.colour.isEmpty())
            return std::nullopt;
        for (const TransparencyKey &key : keys) {
            if (key.kind == KeyKind::Index) {
                // An index outside 0 to 255 is passed over, and a repeated one is listed once, so
                // blankKeyedIndices does not search the plane twice for it.
                if (key.index >= 0 && key.index < int(m_indexKeyed.size()) && !m_indexKeyed[std::size_t(key.index)]) {
                    m_indexKeyed[std::size_t(key.index)] = true;
                    m_keyedIndices.push_back(std::uint8_t(key.index));
                }
            } else {
                // The top-left colour is fixed here, while the picture is untouched; from now on
                // it is an ordinary colour key.
                const Rgb colour = key.kind == KeyKind::TopLeft ? picture.colour.pixel(0, 0) : key.colour;
                const std::uint8_t bytes[3] = {colour.r, colour.g, colour.b};
                m_colours.push_back(packed(bytes));
            }
        }
        // Taken after the last push_back, since growing the vector can move its storage and leave
        // an earlier pointer dangling.
        m_colourData = m_colours.data();
        m_colourCount = m_colours.size();
        return std::nullopt;
    }

    bool any() const { return !m_keyedIndices.empty() || m_colourCount > 0; }
    const std::vector<std::uint8_t> &keyedIndices() const { return m_keyedIndices; }
    const std::vector<std::uint32_t> &colours() const { return m_colours; }

    // `index` is the picture's index plane, null for a picture without a palette.
    bool matchesIndex(const std::uint8_t *index, std::size_t at) const
    {
        return index && m_indexKeyed[index[at]];
    }
    bool matchesColour(const std::uint8_t *p) const
    {
        if (m_colourCount == 0)
            return false;
        const std::uint32_t colour = packed(p);
        for (std::size_t i = 0; i < m_colourCount; ++i) {
            if (colour == m_colourData[i])
                return true;
        }
        return false;
    }

private:
    // The same indices in two forms: the table answers for one pixel with a single lookup, the
    // list drives the search through the index plane.
    std::array<bool, 256> m_indexKeyed{};
    std::vector<std::uint8_t> m_keyedIndices;
    std::vector<std::uint32_t> m_colours;
    // Points into m_colours, so it holds only while that vector is neither changed nor moved away
    // with a copy of the matcher.
    const std::uint32_t *m_colourData = nullptr;
    std::size_t m_colourCount = 0;
};

// Calls visit(pixel) for every BlankColour pixel that the rule keeps in its own colour; counts them.
template <typename PictureRaster, typename Visit>
std::int64_t forEachOpaqueBlank(PictureRaster &colour, const std::vector<std::uint8_t> &alpha, const AlphaRule &rule,
                                Visit visit)
{
    std::int64_t count = 0;
    // The lowest opacity that counts as opaque. With cut:128, a BlankColour pixel of alpha 128 is
    // visited and one of 127 is not.
    const int least = rule.leastKeptAlpha();
    const int width = colour.width();
    // No alpha plane means that all pixels are opaque, so the opacity test is skipped.
    const std::uint8_t *a = alpha.empty() ? nullptr : alpha.data();
    for (int y = 0; y < colour.height(); ++y) {
        auto *p = colour.scanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            if (isBlank(p) && (!a || a[x] >= least)) {
                visit(p);
                ++count;
            }
        }
        if (a)
            a += width;
    }
    return count;
}

} // namespace

Parsed<AlphaRule> parseAlphaRule(std::string_view text)
{
    if (text == "blend")
        return {AlphaRule{AlphaMode::Blend, DefaultCutThreshold}, {}};
    if (text == "cut")
        return {AlphaRule{AlphaMode::Cut, DefaultCutThreshold}, {}};
    // "cut" alone was handled above. "cut:" with nothing after it gets here with an empty number,
    // which numberIn refuses.
    if (text.starts_with(CutPrefix)) {
        const std::string_view number = text.substr(CutPrefix.size());
        if (const std::optional<int> threshold = numberIn(number, MinCutThreshold, MaxCutThreshold))
            return {AlphaRule{AlphaMode::Cut, *threshold}, {}};
        return {std::nullopt, "cut:N takes a whole number N from 1 to 255, not " + quoted(number)};
    }
    return {std::nullopt, "the alpha rule is blend, cut or cut:N; " + quoted(text) + " is none of these"};
}

Parsed<TransparencyKey> parseKey(std::string_view text)
{
    if (text == "top-left")
        return {topLeftKey(), {}};
    if (text.starts_with(IndexPrefix)) {
        const std::string_view number = text.substr(IndexPrefix.size());
        if (const std::optional<int> index = numberIn(number, 0, 255))
            return {indexKey(*index), {}};
        return {std::nullopt, "index:N takes a whole number N from 0 to 255, not " + quoted(number)};
    }
    // Tried last, as the general form. The other two cannot be mistaken for it, because both
    // contain characters that are no hex digits.
    if (const std::optional<Rgb> colour = colourIn(text))
        return {colourKey(*colour), {}};
    return {std::nullopt, "a key is RRGGBB (six hex digits), index:N or top-left; " + quoted(text) + " is none of these"};
}

std::string keyText(const TransparencyKey &key)
{
    switch (key.kind) {
    case KeyKind::Index:
        return std::string(IndexPrefix) + std::to_string(key.index);
    case KeyKind::TopLeft:
        return "top-left";
    case KeyKind::Colour:
        break;
    }
    // Colour keys are written here, two digits a channel with the high half first: 171 is 10 and
    // 11, so "AB".
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t channel : {key.colour.r, key.colour.g, key.colour.b}) {
        text += Digits[channel >> 4];
        text += Digits[channel & 15];
    }
    return text;
}

KeyResult applyKeys(LoadedPicture &picture, std::span<const TransparencyKey> keys)
{
    KeyResult result;
    KeyMatcher matcher;
    result.refused = matcher.take(picture, keys);
    if (result.refused || !matcher.any())
        return result;
    const int width = picture.width();
    const std::uint8_t *index = picture.index.data();
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t *p = picture.colour.scanLine(y);
        const std::size_t rowStart = std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x, p += 3) {
            const std::size_t at = rowStart + std::size_t(x);
            if (!matcher.matchesIndex(index, at) && !matcher.matchesColour(p))
                continue;
            // The plane is made at the first match, filled with 255 so that pixels no key takes
            // stay opaque. A picture without a match gets none.
            if (!picture.hasTransparency())
                picture.alpha.assign(std::size_t(width) * std::size_t(picture.height()), 255);
            picture.alpha[at] = 0;
            ++result.keyed;
        }
    }
    return result;
}

std::int64_t countOpaqueBlank(const LoadedPicture &picture, const AlphaRule &rule)
{
    return forEachOpaqueBlank(picture.colour, picture.alpha, rule, [](const std::uint8_t *) {});
}

std::int64_t keepOpaqueBlank(LoadedPicture &picture, const AlphaRule &rule)
{
    // The colour is replaced and the alpha left alone, so the alpha rule that follows still keeps
    // the pixel.
    return forEachOpaqueBlank(picture.colour, picture.alpha, rule, [](std::uint8_t *p) { setPixel(p, KeptBlankColour); });
}

TransparencyOutcome prepareTransparency(LoadedPicture &picture, const TransparencyOptions &options)
{
    TransparencyOutcome outcome;
    // Keys go first: a BlankColour pixel that a key takes has alpha 0 by the next step, which
    // therefore neither recolours nor counts it.
    outcome.refused = applyKeys(picture, options.keys).refused;
    if (outcome.refused)
        return outcome;
    if (options.keepBlank)
        keepOpaqueBlank(picture, options.alpha);
    else
        outcome.opaqueBlank = countOpaqueBlank(picture, options.alpha);
    return outcome;
}

namespace {

// Turns every pixel whose index is keyed into BlankColour, which either alpha rule leaves as it is.
// Runs of one index are common (a chipset's background), so each is found with memchr and followed.
void blankKeyedIndices(std::uint8_t *pixels, const std::uint8_t *index, std::size_t count, const KeyMatcher &matcher)
{
    const std::uint8_t *end = index + count;
    for (const std::uint8_t keyed : matcher.keyedIndices()) {
        const std::uint8_t *at = index;
        // With indices 5 5 5 2 5 and key 5, the search stops at 0, the run is followed to 3, the
        // next search finds 4 and that run reaches the end. memchr over the zero bytes left
        // returns null and ends the loop.
        while ((at = static_cast<const std::uint8_t *>(std::memchr(at, keyed, std::size_t(end - at))))) {
            for (; at != end && *at == keyed; ++at)
                setPixel(pixels + 3 * std::size_t(at - index), BlankColour);
        }
    }
}

// The rest of flattenWithOptions in one pass: colour keys, keep-blank or its count, the alpha rule.
// Only a pixel whose red channel is that of BlankColour or of a colour key, or whose opacity the rule
// does not keep, needs more than a glance.
template <bool WithAlpha>
std::int64_t finishInOnePass(std::uint8_t *pixels, std::size_t count, const std::uint8_t *alpha,
                             const std::uint8_t *index, const KeyMatcher &matcher, const TransparencyOptions &options)
{
    // A table over red values that lets most pixels be passed with one lookup. It may let through
    // too many but must not miss one: for key FF0000 entry 255 is set, and (255, 0, 1) is then
    // rejected by the full comparison.
    std::array<bool, 256> closerLook{};
    closerLook[BlankColour.r] = true;
    for (const std::uint32_t colour : matcher.colours())
        closerLook[colour & 0xff] = true;
    const int least = options.alpha.leastKeptAlpha();
    const AlphaMode mode = options.alpha.mode;
    std::int64_t opaqueBlank = 0;
    std::uint8_t *p = pixels;
    for (std::size_t at = 0; at < count; ++at, p += 3) {
        // Without an alpha plane the opacity is the constant 255, which no rule's threshold
        // exceeds, so the branch for unkept opacity is not taken.
        const std::uint8_t a = WithAlpha ? alpha[at] : 255;
        if (!closerLook[p[0]] && a >= least)
            continue;
        // Colour keys come before the opacity test, because a key takes a pixel whatever its
        // alpha. The other way round, a half-transparent pixel would be blended and no longer
        // match.
        if (matcher.matchesColour(p)) {
            setPixel(p, BlankColour);
            continue;
        }
        if (a < least) {
            flattenPixel(p, a, mode);
            continue;
        }
        // Pixels an index key took are BlankColour by now and stay so.
        if (isBlank(p) && !matcher.matchesIndex(index, at)) {
            if (options.keepBlank)
                setPixel(p, KeptBlankColour);
            else
                ++opaqueBlank;
        }
    }
    return opaqueBlank;
}

} // namespace

FlattenedPicture flattenWithOptions(LoadedPicture picture, const TransparencyOptions &options)
{
    FlattenedPicture result;
    KeyMatcher matcher;
    // Must run before the planes are moved out and before blankKeyedIndices, which may overwrite
    // pixel (0, 0), the one a top-left key reads.
    result.outcome.refused = matcher.take(picture, options.keys);
    if (result.outcome.refused)
        return result;
    // As in flattenOntoBlank, the planes go before this returns.
    const std::vector<std::uint8_t> alpha = std::move(picture.alpha);
    const std::vector<std::uint8_t> index = std::move(picture.index);
    result.flattened = std::move(picture.colour);
    Raster &colour = result.flattened;
    if (colour.isEmpty())
        return result;
    // Rows are packed one after the other, so the pixels are one array.
    std::uint8_t *pixels = colour.scanLine(0);
    const std::size_t count = std::size_t(colour.width()) * std::size_t(colour.height());
    const std::uint8_t *i = index.empty() ? nullptr : index.data();
    if (i)
        blankKeyedIndices(pixels, i, count, matcher);
    result.outcome.opaqueBlank = alpha.empty() ? finishInOnePass<false>(pixels, count, nullptr, i, matcher, options)
                                               : finishInOnePass<true>(pixels, count, alpha.data(), i, matcher, options);
    return result;
}

} // namespace tessaroll
