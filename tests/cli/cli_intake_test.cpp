// The options that decide how a picture is taken in (transparency keys, the alpha rule, keep-blank,
// the MV/MZ reduction) and the VX and MV layouts, through the built program, against the library.
#include "cli_support.h"

#include "platform/pictures/picture_loader.h"
#include "support/files.h"
#include "support/picture_files.h"
#include "support/pictures.h"
#include "support/png_builder.h"
#include "tileset/output_names.h"
#include "tileset/set_preview.h"
#include "tileset/tile_sheet.h"

#include <gtest/gtest.h>

#include <QImage>

#include <optional>
#include <string>
#include <vector>

namespace tessaroll::clitest {
namespace {

using test::buildPng;
using test::PngPicture;
using test::writeFile;

constexpr Rgb Magenta{255, 0, 255};
// Has to be kept equal to art(0, 0) by hand: x and y of 0 give red 0, green 0 and blue 0x80 | 0.
// If art changes and this does not, the opaque block painted in this colour no longer matches what
// --key top-left takes, and the probe at (50, 82) fails.
constexpr Rgb TopLeftColour{0, 0, 0x80};   // art(0, 0)
constexpr Rgb Red{200, 10, 10};            // palette indices 0 and 4

// Opacity by 8x8 block, with both sides of the thresholds the rows below use.
constexpr std::uint8_t BlockAlpha[] = {255, 0, 128, 127, 100, 99, 255, 200, 1};

// Numbers the 8x8 blocks row by row; 12 is the number of blocks across a 96-pixel picture, so the
// formula holds for that width only. Pixel (20, 76) lies in block (2, 9), number 2 + 9 * 12 = 110.
int blockOf(int x, int y) { return x / 8 + (y / 8) * 12; }

// A colour of its own for each position of a 96 x 128 picture, never BlankColour, magenta or white.
Rgb art(int x, int y)
{
    // Twice a coordinate is even and at most 254, so no channel wraps and red never reaches 255;
    // blue stays between 128 and 191. That keeps every position distinct and clear of the colours
    // the keys and the blank check look for. For example art(20, 76) is (40, 152, 160).
    return {std::uint8_t(2 * x), std::uint8_t(2 * y), std::uint8_t(0x80 | ((x + y) % 64))};
}

// An RGBA autotile whose opacity changes by block, with an opaque magenta block and an opaque block of
// the top-left pixel's colour, both in the plain tile.
std::vector<std::uint8_t> rgbaAutotile()
{
    PngPicture png;
    png.width = 96;
    png.height = 128;
    // Colour type 6 is RGBA in PNG, so each row below holds four bytes a pixel: 96 * 4 = 384.
    png.colourType = 6;
    for (int y = 0; y < 128; ++y) {
        std::vector<std::uint8_t> row;
        for (int x = 0; x < 96; ++x) {
            Rgb colour = art(x, y);
            // Nine opacities repeat over twelve blocks a row, so each row of blocks starts the
            // cycle three steps further on. Block 110 gets 110 % 9 = 2, opacity 128, and its right
            // neighbour 127: the two sides of --alpha cut. Changing BlockAlpha's length or order
            // moves the blocks that the probes in rows() name.
            std::uint8_t alpha = BlockAlpha[blockOf(x, y) % 9];
            // Block (5, 9) would otherwise have opacity 99 (113 % 9 = 5). Making it opaque means
            // that a blank pixel there can only come from the magenta key, not from its opacity.
            if (x >= 40 && x < 48 && y >= 72 && y < 80) {
                colour = Magenta;
                alpha = 255;
            } else if (x >= 48 && x < 56 && y >= 80 && y < 88) {
                colour = TopLeftColour;
                alpha = 255;
            }
            row.insert(row.end(), {colour.r, colour.g, colour.b, alpha});
        }
        png.rows.push_back(row);
    }
    return buildPng(png);
}

// Palette index by block: 0 to 5, where index 4 has the colour of index 0 and index 3 is magenta.
constexpr Rgb PaletteColours[] = {Red, {10, 200, 10}, {10, 10, 200}, Magenta, Red, {50, 60, 70}};

// Twelve blocks a row is a multiple of six, so the index depends on the column alone and the
// picture is made of vertical stripes 8 pixels wide: x = 4 gives index 0, x = 28 index 3 and x =
// 36 index 4, at every y.
int paletteIndex(int x, int y) { return blockOf(x, y) % 6; }

// The same picture that paletteBitmap() makes, as a PNG: both take colours from PaletteColours and
// pixels from paletteIndex, so an index key can be tried on two file formats with the same probes.
std::vector<std::uint8_t> paletteAutotile()
{
    PngPicture png;
    png.width = 96;
    png.height = 128;
    // Colour type 3 stores palette indices, one byte a pixel here, and PNG requires a PLTE chunk
    // with it: three bytes a colour, 6 * 3 = 18 in all. Indices 0 and 4 stay separate entries
    // though their colour is the same, which is what tells an index key from a colour key.
    png.colourType = 3;
    std::vector<std::uint8_t> plte;
    for (const Rgb &colour : PaletteColours)
        plte.insert(plte.end(), {colour.r, colour.g, colour.b});
    png.extra.push_back({"PLTE", plte});
    for (int y = 0; y < 128; ++y) {
        std::vector<std::uint8_t> row;
        for (int x = 0; x < 96; ++x)
            row.push_back(std::uint8_t(paletteIndex(x, y)));
        png.rows.push_back(row);
    }
    return buildPng(png);
}

QImage paletteBitmap()
{
    QImage image(96, 128, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const Rgb &colour : PaletteColours)
        table.push_back(qRgb(colour.r, colour.g, colour.b));
    // The table has to be set before the pixels: in an indexed image setPixel takes an index into
    // the colour table, not a colour, and an index the table does not have is not stored.
    image.setColorTable(table);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 96; ++x)
            image.setPixel(x, y, uint(paletteIndex(x, y)));
    return image;
}

// An opaque RGB autotile with `count` pixels of exactly BlankColour in row 100.
Raster withOpaqueBlanks(int count)
{
    Raster raster = test::uniquePicture(96, 128, 5);
    // The pixels are five apart from x = 10, so twelve of them end at x = 65. A count above 18
    // would run past the right edge of the 96-pixel row (10 + 5 * 18 = 100). The first one, (10,
    // 100), is the pixel the blank12.png rows probe.
    for (int i = 0; i < count; ++i)
        raster.setPixel(10 + 5 * i, 100, BlankColour);
    return raster;
}

// Builds the options directly from library values, so the expected result does not pass through
// the command line's parser, and a parsing mistake cannot appear on both sides of a comparison.
IntakeOptions intake(AlphaRule alpha, std::vector<TransparencyKey> keys = {}, bool keepBlank = false)
{
    IntakeOptions options;
    options.transparency = {alpha, std::move(keys), keepBlank};
    return options;
}

// The default rule: the rows expect the same result from no --alpha at all and from --alpha blend.
constexpr AlphaRule Blend{};
// What a bare --alpha cut has to mean. The threshold itself is kept: opacity 128 stays and 127
// goes.
constexpr AlphaRule Cut128{AlphaMode::Cut, 128};

// A pixel of the preview (the set as it is) that shows the option at work.
struct Probe {
    // Coordinates in the preview, which for these single 96 x 128 autotiles are also those of the
    // source picture, so a probe can be worked out from art() or paletteIndex().
    int x, y;
    Rgb colour;
};

// One command line's options with what must come of them, run by both the convert and the preview
// test. A preview differs in one point: it prints no warning, so message counts there only when
// status is not 0. For a refused picture, expected, differs and probe are not looked at.
struct Row {
    const char *picture;
    std::vector<std::string> args;
    IntakeOptions expected;       // what the arguments must mean, built without the parser
    int status;
    std::string message;          // standard error after "<file>: ", empty for nothing
    // Guards the fixture rather than the program: if an option changed nothing in the chosen
    // picture, the test would pass even with the option ignored. It is false where the result has
    // to equal the default, as when a key turns blank pixels into the BlankColour they already
    // had.
    bool differs;                 // the result differs from the picture's default conversion
    std::optional<Probe> probe;
};

// The whole warning, singular and plural, is compared word for word. It comes with status 0: the
// picture is still converted.
const std::string Warning12 = "12 opaque pixels are (0, 1, 2) and will show as transparent; --keep-blank keeps them";
const std::string Warning1 = "1 opaque pixel is (0, 1, 2) and will show as transparent; --keep-blank keeps it";

const std::vector<Row> &rows()
{
    // Several command lines appear twice, with a probe on each side of a threshold or on two
    // blocks of one colour, since a row holds one probe. Each test therefore numbers its outputs
    // instead of naming them after the picture.
    static const std::vector<Row> table = {
        {"rgba.png", {}, intake(Blend), 0, "", false, std::nullopt},
        {"rgba.png", {"--alpha", "blend"}, intake(Blend), 0, "", false, std::nullopt},
        // Blocks (2, 9) and (3, 9) have opacity 128 and 127; blocks (1, 10) and (2, 10) 100 and 99.
        {"rgba.png", {"--alpha", "cut"}, intake(Cut128), 0, "", true, Probe{20, 76, art(20, 76)}},
        {"rgba.png", {"--alpha", "cut"}, intake(Cut128), 0, "", true, Probe{28, 76, BlankColour}},
        {"rgba.png", {"--alpha", "cut:100"}, intake({AlphaMode::Cut, 100}), 0, "", true, Probe{12, 84, art(12, 84)}},
        {"rgba.png", {"--alpha", "cut:100"}, intake({AlphaMode::Cut, 100}), 0, "", true, Probe{20, 84, BlankColour}},
        {"rgba.png", {"--key", "FF00FF"}, intake(Blend, {colourKey(Magenta)}), 0, "", true, Probe{44, 76, BlankColour}},
        {"rgba.png", {"--key", "top-left", "--alpha", "cut:200"}, intake({AlphaMode::Cut, 200}, {topLeftKey()}), 0, "", true,
         Probe{50, 82, BlankColour}},
        {"rgba.png", {"--key", "ff00ff", "--key", "top-left"}, intake(Blend, {colourKey(Magenta), topLeftKey()}), 0, "",
         true, Probe{50, 82, BlankColour}},
        // Index 0 goes (block (0, 3)); index 4, of the same colour, stays (block (4, 3)); magenta is index 3.
        {"palette.png", {"--key", "index:0"}, intake(Blend, {indexKey(0)}), 0, "", true, Probe{4, 28, BlankColour}},
        {"palette.png", {"--key", "index:0"}, intake(Blend, {indexKey(0)}), 0, "", true, Probe{36, 28, Red}},
        {"palette.png", {"--key", "index:0", "--key", "FF00FF"}, intake(Blend, {indexKey(0), colourKey(Magenta)}), 0,
         "", true, Probe{28, 28, BlankColour}},
        {"chips.bmp", {"--key", "index:0"}, intake(Blend, {indexKey(0)}), 0, "", true, Probe{4, 28, BlankColour}},
        {"rgb.png", {"--key", "index:5"}, intake(Blend, {indexKey(5)}), 1, "--key index:5 needs a picture with a palette",
         false, std::nullopt},
        {"rgba.png", {"--key", "FF00FF", "--key", "index:0"}, intake(Blend, {colourKey(Magenta), indexKey(0)}), 1,
         "--key index:0 needs a picture with a palette", false, std::nullopt},
        {"blank12.png", {}, intake(Blend), 0, Warning12, false, Probe{10, 100, BlankColour}},
        {"blank12.png", {"--alpha", "cut:50"}, intake({AlphaMode::Cut, 50}), 0, Warning12, false, std::nullopt},
        {"blank12.png", {"--keep-blank"}, intake(Blend, {}, true), 0, "", true, Probe{10, 100, KeptBlankColour}},
        // A key takes the blank pixels before keep-blank looks at them.
        {"blank12.png", {"--key", "000102", "--keep-blank"}, intake(Blend, {colourKey(BlankColour)}, true), 0, "",
         false, Probe{10, 100, BlankColour}},
        {"blank1.png", {}, intake(Blend), 0, Warning1, false, std::nullopt},
    };
    return table;
}

class CliIntake : public CliFixture {
protected:
    void SetUp() override
    {
        // Runs first because path() and picture() below come from the base fixture and need what
        // it sets up.
        CliFixture::SetUp();
        writeFile(path("rgba.png").string(), rgbaAutotile());
        writeFile(path("palette.png").string(), paletteAutotile());
        ASSERT_TRUE(paletteBitmap().save(QString::fromStdString(path("chips.bmp").string()), "BMP"));
        // Checks that the bitmap really reads back with its palette. Were it saved as true colour,
        // --key index:0 would be refused and the chips.bmp row would fail for a reason that has
        // nothing to do with the option. A failed ASSERT here also keeps the test body from
        // running.
        ASSERT_TRUE(test::readPicture(path("chips.bmp").string()).hasPalette());
        picture("rgb.png", 96, 128);
        picture("blank12.png", withOpaqueBlanks(12));
        picture("blank1.png", withOpaqueBlanks(1));
    }

    // Rebuilds the options and picture as text, so that a failure inside the loop shows which row
    // it belongs to.
    static std::string trace(const Row &row)
    {
        std::string text = row.picture;
        for (const std::string &arg : row.args)
            text += " " + arg;
        return text;
    }
};

TEST_F(CliIntake, ConvertTakesTheTransparencyOptions)
{
    int serial = 0;
    for (const Row &row : rows()) {
        SCOPED_TRACE(trace(row));
        const fs::path input = path(row.picture);
        // A folder for each row: the same picture is converted many times under the same output
        // name, and without --force a file already there is refused.
        const fs::path out = folder("out" + std::to_string(serial++));
        std::vector<std::string> args{"convert", "--output-dir", out.string()};
        // The options stand before the picture here and after it in the preview test, so both
        // orders are parsed.
        args.insert(args.end(), row.args.begin(), row.args.end());
        args.push_back(input.string());
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_EQ(outcome.err, row.message.empty() ? "" : input.string() + ": " + row.message + "\n");
        // A refused picture leaves nothing on standard output and nothing in the folder, and there
        // is no file to compare, so the row ends here.
        if (row.status != 0) {
            EXPECT_EQ(outcome.out, "");
            EXPECT_TRUE(fs::is_empty(out));
            continue;
        }
        // The name is spelled out rather than taken from proposedFileName, which pins it down:
        // chips.bmp gives autotiles_chips.tst, with no set number since the picture holds one set.
        const fs::path written = out / ("autotiles_" + input.stem().string() + ".tst");
        EXPECT_EQ(outcome.out, written.string() + "\n");
        const std::vector<std::uint8_t> expected = libraryTileset(input, sfRpgMakerXP, 0, row.expected);
        // EXPECT_TRUE with == keeps the tileset's bytes out of the failure message; the trace
        // already says which row failed.
        EXPECT_TRUE(fileBytes(written) == expected);
        EXPECT_EQ(expected != libraryTileset(input, sfRpgMakerXP, 0), row.differs) << "the fixture shows the option";
    }
}

TEST_F(CliIntake, PreviewTakesTheSameOptions)
{
    int serial = 0;
    for (const Row &row : rows()) {
        SCOPED_TRACE(trace(row));
        const fs::path input = path(row.picture);
        const fs::path output = path("preview" + std::to_string(serial++) + ".png");
        std::vector<std::string> args{"preview", input.string(), "-o", output.string()};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, row.status);
        if (row.status != 0) {
            EXPECT_EQ(outcome.err, input.string() + ": " + row.message + "\n");
            EXPECT_FALSE(fs::exists(output));
            continue;
        }
        EXPECT_EQ(outcome.err, "");   // the warning is convert's
        const LoadedPicture preview = test::readPicture(output.string());
        // The whole picture is compared with the library's preview of the same options. The probe
        // after it checks one pixel against a value worked out by hand, which would catch a
        // mistake the program and the library share.
        EXPECT_EQ(preview.colour, composePreview(sfRpgMakerXP, libraryStrip(input, sfRpgMakerXP, row.expected), 0));
        if (row.probe) {
            EXPECT_EQ(preview.colour.pixel(row.probe->x, row.probe->y), row.probe->colour)
                << "at (" << row.probe->x << ", " << row.probe->y << ")";
        }
    }
}

TEST_F(CliIntake, OptionValuesThatMeanNothingAreUsageErrors)
{
    // Each value is close to one that works: 0 and 256 lie just outside what an 8-bit threshold
    // can use, 12345 is a digit short, GG0000 has the right length but is not hexadecimal, and
    // index:256 is one past the last index of an 8-bit palette.
    const std::vector<std::vector<std::string>> cases = {
        {"--alpha", "cut:0"}, {"--alpha", "cut:256"}, {"--alpha", "fuzzy"}, {"--key", "12345"},
        {"--key", "GG0000"}, {"--key", "index:256"}, {"--key", "top-right"}, {"--scale", "blurry"},
    };
    for (const char *command : {"convert", "preview"}) {
        for (const std::vector<std::string> &option : cases) {
            SCOPED_TRACE(std::string(command) + " " + option[0] + " " + option[1]);
            // The picture itself is good and preview is given its -o, so the option's value is the
            // only thing left to refuse. Status 64 marks a command line in error, where a picture
            // that cannot be taken gives 1.
            std::vector<std::string> args{command, path("rgba.png").string(), option[0], option[1]};
            if (std::string(command) == "preview")
                args.insert(args.end(), {"-o", path("p.png").string()});
            const Outcome outcome = run(args);
            EXPECT_EQ(outcome.status, 64);
            EXPECT_EQ(outcome.err.rfind("tessaroll-cli: " + option[0] + ": ", 0), 0u) << outcome.err;
            EXPECT_EQ(outcome.out, "");
        }
    }
    // Only the six pictures from SetUp remain in the root folder: neither p.png nor a tileset was
    // written by any of the sixteen runs.
    EXPECT_EQ(entries(root()), (std::vector<std::string>{"blank1.png", "blank12.png", "chips.bmp", "palette.png",
                                                         "rgb.png", "rgba.png"}));
}

// VX and MV A2 sheets and single autotiles: found by auto or named, every set as the library converts it.
TEST_F(CliIntake, VxAndMvSheetsConvertAsTheLibraryDoes)
{
    struct Case {
        const char *name;
        int width, height;
        SourceFormat format;
        const char *formatName;
        int setCount;
    };
    // The counts follow from the size of one autotile, 64 x 96 in VX and 96 x 144 in MV: 512 / 64
    // * 384 / 96 = 8 * 4 = 32 sets, and likewise 768 / 96 * 576 / 144 = 32.
    const Case cases[] = {
        {"vxsheet.png", 512, 384, sfRpgMakerVX, "vx", 32},
        {"vxpair.png", 128, 96, sfRpgMakerVX, "vx", 2},
        {"mvsheet.png", 768, 576, sfRpgMakerMV, "mv", 32},
        {"mvone.png", 96, 144, sfRpgMakerMV, "mv", 1},
    };
    for (const Case &c : cases) {
        const fs::path input = picture(c.name, c.width, c.height, 3);
        for (const char *format : {"auto", c.formatName}) {
            SCOPED_TRACE(std::string(c.name) + " --format " + format);
            // The format is part of the folder's name because the auto run and the named run write
            // the same file names from one picture.
            const fs::path out = folder(std::string("out-") + format + "-" + c.name);
            const Outcome outcome = run({"convert", "--format", format, "--output-dir", out.string(), input.string()});
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            const std::string base = input.stem().string();
            std::vector<std::string> expectedOut;
            for (int set = 0; set < c.setCount; ++set) {
                const fs::path written = out / proposedFileName(base, c.setCount, set);
                expectedOut.push_back(written.string());
                EXPECT_TRUE(fileBytes(written) == libraryTileset(input, c.format, set)) << written;
            }
            // Standard output must list the files in set order, one a line, and nothing else.
            EXPECT_EQ(lines(outcome.out), expectedOut);
        }
    }
}

// A1, A3 and A4 sheets by their size and name, or as --sheet says: as many sets as the sheet holds,
// each as the library converts it.
TEST_F(CliIntake, EveryKindOfSheetConvertsAsTheLibraryDoes)
{
    struct Case {
        const char *name;
        int width, height;
        const char *sheet;   // --sheet, or none
        SourceFormat format;
        int setCount;
    };
    // 512 x 384 is the size of both an A1 and an A2 sheet, so something else has to decide. The
    // name does for World_A1.png, and --sheet does for ground.png, whose name says nothing.
    // --sheet also wins over the name: Water_A1.png taken as a2 gives 32 sets, not 44. The ending
    // may be in lower case, and an A3 or A4 sheet is known by its size alone.
    const Case cases[] = {
        {"World_A1.png", 512, 384, nullptr, sfRpgMakerVX, 44},
        {"ground.png", 512, 384, "a1", sfRpgMakerVX, 44},
        {"Water_A1.png", 512, 384, "a2", sfRpgMakerVX, 32},
        {"roofs.png", 512, 256, nullptr, sfRpgMakerVX, 32},
        {"walls.png", 512, 480, "a4", sfRpgMakerVX, 48},
        {"Outside_a1.png", 768, 576, nullptr, sfRpgMakerMV, 44},
        {"inside.png", 768, 384, "a3", sfRpgMakerMV, 32},
        {"inside4.png", 768, 720, nullptr, sfRpgMakerMV, 48},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path input = picture(c.name, c.width, c.height, 5);
        const fs::path out = folder(std::string("out-") + c.name);
        std::vector<std::string> args{"convert", "--output-dir", out.string(), input.string()};
        if (c.sheet)
            args.insert(args.end(), {"--sheet", c.sheet});
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(lines(outcome.out).size(), std::size_t(c.setCount));
        EXPECT_EQ(entries(out).size(), std::size_t(c.setCount));
        // The sheet is left unset when the command had no --sheet, so the library has to find the
        // kind from the file as well. It gets the path, not just a size, since the name can
        // matter.
        IntakeRequest request{.format = c.format};
        if (c.sheet)
            request.sheet = sheetNamed(c.sheet);
        const Raster strip = libraryStrip(input.string(), request);
        // Each set is 96 pixels wide in the strip, so the width confirms the expected count from
        // the library's side too: 44 sets make 4224 pixels. It must hold before the loop asks for
        // set setCount - 1.
        ASSERT_EQ(strip.width(), 96 * c.setCount);
        // A sample instead of every set: both ends and two neighbours. The strip is made once and
        // reused, so the picture is not read again for each set. The message counts from one, as
        // --set does.
        for (const int set : {0, 7, 8, c.setCount - 1}) {
            EXPECT_TRUE(fileBytes(out / proposedFileName(input.stem().string(), c.setCount, set))
                        == libraryTileset(c.format, strip, set))
                << "set " << set + 1;
        }
    }
}

// --sheet refuses a picture that has not that kind's size, in the layout's size test's place: with
// the kind's sizes and the picture's, before any reduction. Nothing is written.
TEST_F(CliIntake, ASheetKindOfAnotherSizeIsRefused)
{
    // The status decides how why is used. With 1 it is the full message after the file's name, or
    // only its beginning when it ends in a colon. With 64 it is empty, because the command line is
    // refused before the picture matters.
    struct Case {
        std::string command;
        const char *name;
        int width, height;
        const char *sheet;
        int status;
        std::string why;   // after "<file>: "
    };
    const std::string a1 = "an A1 sheet is 512 x 384 (VX/Ace) or 768 x 576 (MV/MZ)";
    // Most of these sizes fit some layout, such as 128 x 96, which converts as a pair of VX
    // autotiles when no sheet is named; asking for a kind is what makes them wrong. A size that
    // fits no layout, 100 x 100, gets the layouts' own message instead. Kinds are matched exactly:
    // a5, A1 and an empty value are usage errors.
    const Case cases[] = {
        {"convert", "World_A1.png", 512, 384, "a3", 1,
         "an A3 sheet is 512 x 256 (VX/Ace) or 768 x 384 (MV/MZ); this picture is 512 x 384"},
        {"convert", "roofs.png", 768, 384, "a1", 1, a1 + "; this picture is 768 x 384"},
        {"convert", "walls.png", 768, 720, "a2", 1,
         "an A2 sheet is 512 x 384 (VX/Ace) or 768 x 576 (MV/MZ); this picture is 768 x 720"},
        {"convert", "pair.png", 128, 96, "a2", 1,
         "an A2 sheet is 512 x 384 (VX/Ace) or 768 x 576 (MV/MZ); this picture is 128 x 96"},
        {"preview", "water.png", 192, 128, "a4", 1,
         "an A4 sheet is 512 x 480 (VX/Ace) or 768 x 720 (MV/MZ); this picture is 192 x 128"},
        {"convert", "chips.png", 480, 256, "a1", 1, a1 + "; this picture is 480 x 256"},
        {"convert", "odd.png", 100, 100, "a1", 1,
         "a 100x100 picture fits no source layout:"},
        {"convert", "ground.png", 512, 384, "a5", 64, {}},
        {"preview", "ground.png", 512, 384, "A1", 64, {}},
        {"convert", "ground.png", 512, 384, "", 64, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command + " --sheet " + c.sheet + " " + c.name);
        const fs::path out = folder(std::string("out-") + c.sheet + "-" + c.name);
        const fs::path input = picture(c.name, c.width, c.height);
        std::vector<std::string> args{c.command, "--sheet", c.sheet, input.string()};
        // Both commands are pointed into the same empty folder, so one check at the end shows that
        // neither a preview nor a tileset was written.
        if (c.command == "preview")
            args.insert(args.end(), {"-o", (out / "preview.png").string()});
        else
            args.insert(args.end(), {"--output-dir", out.string()});
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        if (c.status == 1 && c.why.ends_with(':')) {
            // The layouts' own refusal: it goes on to name every layout's sizes.
            EXPECT_EQ(outcome.err.rfind(input.string() + ": " + c.why, 0), 0u) << outcome.err;
            EXPECT_EQ(lines(outcome.err).size(), 1u);
        } else if (c.status == 1) {
            EXPECT_EQ(outcome.err, input.string() + ": " + c.why + "\n");
        } else {
            EXPECT_EQ(outcome.err.rfind("tessaroll-cli: ", 0), 0u) << outcome.err;
        }
        EXPECT_EQ(outcome.out, "");
        EXPECT_TRUE(fs::is_empty(out));
    }
}

TEST_F(CliIntake, ScaleChangesOnlyMvPictures)
{
    const fs::path mv = picture("mv.png", 768, 576, 4);
    const fs::path xp = picture("xp.png", 384, 128, 4);
    // Only the scale is changed from the defaults. The rows for smooth, and for the XP picture,
    // expect plain default options, so smooth has to be what happens without --scale.
    IntakeOptions sharp;
    sharp.scale = MvScale::Sharp;
    struct Case {
        fs::path input;
        SourceFormat format;
        int setCount;
        const char *scale;
        IntakeOptions expected;
    };
    // The XP row gives --scale sharp and expects the default result with status 0: the option is
    // accepted and has no effect on a picture that needs no reduction.
    const Case cases[] = {
        {mv, sfRpgMakerMV, 32, "sharp", sharp},
        {mv, sfRpgMakerMV, 32, "smooth", {}},
        {xp, sfRpgMakerXP, 4, "sharp", {}},   // as without --scale
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.filename().string() + " --scale " + c.scale);
        const fs::path out = folder(std::string("out-") + c.scale + "-" + c.input.stem().string());
        const Outcome outcome = run({"convert", "--scale", c.scale, "--output-dir", out.string(), c.input.string()});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(lines(outcome.out).size(), std::size_t(c.setCount));
        // First, middle and last set: 0, 16 and 31 of the MV sheet, 0, 2 and 3 of the XP one. Set
        // 16 is also the one used below to show that sharp and smooth differ, so that comparison
        // covers a set checked here.
        for (const int set : {0, c.setCount / 2, c.setCount - 1}) {
            EXPECT_TRUE(fileBytes(out / proposedFileName(c.input.stem().string(), c.setCount, set))
                        == libraryTileset(c.input, c.format, set, c.expected))
                << "set " << set + 1;
        }
    }
    // The fixture tells the two reductions apart.
    EXPECT_TRUE(libraryTileset(mv, sfRpgMakerMV, 16, sharp) != libraryTileset(mv, sfRpgMakerMV, 16));

    const fs::path preview = path("sharp.png");
    // --set counts from one and the library from zero, so --set 9 must show the set that
    // composePreview calls 8.
    const Outcome outcome = run({"preview", mv.string(), "--scale", "sharp", "--set", "9", "-o", preview.string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(test::readPicture(preview.string()).colour, composePreview(sfRpgMakerMV, libraryStrip(mv, sfRpgMakerMV, sharp), 8));
}

} // namespace
} // namespace tessaroll::clitest
