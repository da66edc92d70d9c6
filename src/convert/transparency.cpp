#include "transparency.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tessaroll {

namespace {

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// A whole number written in decimal digits alone, from `least` to `most`.
std::optional<int> numberIn(std::string_view text, int least, int most)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most)
        return std::nullopt;
    return value;
}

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

// Calls visit(pixel) for every BlankColour pixel that the rule keeps in its own colour; counts them.
template <typename PictureRaster, typename Visit>
std::int64_t forEachOpaqueBlank(PictureRaster &colour, const std::vector<std::uint8_t> &alpha, const AlphaRule &rule,
                                Visit visit)
{
    std::int64_t count = 0;
    const int least = rule.leastKeptAlpha();
    const std::uint8_t *a = alpha.empty() ? nullptr : alpha.data();
    for (int y = 0; y < colour.height(); ++y) {
        auto *p = colour.scanLine(y);
        for (int x = 0; x < colour.width(); ++x, p += 3) {
            const bool kept = !a || a[std::size_t(y) * std::size_t(colour.width()) + std::size_t(x)] >= least;
            if (kept && isBlank(p)) {
                visit(p);
                ++count;
            }
        }
    }
    return count;
}

} // namespace

Parsed<AlphaRule> parseAlphaRule(std::string_view text)
{
    if (text == "blend")
        return {AlphaRule{amBlend, DefaultCutThreshold}, {}};
    if (text == "cut")
        return {AlphaRule{amCut, DefaultCutThreshold}, {}};
    if (text.starts_with(CutPrefix)) {
        const std::string_view number = text.substr(CutPrefix.size());
        if (const std::optional<int> threshold = numberIn(number, MinCutThreshold, MaxCutThreshold))
            return {AlphaRule{amCut, *threshold}, {}};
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
    if (const std::optional<Rgb> colour = colourIn(text))
        return {colourKey(*colour), {}};
    return {std::nullopt, "a key is RRGGBB (six hex digits), index:N or top-left; " + quoted(text) + " is none of these"};
}

std::string keyText(const TransparencyKey &key)
{
    switch (key.kind) {
    case kkIndex:
        return std::string(IndexPrefix) + std::to_string(key.index);
    case kkTopLeft:
        return "top-left";
    case kkColour:
        break;
    }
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
    if (keys.empty() || picture.colour.isEmpty())
        return result;

    // Every key is checked before any pixel changes, so that a refused key leaves the picture as it was.
    std::array<bool, 256> indexKeyed{};
    bool anyIndex = false;
    std::vector<Rgb> colours;
    for (const TransparencyKey &key : keys) {
        switch (key.kind) {
        case kkIndex:
            if (!picture.hasPalette()) {
                result.refused = key;
                return result;
            }
            if (key.index >= 0 && key.index < int(indexKeyed.size())) {
                indexKeyed[std::size_t(key.index)] = true;
                anyIndex = true;
            }
            break;
        case kkColour:
            colours.push_back(key.colour);
            break;
        case kkTopLeft:
            colours.push_back(picture.colour.pixel(0, 0));
            break;
        }
    }

    const int width = picture.width();
    const std::size_t pixels = std::size_t(width) * std::size_t(picture.height());
    const std::uint8_t *index = anyIndex ? picture.index.data() : nullptr;
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t *p = picture.colour.scanLine(y);
        const std::size_t rowStart = std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x, p += 3) {
            const std::size_t at = rowStart + std::size_t(x);
            const Rgb pixel{p[0], p[1], p[2]};
            const bool matches = (index && indexKeyed[index[at]])
                                 || std::find(colours.begin(), colours.end(), pixel) != colours.end();
            if (!matches)
                continue;
            if (!picture.hasTransparency())
                picture.alpha.assign(pixels, 255);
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
    return forEachOpaqueBlank(picture.colour, picture.alpha, rule, [](std::uint8_t *p) {
        p[0] = KeptBlankColour.r;
        p[1] = KeptBlankColour.g;
        p[2] = KeptBlankColour.b;
    });
}

TransparencyOutcome prepareTransparency(LoadedPicture &picture, const TransparencyOptions &options)
{
    TransparencyOutcome outcome;
    const KeyResult keyed = applyKeys(picture, options.keys);
    if (keyed.refused) {
        outcome.refused = keyed.refused;
        return outcome;
    }
    if (options.keepBlank)
        keepOpaqueBlank(picture, options.alpha);
    else
        outcome.opaqueBlank = countOpaqueBlank(picture, options.alpha);
    return outcome;
}

} // namespace tessaroll
