// A tall stack of block sets (Other / Image) is read a set at a time as its files are written: the
// files, names and messages are those of the picture decoded whole, and a picture found broken
// partway writes nothing.
#include "cli_support.h"

#include "convert/intake.h"
#include "support/png_builder.h"
#include "tileset/output_names.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tessaroll::clitest {
namespace {

using test::buildPng;
using test::PngPicture;

constexpr int StackWidth = 256;

// The colour of pixel (x, y): 8 x 8 blocks of colours of their own, some of them BlankColour, and a
// block far down with the top-left block's colour, so that every key and warning has pixels to take.
Rgb blockColour(int x, int y)
{
    const int bx = x / 8;
    const int by = y / 8;
    if ((bx == 5 && by % 7 == 3) || (bx == 0 && by == 0) || (bx == 3 && by == 30))
        return bx == 5 ? BlankColour : Rgb{200, 10, 30};
    return {std::uint8_t(bx * 37 + by * 11), std::uint8_t(bx * 5 + by * 29), std::uint8_t(by * 3 + 40)};
}

// A stack of `height` rows of one PNG colour type: 2 (RGB), 6 (RGBA, opacity in three levels), 3
// (256 palette entries, one of them BlankColour, a tRNS table) or 0 (16-bit grey).
std::vector<std::uint8_t> stackPng(int colourType, int height)
{
    PngPicture picture;
    picture.width = StackWidth;
    picture.height = std::uint32_t(height);
    picture.colourType = colourType;
    picture.bitDepth = colourType == 0 ? 16 : 8;
    if (colourType == 3) {
        std::vector<std::uint8_t> palette;
        std::vector<std::uint8_t> alpha;
        for (int i = 0; i < 256; ++i) {
            const Rgb colour = i == 9 ? BlankColour : Rgb{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 3)};
            palette.insert(palette.end(), {colour.r, colour.g, colour.b});
            if (i < 64)
                alpha.push_back(i % 3 == 0 ? 0 : i % 3 == 1 ? 128 : 255);
        }
        picture.extra = {{"PLTE", palette}, {"tRNS", alpha}};
    }
    for (int y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row;
        for (int x = 0; x < StackWidth; ++x) {
            const Rgb c = blockColour(x, y);
            switch (colourType) {
            case 2:
                row.insert(row.end(), {c.r, c.g, c.b});
                break;
            case 6:
                row.insert(row.end(), {c.r, c.g, c.b, std::uint8_t((x / 8 + y / 8) % 3 == 0 ? 128 : (x / 8) % 5 == 1 ? 0 : 255)});
                break;
            case 3:
                row.push_back(std::uint8_t((x / 8) * 7 + (y / 8) * 3));
                break;
            default:
                test::put16(row, unsigned(c.r) * 257 + unsigned(y % 2));
            }
        }
        picture.rows.push_back(row);
    }
    return buildPng(picture);
}

class CliStream : public CliFixture {
protected:
    fs::path stack(const std::string &name, int colourType, int height)
    {
        const std::vector<std::uint8_t> bytes = stackPng(colourType, height);
        return textFile(name, std::string(bytes.begin(), bytes.end()));
    }

    // The picture decoded whole by the library: every set's tileset under its name, and the warning of
    // its opaque BlankColour pixels.
    static std::map<std::string, std::vector<std::uint8_t>> wholeFiles(const fs::path &picture,
                                                                       const IntakeOptions &options, std::string &err)
    {
        Intake intake;
        takeInPicture(picture.string(), {.format = sfOtherImage, .options = options}, intake);
        EXPECT_TRUE(intake.accepted());
        std::map<std::string, std::vector<std::uint8_t>> files;
        for (int set = 0; set < intake.setCount; ++set)
            files[proposedFileName(intake.baseName, intake.setCount, set)] = libraryTileset(intake.strip, set);
        err.clear();
        if (intake.opaqueBlank > 0) {
            err = picture.string() + ": " + std::to_string(intake.opaqueBlank)
                  + (intake.opaqueBlank == 1 ? " opaque pixel is" : " opaque pixels are")
                  + " (0, 1, 2) and will show as transparent; --keep-blank keeps "
                  + (intake.opaqueBlank == 1 ? "it\n" : "them\n");
        }
        return files;
    }

    static std::vector<std::uint8_t> libraryTileset(const Raster &strip, int set)
    {
        return test::libraryTileset(sfOtherImage, strip, set);
    }
};

TEST_F(CliStream, AStackReadSetBySetWritesWhatItsWholeDecodeWrites)
{
    IntakeOptions topLeft;
    topLeft.transparency.keys = {topLeftKey()};
    IntakeOptions cut;
    cut.transparency.alpha = {AlphaMode::Cut, 100};
    IntakeOptions indexKeepBlank;
    indexKeepBlank.transparency.keys = {indexKey(5)};
    indexKeepBlank.transparency.keepBlank = true;
    struct Case {
        const char *name;
        int colourType;
        int height;   // rows below the last whole set are read, counted and left out
        std::vector<std::string> args;
        IntakeOptions options;
    };
    const Case cases[] = {
        {"rgb.png", 2, 192 * 6, {}, {}},
        {"rgb-top-left.png", 2, 192 * 5 + 40, {"--key", "top-left"}, topLeft},
        {"rgba-cut.png", 6, 192 * 5 + 191, {"--alpha", "cut:100"}, cut},
        {"palette.png", 3, 192 * 4 + 8, {"--key", "index:5", "--keep-blank"}, indexKeepBlank},
        {"palette-blend.png", 3, 192 * 3, {}, {}},
        {"grey16.png", 0, 192 * 2 + 1, {}, {}},
        {"one-set.png", 2, 192, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path picture = stack(c.name, c.colourType, c.height);
        const fs::path out = folder(std::string("out-") + c.name);
        std::vector<std::string> args{"convert", "--quiet", "--output-dir", out.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(picture.string());
        const Outcome outcome = run(args);
        std::string err;
        const std::map<std::string, std::vector<std::uint8_t>> expected = wholeFiles(picture, c.options, err);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, err);
        EXPECT_EQ(filesIn(out), expected);
    }
}

// A fault the reading meets partway, after sets before it went to their files, fails the picture as
// the whole decode does, with its message and status, and leaves nothing of it; the pictures beside
// it are written.
TEST_F(CliStream, AStackBrokenPartwayWritesNothingOfIt)
{
    const std::vector<std::uint8_t> sound = stackPng(2, 192 * 40);
    std::vector<std::uint8_t> flipped = sound;
    flipped[flipped.size() * 2 / 3] ^= 0x5a;
    struct Case {
        const char *name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"cut-off.png", std::vector<std::uint8_t>(sound.begin(), sound.begin() + std::ptrdiff_t(sound.size() / 2))},
        {"flipped.png", flipped},
        {"no-end.png", std::vector<std::uint8_t>(sound.begin(), sound.end() - 12)},
    };
    const fs::path first = picture("first.png", StackWidth, 192 * 2, 1);
    const fs::path last = picture("last.png", StackWidth, 192 * 3, 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path broken = textFile(c.name, std::string(c.bytes.begin(), c.bytes.end()));
        // One set of it is decoded whole, as before any file.
        const Outcome whole = run({"convert", "--set", "1", "--output-dir", folder("whole").string(), broken.string()});
        EXPECT_NE(whole.status, 0);
        EXPECT_NE(whole.err.find(": not a valid PNG picture: "), std::string::npos) << whole.err;

        const fs::path out = folder(std::string("out-") + c.name);
        const Outcome streamed = run({"convert", "--quiet", "--output-dir", out.string(), first.string(),
                                      broken.string(), last.string()});
        EXPECT_EQ(streamed.status, whole.status);
        EXPECT_EQ(streamed.err, whole.err);
        std::string ignored;
        std::map<std::string, std::vector<std::uint8_t>> expected = wholeFiles(first, {}, ignored);
        expected.merge(wholeFiles(last, {}, ignored));
        EXPECT_EQ(filesIn(out), expected);
    }
}

// A stack whose files the run refuses is still read to its end: a fault in it is all that is told, as
// when it was decoded before its files were looked at, and otherwise its warning comes before the
// refusal, as for a bitmap of the same pixels, which is decoded whole.
TEST_F(CliStream, AStackWhoseFilesAreRefusedIsToldOfAsWhenDecodedWhole)
{
    Raster pixels(StackWidth, 192 * 12 + 20);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < StackWidth; ++x)
            pixels.setPixel(x, y, blockColour(x, y));
    for (const char *name : {"png", "bmp", "broken"})
        folder(name);
    const fs::path png = picture("png/stack.png", pixels);
    const fs::path bmp = picture("bmp/stack.bmp", pixels);
    const std::vector<std::uint8_t> sound = stackPng(2, 192 * 12);
    const fs::path broken = textFile("broken/stack.png", std::string(sound.begin(), sound.begin() + std::ptrdiff_t(sound.size() / 2)));
    const auto refusedRun = [&](const fs::path &input, const std::string &name) {
        const fs::path out = folder("out-" + name);
        writeText(out / "autotiles_stack-f1.tst", "taken");
        return run({"convert", "--output-dir", out.string(), input.string()});
    };
    const auto replaced = [](std::string text, const std::string &from, const std::string &to) {
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
        return text;
    };

    const Outcome whole = refusedRun(bmp, "bmp");
    const Outcome streamed = refusedRun(png, "png");
    EXPECT_NE(streamed.status, 0);
    EXPECT_EQ(streamed.status, whole.status);
    EXPECT_NE(streamed.err.find(" opaque pixels are (0, 1, 2)"), std::string::npos) << streamed.err;
    EXPECT_EQ(streamed.err, replaced(replaced(whole.err, bmp.string(), png.string()), "out-bmp", "out-png"));

    const Outcome decodedFirst = run({"convert", "--set", "1", "--output-dir", folder("out-set").string(), broken.string()});
    const Outcome brokenRefused = refusedRun(broken, "broken");
    EXPECT_NE(decodedFirst.err.find(": not a valid PNG picture: "), std::string::npos) << decodedFirst.err;
    EXPECT_EQ(brokenRefused.status, decodedFirst.status);
    EXPECT_EQ(brokenRefused.err, decodedFirst.err);
    EXPECT_EQ(entries(path("out-broken")), std::vector<std::string>{"autotiles_stack-f1.tst"});
    EXPECT_EQ(readText(path("out-broken") / "autotiles_stack-f1.tst"), "taken");
}

} // namespace
} // namespace tessaroll::clitest
