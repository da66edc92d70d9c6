#include "support/bmp_builder.h"
#include "support/png_builder.h"

#include "convert/flatten.h"
#include "convert/intake.h"
#include "convert/transparency.h"
#include "platform/pictures/picture_loader.h"
#include "support/picture_files.h"
#include "tileset/tile_sheet.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace tessaroll {
namespace {

using test::PngPicture;
using Bytes = std::vector<std::uint8_t>;

// Short names keep the table of expected rows readable. Blank marks a pixel that does not show,
// Kept a pixel of the same art colour that was moved aside to stay visible.
constexpr Rgb Blank = BlankColour;
constexpr Rgb Kept = KeptBlankColour;
constexpr Rgb Art{200, 100, 50};
constexpr Rgb Dark{9, 9, 9};
// One constant serves both alphas, because the expected blend of Art is the same at 127 and 128.
// White needs two constants, as its results differ.
constexpr Rgb HalfArt{100, 51, 26};      // Art at alpha 127 or 128, blended
constexpr Rgb HalfWhite{128, 128, 129};  // white at alpha 128
constexpr Rgb NearHalfWhite{127, 128, 128}; // white at alpha 127

std::string describe(Rgb colour)
{
    return std::to_string(colour.r) + " " + std::to_string(colour.g) + " " + std::to_string(colour.b);
}

// ---- Text forms ----

// A text, and what it reads as: a value, or no value and the error.
template <typename T>
struct ParseRow {
    // The value and the error exclude each other: a row that reads carries an empty error, a row
    // that fails carries std::nullopt and the full message.
    const char *text;
    std::optional<T> value;
    std::string error;
};

// Runs one parser over its rows and compares value and error in full, so a change in the wording
// of a message fails here too. The row's text labels each failure.
template <typename T>
void expectParses(const std::vector<ParseRow<T>> &rows, Parsed<T> (*parse)(std::string_view))
{
    for (const ParseRow<T> &row : rows) {
        const Parsed<T> parsed = parse(row.text);
        EXPECT_EQ(parsed.value, row.value) << row.text;
        EXPECT_EQ(parsed.error, row.error) << row.text;
    }
}

TEST(ParseAlphaRule, ReadsEachFormAndExplainsTheRest)
{
    const std::string badThreshold = "cut:N takes a whole number N from 1 to 255, not ";
    const std::string notARule = "the alpha rule is blend, cut or cut:N; ";
    expectParses<AlphaRule>(
        {
            {"blend", AlphaRule{AlphaMode::Blend, DefaultCutThreshold}, ""},
            {"cut", AlphaRule{AlphaMode::Cut, 128}, ""},
            {"cut:1", AlphaRule{AlphaMode::Cut, 1}, ""},
            {"cut:255", AlphaRule{AlphaMode::Cut, 255}, ""},
            {"cut:064", AlphaRule{AlphaMode::Cut, 64}, ""},
            {"cut:0", std::nullopt, badThreshold + "\"0\""},
            {"cut:256", std::nullopt, badThreshold + "\"256\""},
            {"cut:", std::nullopt, badThreshold + "\"\""},
            {"cut:+5", std::nullopt, badThreshold + "\"+5\""},
            {"cut:-5", std::nullopt, badThreshold + "\"-5\""},
            {"cut:12x", std::nullopt, badThreshold + "\"12x\""},
            {"cut:99999999999", std::nullopt, badThreshold + "\"99999999999\""},
            {"Blend", std::nullopt, notARule + "\"Blend\" is none of these"},
            {"blend:5", std::nullopt, notARule + "\"blend:5\" is none of these"},
            {"", std::nullopt, notARule + "\"\" is none of these"},
        },
        parseAlphaRule);
}

TEST(ParseKey, ReadsEachFormAndExplainsTheRest)
{
    // Index 0 is valid here, unlike the threshold 0 of the cut rule, since it names the first
    // palette entry.
    const std::string badIndex = "index:N takes a whole number N from 0 to 255, not ";
    auto notAKey = [](const char *text) {
        return "a key is RRGGBB (six hex digits), index:N or top-left; \"" + std::string(text) + "\" is none of these";
    };
    // Hex digits may come in either case, but the words must match exactly, so "Top-Left" is
    // refused. Five or seven digits or a leading # are refused as well, not padded or trimmed.
    const std::vector<ParseRow<TransparencyKey>> rows = {
        {"ff00FF", colourKey({255, 0, 255}), ""},
        {"000102", colourKey(BlankColour), ""},
        {"C86432", colourKey(Art), ""},
        {"index:0", indexKey(0), ""},
        {"index:255", indexKey(255), ""},
        {"top-left", topLeftKey(), ""},
        {"index:256", std::nullopt, badIndex + "\"256\""},
        {"index:", std::nullopt, badIndex + "\"\""},
        {"index:-1", std::nullopt, badIndex + "\"-1\""},
        {"ff00f", std::nullopt, notAKey("ff00f")},
        {"ff00fff", std::nullopt, notAKey("ff00fff")},
        {"#ff00ff", std::nullopt, notAKey("#ff00ff")},
        {"gg0000", std::nullopt, notAKey("gg0000")},
        {"Top-Left", std::nullopt, notAKey("Top-Left")},
        {"", std::nullopt, notAKey("")},
    };
    expectParses(rows, parseKey);
    // The text form reads back as the same key.
    for (const ParseRow<TransparencyKey> &row : rows) {
        if (row.value) {
            // The values are compared, not the texts: "ff00FF" comes back as "FF00FF", which is a
            // different text for the same key.
            EXPECT_EQ(parseKey(keyText(*row.value)).value, row.value) << row.text;
        }
    }
    EXPECT_EQ(keyText(colourKey({255, 0, 171})), "FF00AB");
    EXPECT_EQ(keyText(indexKey(5)), "index:5");
    EXPECT_EQ(keyText(topLeftKey()), "top-left");
}

// ---- One small picture per source kind ----

enum Source {
    RgbaPng,       // Art at 255, 128, 127; Dark at 0; BlankColour at 255 and 128
    GreyAlphaPng,  // white at 255, 128, 127 and 0
    Rgba16Png,     // Art (by the high bytes) at 128 and 127; BlankColour (by the high bytes) at 255
    PalettePng,    // indices 0-4: Dark at 0, Art at 255, BlankColour at 255, Art at 128, white at 127
    GreyLevelPng,  // levels 7 (transparent), 8, 255
    ColourKeyPng,  // (10, 20, 30) transparent, (10, 20, 31), BlankColour
    PaletteBmp,    // 8 bits, indices 0-3: Dark, Art, BlankColour, Art
    Bmp32,         // Art, BlankColour and Dark, with fourth bytes 0, 128 and 255
};

using test::pngRow;
using test::samples16;

// An 8-bit palette bitmap as Qt writes it; a full table of 256 keeps Qt from writing 4 bits.
Bytes paletteBitmap(int width, int height, const std::vector<Rgb> &colours, const std::vector<std::uint8_t> &indices)
{
    // Format_Indexed8 keeps one palette index per pixel, so two entries of the same colour stay
    // apart in the file. The index key tests depend on that.
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i) {
        // Entries past the given colours get a filler with green 255, which differs from the
        // colours the tests look for. No pixel uses them as long as the indices stay inside the
        // given list.
        const Rgb c = i < int(colours.size()) ? colours[std::size_t(i)] : Rgb{std::uint8_t(i), 255, 0};
        table.append(qRgb(c.r, c.g, c.b));
    }
    // The table has to be in place before the pixels: for an indexed image setPixel takes an index
    // and rejects one that lies outside the table.
    image.setColorTable(table);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, indices[std::size_t(y * width + x)]);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Byte 28 of a BMP file is the low byte of its bits per pixel, after 14 bytes of file header
    // and 14 of the info header. The size is tested first, so the byte can be read. Any other
    // depth gives empty bytes, so a bitmap of the wrong kind does not pass as an 8-bit one.
    if (!image.save(&buffer, "BMP") || bytes.size() < 30 || bytes[28] != 8)
        return {};
    return Bytes(bytes.begin(), bytes.end());
}

Bytes bytesOf(Source source)
{
    // Each picture is a single row, so expected results can be listed from left to right. The
    // second number given to pngRow is the PNG colour type: 6 is RGBA, 4 grey with alpha, 3
    // palette, 0 grey and 2 RGB.
    switch (source) {
    case RgbaPng:
        return test::buildPng(pngRow(6, 6, 8, {200, 100, 50, 255, 200, 100, 50, 128, 200, 100, 50, 127, 9, 9, 9, 0, 0, 1, 2, 255, 0, 1, 2, 128}));
    case GreyAlphaPng:
        return test::buildPng(pngRow(4, 4, 8, {255, 255, 255, 128, 255, 127, 255, 0}));
    case Rgba16Png:
        // The low bytes are chosen to tell taking the high byte from scaling. The last pixel,
        // 0x00ff 0x01ff 0x0203, is (0, 1, 2) by its high bytes, but dividing by 257 and rounding
        // would give (1, 2, 2), which is not BlankColour.
        return test::buildPng(pngRow(3, 6, 16,
                                        samples16({0xc8ff, 0x6400, 0x3210, 0x8000, 0xc800, 0x64ff, 0x3201, 0x7fff,
                                                   0x00ff, 0x01ff, 0x0203, 0xffff})));
    case PalettePng:
        // For a palette picture tRNS lists one alpha per index. Indices 1 and 3 share a colour but
        // not an alpha, so a colour key takes both and an index key takes one.
        return test::buildPng(pngRow(5, 3, 8, {0, 1, 2, 3, 4},
                                        {{"PLTE", {9, 9, 9, 200, 100, 50, 0, 1, 2, 200, 100, 50, 255, 255, 255}},
                                         {"tRNS", {0, 255, 255, 128, 127}}}));
    case GreyLevelPng:
        // For grey pictures tRNS names one transparent level as a 16-bit number, here 0 * 256 + 7.
        // Level 8 beside it must stay opaque, so a near match is not enough.
        return test::buildPng(pngRow(3, 0, 8, {7, 8, 255}, {{"tRNS", {0, 7}}}));
    case ColourKeyPng:
        // Three 16-bit samples name the transparent colour (10, 20, 30). The second pixel differs
        // by one in blue and must stay.
        return test::buildPng(pngRow(3, 2, 8, {10, 20, 30, 10, 20, 31, 0, 1, 2}, {{"tRNS", {0, 10, 0, 20, 0, 30}}}));
    case PaletteBmp:
        // Indices 1 and 3 are both Art on purpose, to tell an index key from a colour key.
        return paletteBitmap(4, 1, {Dark, Art, BlankColour, Art}, {0, 1, 2, 3});
    case Bmp32: {
        test::BmpPicture bmp;
        bmp.width = 3;
        bmp.alphaMask = true;
        // The bytes run blue, green, red and then the fourth byte, so 50, 100, 200 is Art. The
        // fourth bytes 0, 128 and 255 would change the result if they were taken as alpha, and the
        // expected rows show the picture opaque.
        bmp.pixels = {50, 100, 200, 0, 2, 1, 0, 128, 9, 9, 9, 255};
        return test::buildBmp32(bmp);
    }
    }
    return {};
}

const char *extensionOf(Source source)
{
    return source == PaletteBmp || source == Bmp32 ? "bmp" : "png";
}

LoadedPicture load(Source source)
{
    const Bytes bytes = bytesOf(source);
    return test::readPictureBytes(bytes, extensionOf(source));
}

// One case of the table below. The options are kept as text and go through the parsers, so each
// row also uses the forms a user would type.
struct Row {
    const char *name;
    Source source;
    const char *alpha;              // as --alpha takes it
    std::vector<const char *> keys; // as --key takes them
    bool keepBlank;
    std::vector<Rgb> expected;      // the flattened row; for a refusal, the row without any option
    std::int64_t opaqueBlank;       // BlankColour pixels left that the rule keeps
    // Null by default, so that rows without a refusal can leave it out. The tests branch on it.
    const char *refused = nullptr;  // the refused key's text
};

// The opaqueBlank numbers follow the alpha rule. The RGBA picture has BlankColour at alpha 255 and
// 128: blend counts the first alone, cut counts both, and cut:255 is back to one. Keep-blank or a
// key of that colour leaves 0. In refused rows the number is not compared, and the expected pixels
// stay blank even where keepBlank is set, because the options are dropped after a refusal.
const Row Rows[] = {
    // Each source under each rule: cut keeps alpha 128 (the threshold) and drops 127 (one below).
    {"RGBA, blend", RgbaPng, "blend", {}, false, {Art, HalfArt, HalfArt, Blank, Blank, Blank}, 1},
    {"RGBA, cut", RgbaPng, "cut", {}, false, {Art, Art, Blank, Blank, Blank, Blank}, 2},
    {"RGBA, cut:127", RgbaPng, "cut:127", {}, false, {Art, Art, Art, Blank, Blank, Blank}, 2},
    {"RGBA, cut:255", RgbaPng, "cut:255", {}, false, {Art, Blank, Blank, Blank, Blank, Blank}, 1},
    {"grey+alpha, blend", GreyAlphaPng, "blend", {}, false, {White, HalfWhite, NearHalfWhite, Blank}, 0},
    {"grey+alpha, cut", GreyAlphaPng, "cut", {}, false, {White, White, Blank, Blank}, 0},
    {"16-bit alpha, blend", Rgba16Png, "blend", {}, false, {HalfArt, HalfArt, Blank}, 1},
    {"16-bit alpha, cut", Rgba16Png, "cut", {}, false, {Art, Blank, Blank}, 1},
    {"palette with tRNS, blend", PalettePng, "blend", {}, false, {Blank, Art, Blank, HalfArt, NearHalfWhite}, 1},
    {"palette with tRNS, cut", PalettePng, "cut", {}, false, {Blank, Art, Blank, Art, Blank}, 1},
    {"grey tRNS, blend", GreyLevelPng, "blend", {}, false, {Blank, {8, 8, 8}, White}, 0},
    {"grey tRNS, cut", GreyLevelPng, "cut", {}, false, {Blank, {8, 8, 8}, White}, 0},
    {"colour tRNS, blend", ColourKeyPng, "blend", {}, false, {Blank, {10, 20, 31}, Blank}, 1},
    {"colour tRNS, cut", ColourKeyPng, "cut", {}, false, {Blank, {10, 20, 31}, Blank}, 1},
    {"8-bit palette BMP, blend", PaletteBmp, "blend", {}, false, {Dark, Art, Blank, Art}, 1},
    {"8-bit palette BMP, cut", PaletteBmp, "cut", {}, false, {Dark, Art, Blank, Art}, 1},
    {"32-bit BMP stays opaque, blend", Bmp32, "blend", {}, false, {Art, Blank, Dark}, 1},
    {"32-bit BMP stays opaque, cut", Bmp32, "cut:255", {}, false, {Art, Blank, Dark}, 1},

    // Keep-blank: what the rule keeps in its own colour stays visible as (0, 1, 3).
    {"RGBA, blend, keep-blank", RgbaPng, "blend", {}, true, {Art, HalfArt, HalfArt, Blank, Kept, Blank}, 0},
    {"RGBA, cut, keep-blank", RgbaPng, "cut", {}, true, {Art, Art, Blank, Blank, Kept, Kept}, 0},
    {"16-bit alpha, keep-blank", Rgba16Png, "blend", {}, true, {HalfArt, HalfArt, Kept}, 0},
    {"palette, keep-blank", PalettePng, "cut", {}, true, {Blank, Art, Kept, Art, Blank}, 0},
    {"colour tRNS, keep-blank", ColourKeyPng, "blend", {}, true, {Blank, {10, 20, 31}, Kept}, 0},
    {"palette BMP, keep-blank", PaletteBmp, "blend", {}, true, {Dark, Art, Kept, Art}, 0},
    {"32-bit BMP, keep-blank", Bmp32, "blend", {}, true, {Art, Kept, Dark}, 0},

    // A key of BlankColour itself takes those pixels before keep-blank sees them.
    {"RGBA, key 000102, keep-blank", RgbaPng, "cut", {"000102"}, true, {Art, Art, Blank, Blank, Blank, Blank}, 0},
    {"palette BMP, key 000102, keep-blank", PaletteBmp, "blend", {"000102"}, true, {Dark, Art, Blank, Art}, 0},
    {"32-bit BMP, key 000102, keep-blank", Bmp32, "blend", {"000102"}, true, {Art, Blank, Dark}, 0},

    // Colour keys compare the decoded colour, 16-bit samples by their high byte, whatever the alpha.
    {"RGBA, key C86432", RgbaPng, "blend", {"c86432"}, false, {Blank, Blank, Blank, Blank, Blank, Blank}, 1},
    {"16-bit, key C86432", Rgba16Png, "cut", {"C86432"}, false, {Blank, Blank, Blank}, 1},
    {"grey tRNS, key 080808", GreyLevelPng, "blend", {"080808"}, false, {Blank, Blank, White}, 0},
    {"palette, key C86432 takes both indices", PalettePng, "blend", {"C86432"}, false, {Blank, Blank, Blank, Blank, NearHalfWhite}, 1},
    {"32-bit BMP, key C86432", Bmp32, "blend", {"C86432"}, false, {Blank, Blank, Dark}, 1},
    // Top-left takes the decoded colour of (0, 0), here white, also where it is half transparent.
    {"grey+alpha, top-left", GreyAlphaPng, "blend", {"top-left"}, false, {Blank, Blank, Blank, Blank}, 0},
    {"palette BMP, top-left", PaletteBmp, "blend", {"top-left"}, false, {Blank, Art, Blank, Art}, 1},

    // An index key takes that index only: index 3 has index 1's colour and stays.
    {"palette, index:1", PalettePng, "blend", {"index:1"}, false, {Blank, Blank, Blank, HalfArt, NearHalfWhite}, 1},
    {"palette, index:1, cut", PalettePng, "cut", {"index:1"}, false, {Blank, Blank, Blank, Art, Blank}, 1},
    {"palette BMP, index:1", PaletteBmp, "blend", {"index:1"}, false, {Dark, Blank, Blank, Art}, 1},
    {"palette BMP, index:0", PaletteBmp, "cut", {"index:0"}, false, {Blank, Art, Blank, Art}, 1},
    {"palette, index past the palette", PalettePng, "blend", {"index:200"}, false, {Blank, Art, Blank, HalfArt, NearHalfWhite}, 1},

    // Two keys at once: a pixel that matches either goes.
    {"palette, index:1 and FFFFFF", PalettePng, "blend", {"index:1", "FFFFFF"}, false, {Blank, Blank, Blank, HalfArt, Blank}, 1},
    {"palette BMP, index:0 and C86432", PaletteBmp, "blend", {"index:0", "C86432"}, false, {Blank, Blank, Blank, Blank}, 1},
    {"palette BMP, index:2 and index:3, keep-blank", PaletteBmp, "blend", {"index:2", "index:3"}, true, {Dark, Art, Blank, Blank}, 0},
    {"RGBA, C86432 and 090909", RgbaPng, "blend", {"C86432", "090909"}, false, {Blank, Blank, Blank, Blank, Blank, Blank}, 1},

    // An index key on a picture without a palette is refused, and nothing is keyed, also by other keys.
    {"RGBA, index:5", RgbaPng, "blend", {"C86432", "index:5"}, false, {Art, HalfArt, HalfArt, Blank, Blank, Blank}, 0, "index:5"},
    {"grey tRNS, index:5", GreyLevelPng, "blend", {"index:5"}, true, {Blank, {8, 8, 8}, White}, 0, "index:5"},
    {"colour tRNS, index:0", ColourKeyPng, "blend", {"index:0"}, false, {Blank, {10, 20, 31}, Blank}, 0, "index:0"},
    {"32-bit BMP, index:5", Bmp32, "blend", {"index:5"}, true, {Art, Blank, Dark}, 0, "index:5"},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures;
// otherwise it would dump the bytes of the struct.
void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

class Transparency : public ::testing::TestWithParam<Row> {};

// Calling value() on an empty optional throws, so a misspelt rule or key in the table fails its
// test and does not run quietly with fewer options.
TransparencyOptions optionsOf(const Row &row)
{
    TransparencyOptions options;
    options.alpha = parseAlphaRule(row.alpha).value.value();
    for (const char *text : row.keys)
        options.keys.push_back(parseKey(text).value.value());
    options.keepBlank = row.keepBlank;
    return options;
}

void expectRow(const Raster &flat, const Row &row)
{
    // This has to be an ASSERT: the loop indexes expected by the width of the picture, and a wider
    // one would read past its end.
    ASSERT_EQ(flat.width(), int(row.expected.size()));
    for (int x = 0; x < flat.width(); ++x)
        EXPECT_EQ(flat.pixel(x, 0), row.expected[std::size_t(x)]) << "pixel " << x << ": " << describe(flat.pixel(x, 0));
}

// The steps one after the other, as a reduction between keep-blank and the alpha rule needs them.
TEST_P(Transparency, KeysThenKeepBlankThenTheAlphaRule)
{
    const Row &row = GetParam();
    LoadedPicture picture;
    ASSERT_NO_THROW(picture = load(row.source));
    // Having a palette decides whether an index key is accepted or refused, so it is checked
    // before the options are applied.
    EXPECT_EQ(picture.hasPalette(), row.source == PalettePng || row.source == PaletteBmp);
    TransparencyOptions options = optionsOf(row);

    // prepareTransparency works on the picture in place, so a copy is needed to show that a
    // refusal changed nothing.
    const LoadedPicture untouched = picture;
    const TransparencyOutcome outcome = prepareTransparency(picture, options);
    if (row.refused) {
        ASSERT_TRUE(outcome.refused);
        EXPECT_EQ(keyText(*outcome.refused), row.refused);
        // In the RGBA row that is refused, the valid key C86432 stands before index:5 and matches
        // three pixels. Alpha and colour must still be as loaded, so the refusal has to come
        // before any key takes effect.
        EXPECT_TRUE(picture.colour == untouched.colour);
        EXPECT_EQ(picture.alpha, untouched.alpha);
        // Falls back to the default rule, since the table lists the row without any option for a
        // refusal.
        options = {};
    } else {
        EXPECT_FALSE(outcome.refused);
        EXPECT_EQ(outcome.opaqueBlank, row.opaqueBlank);
    }
    expectRow(flattenOntoBlank(std::move(picture), options.alpha), row);
}

// The same in one pass.
TEST_P(Transparency, AllInOnePass)
{
    // Runs the same rows through flattenWithOptions. Sharing the table with the test above ties
    // the single call to the separate steps: a change of order in one of them shows up as a
    // difference in some row.
    const Row &row = GetParam();
    const TransparencyOptions options = optionsOf(row);
    FlattenedPicture result = flattenWithOptions(load(row.source), options);
    if (row.refused) {
        ASSERT_TRUE(result.outcome.refused);
        EXPECT_EQ(keyText(*result.outcome.refused), row.refused);
        EXPECT_TRUE(result.flattened.isEmpty());
        // A refusal hands back an empty picture, which has no row to compare. The source is loaded
        // again and flattened without options to get the pixels that the table lists.
        result = flattenWithOptions(load(row.source), {});
    } else {
        EXPECT_FALSE(result.outcome.refused);
        EXPECT_EQ(result.outcome.opaqueBlank, row.opaqueBlank);
    }
    expectRow(result.flattened, row);
}

// The row's picture repeated `times` across and on two lines, so that the scans' eight-pixel steps
// meet every one of its pixels at every place in a step.
LoadedPicture repeated(const LoadedPicture &row, int times)
{
    const int width = row.width() * times;
    LoadedPicture wide;
    wide.colour = Raster(width, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < width; ++x) {
            const int from = x % row.width();
            wide.colour.setPixel(x, y, row.colour.pixel(from, 0));
            if (row.hasTransparency())
                wide.alpha.push_back(row.alpha[std::size_t(from)]);
            if (row.hasPalette())
                wide.index.push_back(row.index[std::size_t(from)]);
        }
    }
    return wide;
}

// Both ways over a wide picture give the row's pixels wherever they are, and count each kept blank.
TEST_P(Transparency, WidePicturesGiveEveryPixelAsAlone)
{
    const Row &row = GetParam();
    if (row.refused)
        GTEST_SKIP() << "a refused key leaves the picture as it is";
    const TransparencyOptions options = optionsOf(row);
    const LoadedPicture single = load(row.source);
    ASSERT_EQ(single.height(), 1);
    constexpr int Times = 9;   // 27 to 54 pixels a line
    const auto expectWide = [&](const Raster &flat) {
        ASSERT_EQ(flat.width(), Times * int(row.expected.size()));
        ASSERT_EQ(flat.height(), 2);
        int wrong = 0;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < flat.width(); ++x)
                wrong += !(flat.pixel(x, y) == row.expected[std::size_t(x) % row.expected.size()]);
        }
        EXPECT_EQ(wrong, 0);
    };

    FlattenedPicture onePass = flattenWithOptions(repeated(single, Times), options);
    EXPECT_EQ(onePass.outcome.opaqueBlank, 2 * Times * row.opaqueBlank);
    expectWide(onePass.flattened);

    LoadedPicture picture = repeated(single, Times);
    const TransparencyOutcome outcome = prepareTransparency(picture, options);
    EXPECT_EQ(outcome.opaqueBlank, 2 * Times * row.opaqueBlank);
    expectWide(flattenOntoBlank(std::move(picture), options.alpha));
}

INSTANTIATE_TEST_SUITE_P(EverySourceKind, Transparency, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row> &info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes an underscore. They must also be unique, so
                             // two row names that differ in punctuation alone would clash.
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The steps one by one, as a reduction between keep-blank and the alpha rule would call them: keyed
// pixels have alpha 0 and keep their colour; a plane is added only when a key matches.
TEST(ApplyKeys, SetsTheAlphaOfKeyedPixelsToZeroAndAddsAPlaneOnlyWhenNeeded)
{
    LoadedPicture picture = load(PaletteBmp);
    ASSERT_FALSE(picture.hasTransparency());
    // No pixel has this colour or uses index 9. A key that finds nothing is no refusal: it reports
    // 0 and leaves the picture without a plane.
    const TransparencyKey missing[] = {colourKey({1, 2, 3}), indexKey(9)};
    KeyResult result = applyKeys(picture, missing);
    EXPECT_FALSE(result.refused);
    EXPECT_EQ(result.keyed, 0);
    EXPECT_FALSE(picture.hasTransparency());

    const TransparencyKey keys[] = {indexKey(3), colourKey(BlankColour)};
    result = applyKeys(picture, keys);
    EXPECT_EQ(result.keyed, 2);
    // Index 3 takes the last pixel and the colour key takes the third. The second pixel has the
    // same colour as the last but index 1, so it stays at 255. The new plane starts out opaque for
    // all pixels that no key takes.
    EXPECT_EQ(picture.alpha, (std::vector<std::uint8_t>{255, 255, 0, 0}));
    EXPECT_EQ(picture.colour.pixel(3, 0), Art);
    // The indices outlive the keying, so a later index key could still find its pixels.
    EXPECT_EQ(picture.index, (std::vector<std::uint8_t>{0, 1, 2, 3}));

    // Keyed pixels are not opaque, so neither counted nor kept.
    EXPECT_EQ(countOpaqueBlank(picture, {}), 0);
    EXPECT_EQ(keepOpaqueBlank(picture, {}), 0);
    EXPECT_EQ(picture.colour.pixel(2, 0), BlankColour);
}

// ---- A 2000/2003 chipset end to end ----

constexpr int ChipsetWidth = 480;
// With 480 by 256 pixels the chipset has 30 by 16 tiles. A row number fits into one byte and a
// column number does not, which shapes positionColour below.
constexpr int ChipsetHeight = 256;
constexpr Rgb ChipsetBackground{0, 120, 96};

// A chipset as such files are drawn: 16x16 tiles of round shapes and tiles of water on a background of
// palette index 0. Index 7 has the background's colour too and is used for highlights inside the art.
struct Chipset {
    // Entries 0 and 7 are equal in colour. Only the index tells background from highlight, so a
    // flattening that went by colour would punch holes into the art.
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> index; // row by row
    int at(int x, int y) const { return index[std::size_t(y * ChipsetWidth + x)]; }
};

Chipset drawChipset()
{
    Chipset chipset;
    chipset.palette = {ChipsetBackground, {34, 139, 34}, {60, 90, 200}, {120, 160, 230}, {139, 90, 43},
                       {200, 180, 90},    {20, 40, 20},  ChipsetBackground};
    chipset.index.resize(std::size_t(ChipsetWidth) * ChipsetHeight);
    for (int y = 0; y < ChipsetHeight; ++y) {
        for (int x = 0; x < ChipsetWidth; ++x) {
            // tx and ty number the tile, u and v the pixel inside it, and d is the squared
            // distance from the point (8, 8) of the tile.
            const int tx = x / 16, ty = y / 16, u = x % 16, v = y % 16;
            const int d = (u - 8) * (u - 8) + (v - 8) * (v - 8);
            int index = 0;
            // Takes one tile in five along slanted lines, such as (0, 0) and (3, 1). These tiles
            // are filled to the edge, so they must come through without a blank pixel.
            if ((tx + 2 * ty) % 5 == 0)
                index = (u + v / 4) % 6 == 0 ? 3 : 2; // water, no background
            else if (d <= 30)
                index = u == 6 && v == 6 ? 7 : 1 + (tx + ty) % 5;
            else if (d <= 42)
                index = 6; // outline
            chipset.index[std::size_t(y * ChipsetWidth + x)] = std::uint8_t(index);
        }
    }
    return chipset;
}

Bytes chipsetPng(const Chipset &chipset)
{
    PngPicture picture;
    picture.width = ChipsetWidth;
    picture.height = ChipsetHeight;
    // Colour type 3 stores palette indices, so each row below is a plain slice of the index list,
    // and PLTE holds three bytes per entry.
    picture.colourType = 3;
    Bytes palette;
    for (const Rgb &c : chipset.palette)
        palette.insert(palette.end(), {c.r, c.g, c.b});
    picture.extra = {{"PLTE", palette}};
    for (int y = 0; y < ChipsetHeight; ++y)
        picture.rows.emplace_back(chipset.index.begin() + y * ChipsetWidth, chipset.index.begin() + (y + 1) * ChipsetWidth);
    return test::buildPng(picture);
}

// Marks every chipset pixel with its own position, so that the sheet shows where each pixel came from.
Rgb positionColour(int x, int y)
{
    // Column 300 in row 20 becomes (44, 20, 0x81): 300 is 256 + 44, and the ninth bit goes into
    // bit 0 of blue. Bit 7 of blue is set in every position, which tells these pixels from filler
    // and from BlankColour.
    return {std::uint8_t(x & 0xff), std::uint8_t(y), std::uint8_t(0x80 | (x >> 8))};
}

Raster composedSheet(const Raster &strip, int set)
{
    Raster sheet = newTileSheet();
    composeSheet(sheet, sfRpgMaker2k, strip, set, Raster(128, 128));
    return sheet;
}

TEST(ChipsetEndToEnd, EveryBackgroundPixelOfEverySheetIsBlankWithIndexZeroKeyed)
{
    const Chipset chipset = drawChipset();
    Raster positions(ChipsetWidth, ChipsetHeight);
    for (int y = 0; y < ChipsetHeight; ++y)
        for (int x = 0; x < ChipsetWidth; ++x)
            positions.setPixel(x, y, positionColour(x, y));
    const Raster positionStrip = buildSetStrip(sfRpgMaker2k, positions);

    const struct {
        const char *name;
        Bytes bytes;
        const char *extension;
    } files[] = {
        {"PNG", chipsetPng(chipset), "png"},
        {"BMP", paletteBitmap(ChipsetWidth, ChipsetHeight, chipset.palette, chipset.index), "bmp"},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        for (const bool keyed : {true, false}) {
            SCOPED_TRACE(keyed ? "index 0 keyed" : "no key");
            LoadedPicture picture = test::readPictureBytes(file.bytes, file.extension);
            ASSERT_TRUE(picture.hasPalette());
            TransparencyOptions options;
            if (keyed)
                options.keys = {indexKey(0)};
            const FlattenedPicture inOnePass = flattenWithOptions(picture, options);
            const TransparencyOutcome outcome = prepareTransparency(picture, options);
            ASSERT_FALSE(outcome.refused);
            const Raster flattened = flattenOntoBlank(std::move(picture), options.alpha);
            EXPECT_TRUE(inOnePass.flattened == flattened);
            const Raster strip = buildSetStrip(sfRpgMaker2k, flattened);

            int background = 0, highlights = 0, wrong = 0;
            for (int set = 0; set < 18; ++set) {
                const Raster sheet = composedSheet(strip, set);
                const Raster from = composedSheet(positionStrip, set);
                // Cells 0-46 of columns 0-7 hold the set's variants; the rest is filler and badge.
                for (int cell = 0; cell < 47; ++cell) {
                    for (int v = 0; v < 32; ++v) {
                        for (int u = 0; u < 32; ++u) {
                            const int x = (cell % 8) * 32 + u, y = (cell / 8) * 32 + v;
                            const Rgb source = from.pixel(x, y);
                            ASSERT_TRUE(source.b & 0x80) << "sheet pixel " << x << "," << y << " of set " << set;
                            const int index = chipset.at(source.r | (source.b & 1) << 8, source.g);
                            background += index == 0;
                            highlights += index == 7;
                            const Rgb want = index == 0 && keyed ? BlankColour : chipset.palette[std::size_t(index)];
                            wrong += sheet.pixel(x, y) != want;
                        }
                    }
                }
            }
            EXPECT_GT(background, 10000);
            EXPECT_GT(highlights, 100);
            EXPECT_EQ(wrong, 0);
        }
    }
}

} // namespace
} // namespace tessaroll
