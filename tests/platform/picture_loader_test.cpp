/*
 * Checks the picture loader by comparing what it decodes with independent readings of the same
 * files: Qt's PNG decoder, the bitmap suite's reference renderings, and indices and colours picked
 * straight from the bytes. Small pictures built in memory cover damage, limits and single codes
 * that the suites do not single out. The comparing helpers return a text that is empty on a match
 * and otherwise names the first difference, while messageOf turns a thrown PlatformError into a
 * text to compare. One test requires that no QGuiApplication exists, so these tests need a main
 * that creates none.
 */
#include "support/bmp_builder.h"
#include "support/files.h"
#include "support/picture_files.h"
#include "support/png_builder.h"

#include "platform/pictures/picture_loader.h"
#include "platform/platform_error.h"

#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRgba64>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <functional>

namespace tessaroll {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using test::buildPng;
using test::PngPicture;
using test::fileBytes;
using test::writeFile;

// The build has to define TESSAROLL_TEST_DATA. The two folders below are made from this string, so
// it must stay above them: within a file, globals are initialised in the order of their
// definition.
const std::string DataDir = TESSAROLL_TEST_DATA;
const std::string PngSuiteDir = DataDir + "/pngsuite/";
const std::string BmpSuiteDir = DataDir + "/bmpsuite/";

// Runs a load for its error text alone and drops the picture. Only PlatformError is caught: an
// exception of another type, such as a failed allocation, passes through and does not count as a
// proper refusal.
std::string messageOf(const std::function<void()> &load)
{
    try {
        load();
    } catch (const PlatformError &error) {
        return error.what();
    }
    // Used as an expected value too: TheHeadersSizeIsKnownBeforeDecoding gives this text for the
    // one picture that must decode.
    return "(no error)";
}

// A 2 x 2 opaque RGB picture with four different colours.
std::vector<std::uint8_t> smallPng()
{
    PngPicture picture;
    picture.width = 2;
    picture.height = 2;
    // Each row is two pixels of three samples, so the pixel at (1, 1) is 100, 110, 120, which the
    // extension test looks up.
    picture.rows = {{10, 20, 30, 40, 50, 60}, {70, 80, 90, 100, 110, 120}};
    return buildPng(picture);
}

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    std::string path(const std::string &name) const { return folder.filePath(QString::fromStdString(name)).toStdString(); }
    // Returns the full path so that a call can stand inside a read. A name such as "my.dir/file"
    // needs its folder to exist already.
    std::string write(const std::string &name, const std::vector<std::uint8_t> &bytes) const
    {
        const std::string where = path(name);
        writeFile(where, bytes);
        return where;
    }
    QTemporaryDir folder;
};

TEST_F(PictureFiles, ChoosesTheReaderByExtensionWhateverItsCase)
{
    // The same bytes are stored under every name, so nothing but the extension can make a
    // difference. ".png" counts as a PNG although it has nothing before the dot, where
    // std::filesystem would see a name without an extension.
    const std::vector<std::uint8_t> png = smallPng();
    const std::vector<std::uint8_t> bmp = fileBytes(BmpSuiteDir + "g/rgb24.bmp");
    for (const char *name : {"a.png", "b.PNG", "c.Png", ".png", "many.dots.pNg"}) {
        const LoadedPicture picture = test::readPicture(write(name, png));
        EXPECT_EQ(picture.width(), 2) << name;
        EXPECT_EQ(picture.colour.pixel(1, 1), (Rgb{100, 110, 120})) << name;
    }
    for (const char *name : {"a.bmp", "b.BMP", "c.Bmp", "d.dib", "e.DIB"}) {
        const LoadedPicture picture = test::readPicture(write(name, bmp));
        EXPECT_EQ(picture.width(), 127) << name;
        EXPECT_FALSE(picture.hasTransparency()) << name;
    }
}

TEST_F(PictureFiles, ReportsEachKindOfFailureWithItsMessage)
{
    const std::vector<std::uint8_t> png = smallPng();
    // The dot in this folder's name must not be taken for the extension of "my.dir/file". The
    // folder called folder.png has a known extension, so it gets as far as being opened and fails
    // there.
    std::filesystem::create_directory(path("my.dir"));
    std::filesystem::create_directory(path("folder.png"));
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2));
    // Qt's reader would accept rows that end early and leave the rest of the picture undefined.
    const std::vector<std::uint8_t> wholeBitmap = fileBytes(BmpSuiteDir + "g/rgb24.bmp");
    // The picture is 127 pixels wide, so a row takes 127 * 3 = 381 bytes, padded to 384. The 100
    // bytes cut off are less than one row, so only a check of the exact size notices them.
    const std::vector<std::uint8_t> shortBitmap(wholeBitmap.begin(), wholeBitmap.end() - 100);
    // Two rows of four: an OS/2 2.x header, and an offset into the palette, which Qt reads first.
    test::PaletteBmp halfRows;
    halfRows.infoSize = 64;
    halfRows.width = 4;
    halfRows.height = 4;
    halfRows.data = std::vector<std::uint8_t>(8, 9);
    const std::vector<std::uint8_t> shortOs2 = test::buildPaletteBmp(halfRows);
    // Only the header's size and the offset of the pixels change; the missing half of the rows
    // stays. Offset 54 is 14 + 40, the first byte after the headers, where the palette begins.
    halfRows.infoSize = 40;
    halfRows.pixelOffset = 54;
    const std::vector<std::uint8_t> offsetInPalette = test::buildPaletteBmp(halfRows);

    // Most messages are compared whole. prefixOnly is for PNG faults, whose message goes on with
    // words about the particular fault.
    struct Case {
        std::string file;
        std::vector<std::uint8_t> bytes; // written when not empty
        std::string expected;            // "@" stands for the path
        bool prefixOnly = false;
    };
    // The row for missing.jpg shows the order of the checks: the file does not exist, and still
    // the complaint is about its extension, so the name is judged before the file is opened.
    const Case cases[] = {
        {"photo.jpg", png, "Unknown picture file extension (.jpg)"},
        {"photo.JPG", png, "Unknown picture file extension (.JPG)"},
        {"noextension", png, "Unknown picture file extension (.)"},
        {"my.dir/file", png, "Unknown picture file extension (.)"},
        {"icon.ico", png, "Unknown picture file extension (.ico)"},
        {"drawing.wmf", png, "Unknown picture file extension (.wmf)"},
        {"picture.png.txt", png, "Unknown picture file extension (.txt)"},
        {"trailing.", png, "Unknown picture file extension (.)"},
        {"missing.jpg", {}, "Unknown picture file extension (.jpg)"},
        {"missing.png", {}, "Cannot open file @"},
        {"missing.BMP", {}, "Cannot open file @"},
        {"folder.png", {}, "Cannot open file @"},
        {"my.dir/missing.bmp", {}, "Cannot open file @"},
        {"text.bmp", {'h', 'e', 'l', 'l', 'o'}, "Bitmap image is not valid"},
        {"png-inside.bmp", png, "Bitmap image is not valid"},
        {"header-only.bmp", {'B', 'M', 0, 0}, "Bitmap image is not valid"},
        {"short.bmp", shortBitmap, "Bitmap image is not valid"},
        {"short-os2.bmp", shortOs2, "Bitmap image is not valid"},
        {"offset-in-palette.bmp", offsetInPalette, "Bitmap image is not valid"},
        {"truncated.png", truncated, "PNG image is not valid: ", true},
        {"text.png", {'h', 'e', 'l', 'l', 'o'}, "PNG image is not valid: ", true},
    };
    for (const Case &c : cases) {
        // Empty bytes mean that no file is written, which is how the missing files and the folder
        // get their rows. A file of no bytes therefore cannot be a row and is tested after the
        // loop.
        const std::string where = c.bytes.empty() ? path(c.file) : write(c.file, c.bytes);
        std::string expected = c.expected;
        if (const std::size_t at = expected.find('@'); at != std::string::npos)
            expected.replace(at, 1, where);
        const std::string message = messageOf([&] { test::readPicture(where); });
        if (c.prefixOnly) {
            EXPECT_THAT(message, StartsWith(expected)) << c.file;
            // The message has to be longer than the prefix, or it would announce a fault and name
            // none.
            EXPECT_GT(message.size(), expected.size()) << c.file << ": the fault is named";
        } else {
            EXPECT_EQ(message, expected) << c.file;
        }
    }

    // Empty files of either kind fail cleanly.
    write("empty.png", {});
    write("empty.bmp", {});
    EXPECT_THAT(messageOf([&] { test::readPicture(path("empty.png")); }), StartsWith("PNG image is not valid: "));
    EXPECT_EQ(messageOf([&] { test::readPicture(path("empty.bmp")); }), "Bitmap image is not valid");
}

// A copy of a file under another name reads alike; the name's extension alone chooses the reader.
TEST(PictureBytes, TheNamesExtensionChoosesTheReader)
{
    // The same file is read once by path and once from memory, so both ways in must give the same
    // colours and the same opacity.
    const std::vector<std::uint8_t> png = fileBytes(PngSuiteDir + "tbrn2c08.png");
    const LoadedPicture fromFile = test::readPicture(PngSuiteDir + "tbrn2c08.png");
    // The second argument stands in for the extension, and its case does not matter either.
    const LoadedPicture fromMemory = test::readPictureBytes(png, "PNG");
    EXPECT_TRUE(fromFile.colour == fromMemory.colour);
    EXPECT_EQ(fromFile.alpha, fromMemory.alpha);
    EXPECT_TRUE(fromFile.hasTransparency());

    const std::vector<std::uint8_t> bmp = fileBytes(BmpSuiteDir + "g/pal8.bmp");
    EXPECT_TRUE(test::readPicture(BmpSuiteDir + "g/pal8.bmp").colour
                == test::readPictureBytes(bmp, "bmp").colour);

    EXPECT_EQ(messageOf([&] { test::readPictureBytes(png, "gif"); }),
              "Unknown picture file extension (.gif)");
    // Sound PNG bytes are refused as a bitmap: the reader is not chosen by looking at the content.
    EXPECT_EQ(messageOf([&] { test::readPictureBytes(png, "bmp"); }), "Bitmap image is not valid");
    EXPECT_THAT(messageOf([&] { test::readPictureBytes({}, "png"); }), StartsWith("PNG image is not valid: "));
}

// libpng's warnings (a damaged ancillary chunk) do not stop the load; a damaged critical chunk does.
TEST(PictureBytes, DamagedAncillaryChunksAreWarningsOnly)
{
    PngPicture picture;
    picture.width = 2;
    picture.height = 1;
    picture.colourType = 3;
    // The pixels use the palette in reverse, index 1 and then 0, so a swapped or ignored index
    // would show in the colours checked below.
    picture.rows = {{1, 0}};
    picture.extra = {{"PLTE", {10, 20, 30, 40, 50, 60}}, {"tEXt", {'K', 0, 'v'}}};
    const std::vector<std::uint8_t> sound = buildPng(picture);
    // Each chunk's checksum is its last four bytes: the tEXt chunk follows IHDR (8 + 25) and PLTE (18).
    const std::size_t plteCrc = 8 + 25 + 18 - 1;
    // The tEXt chunk is 12 bytes of frame and 3 of data, so its last byte lies 15 after PLTE's:
    // PLTE ends at 8 + 25 + 18 - 1 = 50, and tEXt at 65.
    const std::size_t textCrc = plteCrc + 15;
    // Makes sure that the offsets fit what buildPng wrote. The next chunk starts at 51 with four
    // bytes of length, so its type is at 55 to 58. Should the builder order its chunks
    // differently, this stops the test before it damages the wrong byte.
    ASSERT_EQ(std::string(sound.begin() + std::ptrdiff_t(plteCrc + 5), sound.begin() + std::ptrdiff_t(plteCrc + 9)), "tEXt");

    std::vector<std::uint8_t> badText = sound;
    // An exclusive or with 0xff changes every bit, so the checksum is wrong whatever it was.
    badText[textCrc] ^= 0xff;
    LoadedPicture loaded;
    ASSERT_NO_THROW(loaded = test::readPictureBytes(badText, "png"));
    EXPECT_EQ(loaded.colour.pixel(0, 0), (Rgb{40, 50, 60}));
    EXPECT_EQ(loaded.colour.pixel(1, 0), (Rgb{10, 20, 30}));

    std::vector<std::uint8_t> badPalette = sound;
    badPalette[plteCrc] ^= 0xff;
    EXPECT_THAT(messageOf([&] { test::readPictureBytes(badPalette, "png"); }),
                StartsWith("PNG image is not valid: "));
}

TEST(PictureBytes, LoadsWithoutAGuiApplication)
{
    // The application object belongs to the whole process, so the test only means something while
    // nothing else in this program creates one. The assertion stops it otherwise.
    ASSERT_EQ(QGuiApplication::instance(), nullptr);
    const LoadedPicture bmp = test::readPicture(BmpSuiteDir + "g/pal4.bmp");
    const LoadedPicture png = test::readPicture(PngSuiteDir + "basn3p08.png");
    EXPECT_FALSE(bmp.colour.isEmpty());
    EXPECT_FALSE(png.colour.isEmpty());
}

// Headers that declare pictures over our limits are refused from the header alone: these files are a
// few dozen bytes, so decoding them would fail anyway, but only after a huge allocation.
TEST(PictureBytes, RefusesHugeHeadersGivingTheSize)
{
    struct Case {
        std::uint32_t width, height;
        std::string size;
    };
    // The first two are long but have few pixels; the others are large by their product, such as
    // 20000 * 20000 = 400000000. The last product is just under 2 to the 62nd, so it fits in 64
    // bits and overflows 32.
    const Case cases[] = {
        {(1u << 24) + 1, 1, "16777217 x 1"},
        {1, (1u << 24) + 1, "1 x 16777217"},
        {20000, 20000, "20000 x 20000"},
        {1u << 24, 17, "16777216 x 17"},
        {0x7fffffff, 0x7fffffff, "2147483647 x 2147483647"},
    };
    for (const Case &c : cases) {
        std::vector<std::uint8_t> png = test::pngSignature();
        // The last two arguments are the bit depth and the colour type: eight bits a sample, and
        // type 6, RGB with alpha.
        test::appendChunk(png, "IHDR", test::ihdrData(c.width, c.height, 8, 6));
        test::appendChunk(png, "IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
        test::appendChunk(png, "IEND", {});
        const std::string pngMessage = messageOf([&] { test::readPictureBytes(png, "png"); });
        EXPECT_THAT(pngMessage, StartsWith("Picture is too large")) << c.size;
        EXPECT_THAT(pngMessage, HasSubstr(c.size));

        // Bitmap headers hold signed sizes. The largest case is 0x7fffffff, the greatest value
        // that fits, so the casts here and the negated height below do not overflow.
        const std::vector<std::uint8_t> bmp = test::bmpHeaderOnly(std::int32_t(c.width), std::int32_t(c.height));
        const std::string bmpMessage = messageOf([&] { test::readPictureBytes(bmp, "bmp"); });
        EXPECT_THAT(bmpMessage, StartsWith("Picture is too large")) << c.size;
        EXPECT_THAT(bmpMessage, HasSubstr(c.size));

        // The same for a top-down bitmap, whose header gives a negative height.
        const std::vector<std::uint8_t> topDown = test::bmpHeaderOnly(std::int32_t(c.width), -std::int32_t(c.height));
        // The size is looked for as it stands in the table, without a minus sign, so the message
        // must give the height and not the raw field.
        EXPECT_THAT(messageOf([&] { test::readPictureBytes(topDown, "bmp"); }), HasSubstr(c.size));
    }
}

TEST(PictureBytes, RefusesPicturesWithoutPixels)
{
    // One side is zero at a time, so each has to be checked for itself. The answer must be that
    // the picture is not valid, not that it is too large.
    for (const auto &[width, height] : {std::pair{0u, 5u}, std::pair{5u, 0u}}) {
        std::vector<std::uint8_t> png = test::pngSignature();
        test::appendChunk(png, "IHDR", test::ihdrData(width, height, 8, 2));
        test::appendChunk(png, "IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
        test::appendChunk(png, "IEND", {});
        EXPECT_THAT(messageOf([&] { test::readPictureBytes(png, "png"); }),
                    StartsWith("PNG image is not valid: "));

        const std::vector<std::uint8_t> bmp = test::bmpHeaderOnly(std::int32_t(width), std::int32_t(height));
        EXPECT_EQ(messageOf([&] { test::readPictureBytes(bmp, "bmp"); }),
                  "Bitmap image is not valid");
    }
}

// Lists the files matching a wildcard, sorted by name so that failures come in the same order on
// every run. A folder that does not exist gives an empty list rather than an error, which is why
// the PngSuite tests that use this also check how many files they saw.
std::vector<std::string> filesIn(const std::string &folder, const std::string &filter)
{
    std::vector<std::string> names;
    for (const QString &name : QDir(QString::fromStdString(folder)).entryList({QString::fromStdString(filter)}, QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

// Offsets follow from start: the type is at start + 4, the data at start + 8, and the whole chunk
// takes 12 + length bytes with its checksum.
struct PngChunkView {
    std::string type;
    std::size_t start = 0; // of the length field
    std::size_t length = 0;
};

// Walks the chunks by their declared lengths and checks no checksum, so it is for files known to
// be sound. It starts at 8, behind the signature, and stops when fewer than the 12 bytes of an
// empty chunk remain.
std::vector<PngChunkView> chunksOf(const std::vector<std::uint8_t> &file)
{
    std::vector<PngChunkView> chunks;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = std::size_t(file[at]) << 24 | std::size_t(file[at + 1]) << 16
                                   | std::size_t(file[at + 2]) << 8 | file[at + 3];
        chunks.push_back({std::string(file.begin() + std::ptrdiff_t(at + 4), file.begin() + std::ptrdiff_t(at + 8)), at, length});
        // The header chunk starts at 8 and has 13 bytes of data, so the next chunk starts at 8 +
        // 12 + 13 = 33.
        at += 12 + length;
    }
    return chunks;
}

// What a PngSuite file must decode to, taken from Qt's own PNG decoder read at 16 bits a channel:
// neither applies gamma, and both widen palettes and low bit depths through libpng. Qt ignores a
// single transparent colour in 16-bit files, so for single-colour transparency Qt decodes the file
// without its tRNS chunk and the exact-match rule is applied to its samples here.
struct Expected {
    QImage samples; // RGBA64
    bool singleColour = false;
    // Red, green and blue of the transparent colour, widened to 16 bits like the samples it is
    // compared with. It has a meaning only when singleColour is set.
    unsigned transparent[3] = {};
};

// Builds the expected picture in two steps: it takes the transparent colour out of the file's
// bytes, then lets Qt decode what is left. Without a single transparent colour the bytes go to Qt
// unchanged, and its alpha is used.
Expected expectedOf(const std::string &path)
{
    std::vector<std::uint8_t> file = fileBytes(path);
    const std::vector<PngChunkView> chunks = chunksOf(file);
    // The header's data starts at 16, with four bytes each for width and height; the bit depth
    // follows at 24 and the colour type at 25.
    const int bitDepth = file[24];
    const int colourType = file[25];
    Expected expected;
    for (const PngChunkView &chunk : chunks) {
        // Only grey (0) and RGB (2) files name one transparent colour in tRNS. In palette files
        // the chunk lists an opacity for each entry, which is left to Qt.
        if (chunk.type != "tRNS" || (colourType != 0 && colourType != 2))
            continue;
        expected.singleColour = true;
        const unsigned maximum = (1u << bitDepth) - 1;
        for (int c = 0; c < (colourType == 0 ? 1 : 3); ++c) {
            const std::size_t at = chunk.start + 8 + std::size_t(2 * c);
            // The chunk stores every sample in two bytes, highest first, also when the picture's
            // samples are smaller. At four bits, a value of 5 becomes (5 * 255 + 7) / 15 = 85, and
            // 85 * 257 = 21845, or 0x5555.
            const unsigned value = unsigned(file[at]) << 8 | file[at + 1];
            // The same sample widened as the decoder widens the picture's, to 16 bits.
            expected.transparent[c] = bitDepth == 16 ? value : (value * 255 + maximum / 2) / maximum * 257;
        }
        if (colourType == 0)
            expected.transparent[1] = expected.transparent[2] = expected.transparent[0];
        // Removing the chunk shifts all that follows, so the offsets of later chunks are no longer
        // right. That does no harm because only a tRNS chunk gets this far, and a PNG has at most
        // one.
        file.erase(file.begin() + std::ptrdiff_t(chunk.start), file.begin() + std::ptrdiff_t(chunk.start + 12 + chunk.length));
    }
    expected.samples = QImage::fromData(file.data(), int(file.size()), "png").convertToFormat(QImage::Format_RGBA64);
    return expected;
}

// "" when the decoded picture matches, otherwise its first difference.
std::string differenceFromOracle(const std::string &path)
{
    const LoadedPicture ours = test::readPicture(path);
    const Expected expected = expectedOf(path);
    const QImage &qt = expected.samples;
    // Checked before any pixel is touched: both pictures are read by the same coordinates below,
    // and a file that Qt could not decode gives a null image without rows.
    if (qt.isNull() || ours.width() != qt.width() || ours.height() != qt.height())
        return "size differs";
    for (int y = 0; y < qt.height(); ++y) {
        const QRgba64 *line = reinterpret_cast<const QRgba64 *>(qt.constScanLine(y));
        for (int x = 0; x < qt.width(); ++x) {
            const QRgba64 p = line[x];
            const std::string where = " at " + std::to_string(x) + "," + std::to_string(y);
            // The loader keeps eight bits a sample, so the higher byte of Qt's sixteen is what it
            // must hold: 0x5555 becomes 0x55.
            unsigned wantAlpha = p.alpha() >> 8;
            if (expected.singleColour) {
                // All sixteen bits are compared, before any narrowing. In a 16-bit file, a colour
                // that agrees with the transparent one only in the higher bytes stays opaque.
                const bool match = p.red() == expected.transparent[0] && p.green() == expected.transparent[1]
                                   && p.blue() == expected.transparent[2];
                wantAlpha = match ? 0 : 255;
            }
            // An opaque picture has no alpha plane to index, so it counts as 255 everywhere.
            const unsigned alpha = ours.hasTransparency() ? ours.alpha[std::size_t(y) * std::size_t(qt.width()) + std::size_t(x)] : 255;
            if (alpha != wantAlpha)
                return "alpha " + std::to_string(alpha) + " instead of " + std::to_string(wantAlpha) + where;
            // Qt gives fully transparent pixels of grey pictures no colour; flattening ignores it too.
            if (alpha == 0 && !expected.singleColour)
                continue;
            const Rgb want{std::uint8_t(p.red() >> 8), std::uint8_t(p.green() >> 8), std::uint8_t(p.blue() >> 8)};
            if (ours.colour.pixel(x, y) != want)
                return "colour differs" + where;
        }
    }
    return "";
}

TEST(PngSuite, EveryValidFileDecodesToTheOraclesSamples)
{
    const std::vector<std::string> files = filesIn(PngSuiteDir, "*.png");
    // Fails at once if the suite is missing or incomplete; otherwise the loop would compare
    // nothing and pass.
    ASSERT_GT(files.size(), 150u);
    int compared = 0;
    for (const std::string &name : files) {
        // Names that begin with x are the suite's corrupt files, which
        // EveryCorruptFileFailsWithAMessage covers.
        if (name[0] == 'x')
            continue;
        std::string difference;
        // The assignment is inside the macro so that a refused file is reported by its name and
        // not as a bare exception.
        ASSERT_NO_THROW(difference = differenceFromOracle(PngSuiteDir + name)) << name;
        EXPECT_EQ(difference, "") << name;
        ++compared;
    }
    EXPECT_GT(compared, 150);
}

// Spot checks that the files named for transparency carry it, and opaque ones none.
TEST(PngSuite, TransparencyFollowsTheFileKinds)
{
    struct Case {
        const char *file;
        bool transparency;
        int x, y;
        int alpha;
    };
    const Case cases[] = {
        {"tbbn2c16.png", true, 0, 0, 0}, {"tbwn0g16.png", true, 0, 0, 0}, {"tbrn2c08.png", true, 0, 0, 0},
        {"tbbn3p08.png", true, 0, 0, 0}, {"tp1n3p08.png", true, 0, 0, 0}, {"tp0n3p08.png", false, 0, 0, 255},
        {"tp0n2c08.png", false, 0, 0, 255}, {"basn2c16.png", false, 0, 0, 255}, {"basn6a08.png", true, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const LoadedPicture picture = test::readPicture(PngSuiteDir + c.file);
        EXPECT_EQ(picture.hasTransparency(), c.transparency) << c.file;
        // The alpha column is compared only where there is a plane. For opaque files its 255 is
        // there to complete the row.
        if (picture.hasTransparency()) {
            EXPECT_EQ(picture.alpha[std::size_t(c.y * picture.width() + c.x)], c.alpha) << c.file;
        }
    }
}

TEST(PngSuite, EveryCorruptFileFailsWithAMessage)
{
    int corrupt = 0;
    for (const std::string &name : filesIn(PngSuiteDir, "x*.png")) {
        const std::string message = messageOf([&] { test::readPicture(PngSuiteDir + name); });
        EXPECT_THAT(message, StartsWith("PNG image is not valid: ")) << name;
        EXPECT_GT(message.size(), std::string("PNG image is not valid: ").size()) << name;
        ++corrupt;
    }
    // An exact count, so that a missing suite or a pattern that matches nothing cannot pass as
    // success.
    EXPECT_EQ(corrupt, 14);
}

// How many pixels of a picture differ in colour from a rendering of the same size, and where the first is.
struct RenderingDifference {
    int wrong = 0;
    std::string first;
};

// Runs over the rendering's size and reads the loaded picture at the same places, so the caller
// has to compare the sizes first. Colours alone are compared; alpha is not looked at.
RenderingDifference differenceFromRendering(const LoadedPicture &ours, const QImage &rendering)
{
    RenderingDifference difference;
    for (int y = 0; y < rendering.height(); ++y) {
        for (int x = 0; x < rendering.width(); ++x) {
            const QRgb p = rendering.pixel(x, y);
            const Rgb want{std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)), std::uint8_t(qBlue(p))};
            const Rgb got = ours.colour.pixel(x, y);
            // The order of the two conditions matters: the counter goes up only when the colours
            // differ, and as it is increased after being compared, only the first difference finds
            // it at 0 and is described.
            if (got != want && difference.wrong++ == 0) {
                difference.first = "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got.r) + " "
                                   + std::to_string(got.g) + " " + std::to_string(got.b) + " instead of "
                                   + std::to_string(want.r) + " " + std::to_string(want.g) + " " + std::to_string(want.b);
            }
        }
    }
    return difference;
}

// Suite renderings that show each good bitmap; colours only, since a rendering may show alpha.
TEST(BmpSuite, GoodFilesDecodeToTheSuitesRenderings)
{
    // Several bitmaps share one rendering because they store the same picture in different ways:
    // run-length coded, top-down or under another header, pal8 comes out as pal8.png.
    const std::pair<const char *, const char *> cases[] = {
        {"pal1.bmp", "pal1.png"},          {"pal1bg.bmp", "pal1bg.png"},       {"pal1wb.bmp", "pal1.png"},
        {"pal4.bmp", "pal4.png"},          {"pal4gs.bmp", "pal4gs.png"},       {"pal4rle.bmp", "pal4.png"},
        {"pal8-0.bmp", "pal8.png"},        {"pal8.bmp", "pal8.png"},           {"pal8gs.bmp", "pal8gs.png"},
        {"pal8nonsquare.bmp", "pal8nonsquare-e.png"},                          {"pal8os2.bmp", "pal8.png"},
        {"pal8rle.bmp", "pal8.png"},       {"pal8topdown.bmp", "pal8.png"},    {"pal8v4.bmp", "pal8.png"},
        {"pal8v5.bmp", "pal8.png"},        {"pal8w124.bmp", "pal8w124.png"},   {"pal8w125.bmp", "pal8w125.png"},
        {"pal8w126.bmp", "pal8w126.png"},  {"rgb16-565.bmp", "rgb16-565.png"}, {"rgb16-565pal.bmp", "rgb16-565.png"},
        {"rgb16.bmp", "rgb16.png"},        {"rgb16bfdef.bmp", "rgb16.png"},    {"rgb24.bmp", "rgb24.png"},
        {"rgb24pal.bmp", "rgb24.png"},     {"rgb32.bmp", "rgb24.png"},         {"rgb32bf.bmp", "rgb24.png"},
        {"rgb32bfdef.bmp", "rgb24.png"},
    };
    // A bitmap added to the folder without a row here fails the test, so none is left out
    // unnoticed.
    EXPECT_EQ(std::size(cases), filesIn(BmpSuiteDir + "g", "*.bmp").size()) << "every good file has a row";
    for (const auto &[file, rendering] : cases) {
        SCOPED_TRACE(file);
        LoadedPicture ours;
        ASSERT_NO_THROW(ours = test::readPicture(BmpSuiteDir + "g/" + file));
        EXPECT_FALSE(ours.hasTransparency());
        const QImage expected = QImage(QString::fromStdString(BmpSuiteDir + "reference/" + rendering))
                                    .convertToFormat(QImage::Format_ARGB32);
        // A rendering that cannot be read gives a null image; without this check the fault would
        // look like a wrong size of the loaded picture.
        ASSERT_FALSE(expected.isNull());
        ASSERT_EQ(ours.width(), expected.width());
        ASSERT_EQ(ours.height(), expected.height());
        const RenderingDifference difference = differenceFromRendering(ours, expected);
        EXPECT_EQ(difference.wrong, 0) << "first " << difference.first;
    }
}

// Bad and questionable files may be refused or read, but never crash or come back without pixels.
TEST(BmpSuite, BadAndQuestionableFilesFailCleanlyOrDecode)
{
    for (const char *folder : {"b", "q"}) {
        for (const std::string &name : filesIn(BmpSuiteDir + folder, "*.bmp")) {
            // Both outcomes are accepted, with a condition on each: a picture that is read has a
            // size, and a refusal has a message. An exception that is not a PlatformError is not
            // caught here and fails the test.
            try {
                const LoadedPicture picture = test::readPicture(BmpSuiteDir + folder + "/" + name);
                EXPECT_GT(picture.width(), 0) << name;
                EXPECT_GT(picture.height(), 0) << name;
            } catch (const PlatformError &error) {
                EXPECT_GT(std::string(error.what()).size(), 0u) << name;
            }
        }
    }
}

// The fourth byte of 32-bit pixels has no effect, also when the header declares it as alpha.
TEST(BmpSuite, FourthByteOfThirtyTwoBitPixelsIsIgnored)
{
    for (const bool alphaMask : {false, true}) {
        test::BmpPicture bmp;
        bmp.width = 3;
        bmp.height = 1;
        bmp.alphaMask = alphaMask;
        // Bitmaps store blue first, so the bytes 30, 20, 10 are the colour 10, 20, 30. The fourth
        // bytes are 0, 128 and 0: if they were taken as alpha, the picture would have
        // transparency.
        bmp.pixels = {30, 20, 10, 0, 60, 50, 40, 128, 255, 255, 255, 0};
        const std::vector<std::uint8_t> bytes = test::buildBmp32(bmp);
        const LoadedPicture picture = test::readPictureBytes(bytes, "bmp");
        ASSERT_EQ(picture.width(), 3);
        EXPECT_FALSE(picture.hasTransparency());
        EXPECT_EQ(picture.colour.pixel(0, 0), (Rgb{10, 20, 30})) << alphaMask;
        EXPECT_EQ(picture.colour.pixel(1, 0), (Rgb{40, 50, 60})) << alphaMask;
        EXPECT_EQ(picture.colour.pixel(2, 0), White) << alphaMask;
    }
}


// The index a palette picture stores for pixel (x, y), or -1 when it stores none.
int indexAt(const LoadedPicture &picture, int x, int y)
{
    if (!picture.hasPalette())
        return -1;
    return picture.index[std::size_t(y) * std::size_t(picture.width()) + std::size_t(x)];
}

// Qt's PNG reader keeps the indices of palette files too (as Indexed8, or Mono for one bit): a second
// reading of every palette file of the suite, interlaced ones included.
TEST(PngSuite, PaletteFilesKeepEachPixelsIndex)
{
    int palettes = 0;
    for (const std::string &name : filesIn(PngSuiteDir, "*.png")) {
        if (name[0] == 'x')
            continue;
        const std::vector<std::uint8_t> file = fileBytes(PngSuiteDir + name);
        const LoadedPicture ours = test::readPicture(PngSuiteDir + name);
        // Byte 25 is the colour type, and 3 means palette. Every other type must come without
        // indices, even where the file suggests a palette for display.
        if (file[25] != 3) {
            EXPECT_FALSE(ours.hasPalette()) << name;
            continue;
        }
        ++palettes;
        const QImage qt(QString::fromStdString(PngSuiteDir + name), "png");
        // pixelIndex has a meaning only for images with a colour table, so the comparison stops if
        // Qt expanded the file to direct colours.
        ASSERT_TRUE(qt.format() == QImage::Format_Indexed8 || qt.format() == QImage::Format_Mono) << name;
        ASSERT_TRUE(ours.hasPalette()) << name;
        ASSERT_EQ(ours.index.size(), std::size_t(qt.width()) * std::size_t(qt.height())) << name;
        int wrong = 0;
        for (int y = 0; y < qt.height(); ++y) {
            for (int x = 0; x < qt.width(); ++x)
                wrong += indexAt(ours, x, y) != qt.pixelIndex(x, y);
        }
        EXPECT_EQ(wrong, 0) << name;
    }
    // Keeps the test from passing on a handful of files: palette files are found by their header,
    // so a wrong offset there would silently skip them.
    EXPECT_GE(palettes, 60);
}

// Packs indices as a PNG row of the given bit depth stores them, leftmost in the highest bits.
std::vector<std::uint8_t> packedRow(const std::vector<int> &indices, int bitDepth)
{
    // Rounded up to whole bytes: 11 indices take 2 bytes at one bit, 3 at two bits, 6 at four and
    // 11 at eight. The unused bits at the end stay 0.
    std::vector<std::uint8_t> row((indices.size() * std::size_t(bitDepth) + 7) / 8);
    for (std::size_t x = 0; x < indices.size(); ++x) {
        const std::size_t bit = x * std::size_t(bitDepth);
        // At two bits, the pixel at x = 5 starts at bit 10: byte 1, two bits in, so it is shifted
        // left by 8 - 2 - 2 = 4.
        row[bit / 8] |= std::uint8_t(indices[x] << (8 - bitDepth - int(bit % 8)));
    }
    return row;
}

// Every pixel keeps its index at every depth, gets its entry's colour, and the opacity of its entry in
// the transparency table (255 past the table's end); an index past the palette's end is black.
TEST(PictureBytes, PalettePngsKeepTheIndexOfEveryPixelAtEveryDepth)
{
    constexpr int Width = 11; // rows that end inside a byte at every depth
    for (const int bitDepth : {1, 2, 4, 8}) {
        SCOPED_TRACE(bitDepth);
        // Gives 2, 4, 12 and 12 entries. From four bits on, the palette is shorter than the depth
        // allows, so the reader has to go by the chunk's length and not by the depth.
        const int entries = std::min(1 << bitDepth, 12);
        std::vector<std::uint8_t> palette;
        for (int i = 0; i < entries; ++i)
            palette.insert(palette.end(), {std::uint8_t(20 * i), std::uint8_t(255 - i), std::uint8_t(7 + i)});
        // Each row starts three indices further on than the row above, so a mix-up of rows shows.
        // At four bits, x = 10 in row 1 gives 13 % 16 % 12 = 1. Only the last column at eight bits
        // leaves the palette.
        auto indexOf = [&](int x, int y) {
            if (bitDepth == 8 && x == Width - 1)
                return 200; // past the palette
            return (x + 3 * y) % (1 << bitDepth) % entries;
        };
        for (const bool table : {false, true}) {
            PngPicture picture;
            picture.width = Width;
            picture.height = 3;
            picture.colourType = 3;
            picture.bitDepth = bitDepth;
            for (int y = 0; y < 3; ++y) {
                std::vector<int> indices;
                for (int x = 0; x < Width; ++x)
                    indices.push_back(indexOf(x, y));
                picture.rows.push_back(packedRow(indices, bitDepth));
            }
            picture.extra = {{"PLTE", palette}};
            // The transparency table has one entry at one bit and two at the other depths, always
            // fewer than the palette, so there are always indices past its end.
            if (table)
                picture.extra.push_back({"tRNS", {0}});
            // The tRNS chunk was added just before, so it is the last one; a second opacity, 128,
            // is appended to its data.
            if (table && bitDepth > 1)
                picture.extra.back().data.push_back(128);
            const std::vector<std::uint8_t> bytes = buildPng(picture);
            const LoadedPicture loaded = test::readPictureBytes(bytes, "png");
            ASSERT_TRUE(loaded.hasPalette());
            EXPECT_EQ(loaded.hasTransparency(), table);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < Width; ++x) {
                    const int index = indexOf(x, y);
                    ASSERT_EQ(indexAt(loaded, x, y), index) << x << "," << y;
                    // Index 200 has no entry and must be black, but it is still stored as 200: the
                    // index is kept as the file has it, not replaced by one that exists.
                    const Rgb colour = index < entries ? Rgb{std::uint8_t(20 * index), std::uint8_t(255 - index), std::uint8_t(7 + index)}
                                                       : Rgb{0, 0, 0};
                    EXPECT_EQ(loaded.colour.pixel(x, y), colour) << x << "," << y;
                    if (table) {
                        // Index 0 is transparent and index 1 half opaque. At one bit the table
                        // ends after its first entry, so there index 1 is opaque like every other
                        // index past the end.
                        const int alpha = index == 0 ? 0 : index == 1 && bitDepth > 1 ? 128 : 255;
                        EXPECT_EQ(loaded.alpha[std::size_t(y * Width + x)], alpha) << x << "," << y;
                    }
                }
            }
        }
    }
}

// Reads a little-endian number of up to four bytes. It begins with the last byte, which is the
// highest, so 0x36 0x01 gives 1 * 256 + 54 = 310. The offset is not checked against the file's
// size.
std::uint32_t le(const std::vector<std::uint8_t> &file, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | file[at + std::size_t(i)];
    return value;
}

// Reads an uncompressed palette bitmap's indices and palette straight from its bytes, and checks that the
// loaded picture holds each pixel's index and that index's colour.
std::string differenceFromBitmapBytes(const std::string &path)
{
    const std::vector<std::uint8_t> file = fileBytes(path);
    const std::uint32_t infoSize = le(file, 14, 4);
    // The 12-byte header stores width and height in two bytes each and has no colour count; longer
    // headers use four bytes and more fields. That is why almost every offset below has two forms.
    const bool core = infoSize == 12;
    const int width = core ? int(le(file, 18, 2)) : int(std::int32_t(le(file, 18, 4)));
    // A negative height means that the rows are stored from the top down. The sign is kept for
    // finding the rows, and the height below is without it.
    const int declaredHeight = core ? int(le(file, 20, 2)) : int(std::int32_t(le(file, 22, 4)));
    const int height = std::abs(declaredHeight);
    const int bits = int(le(file, core ? 24 : 28, 2));
    const std::size_t entrySize = core ? 3 : 4;
    const std::uint32_t used = core ? 0 : le(file, 46, 4);
    // A count of 0 stands for the full palette: at eight bits, 256 entries.
    const std::size_t entries = used ? used : std::size_t(1) << bits;
    const std::size_t pixels = le(file, 10, 4);
    // Rows are padded to a multiple of four bytes. At 127 pixels of four bits that is (508 + 31) /
    // 32 = 16 groups, so 64 bytes, where 63.5 are used.
    const std::size_t rowBytes = (std::size_t(width) * std::size_t(bits) + 31) / 32 * 4;

    const LoadedPicture picture = test::readPicture(path);
    if (!picture.hasPalette() || picture.width() != width || picture.height() != height)
        return "no palette, or another size";
    for (int y = 0; y < height; ++y) {
        // Without a negative height the last row comes first in the file, so row 0 of the picture
        // is the last one stored.
        const std::size_t row = pixels + rowBytes * std::size_t(declaredHeight < 0 ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::size_t bit = std::size_t(x) * std::size_t(bits);
            // The leftmost pixel is in the highest bits. At four bits, x = 5 starts at bit 20:
            // byte 2, shifted by 8 - 4 - 4 = 0, and the mask 15 keeps the lower half.
            const int index = (file[row + bit / 8] >> (8 - bits - int(bit % 8))) & ((1 << bits) - 1);
            const std::string where = " at " + std::to_string(x) + "," + std::to_string(y);
            if (indexAt(picture, x, y) != index)
                return "index " + std::to_string(indexAt(picture, x, y)) + " instead of " + std::to_string(index) + where;
            // The palette follows the headers. Index 2 is at 14 + 40 + 8 = 62 under a 40-byte
            // header and at 14 + 12 + 6 = 32 under the 12-byte one.
            const std::size_t entry = 14 + infoSize + entrySize * std::size_t(index);
            // Entries are stored blue, green, red. The index is compared with the count before the
            // entry is read, because the bytes past the palette's end are something else, such as
            // pixels.
            const Rgb colour = std::size_t(index) < entries ? Rgb{file[entry + 2], file[entry + 1], file[entry]} : Rgb{0, 0, 0};
            if (picture.colour.pixel(x, y) != colour)
                return "colour differs" + where;
        }
    }
    return "";
}

TEST(BmpSuite, PaletteBitmapsKeepTheFilesIndices)
{
    // Only uncompressed files can be listed, as the helper takes the bytes at the pixel offset for
    // indices. Run-length coded ones are compared with their twins in the next test.
    for (const char *file : {"g/pal1.bmp", "g/pal1bg.bmp", "g/pal1wb.bmp", "q/pal1p1.bmp", "q/pal2.bmp",
                             "q/pal2color.bmp", "g/pal4.bmp", "g/pal4gs.bmp", "g/pal8.bmp", "g/pal8-0.bmp",
                             "g/pal8gs.bmp", "g/pal8nonsquare.bmp", "g/pal8os2.bmp", "g/pal8topdown.bmp",
                             "g/pal8v4.bmp", "g/pal8v5.bmp", "g/pal8w124.bmp", "g/pal8w125.bmp", "g/pal8w126.bmp",
                             "q/pal8os2v2.bmp", "b/pal8badindex.bmp"}) {
        std::string difference;
        ASSERT_NO_THROW(difference = differenceFromBitmapBytes(BmpSuiteDir + file)) << file;
        EXPECT_EQ(difference, "") << file;
    }
}

// Run-length encoded bitmaps hold the same indices as the uncompressed files of the same picture.
TEST(BmpSuite, RunLengthBitmapsKeepTheIndicesOfTheirUncompressedTwins)
{
    for (const auto &[rle, plain] : {std::pair{"pal4rle.bmp", "pal4.bmp"}, std::pair{"pal8rle.bmp", "pal8.bmp"}}) {
        const LoadedPicture coded = test::readPicture(BmpSuiteDir + "g/" + rle);
        const LoadedPicture twin = test::readPicture(BmpSuiteDir + "g/" + plain);
        ASSERT_TRUE(coded.hasPalette()) << rle;
        // Whole planes are compared, so the decoded rows must also be in the same order and
        // without padding.
        EXPECT_EQ(coded.index, twin.index) << rle;
        EXPECT_TRUE(coded.colour == twin.colour) << rle;
    }
}

// Leaves freed heap blocks of about `bytes` full of 0xab, so that a decoder that leaves pixels undefined
// shows garbage rather than the zeros of fresh memory.
void dirtyTheHeap(std::size_t bytes)
{
    std::vector<std::vector<std::uint8_t>> blocks;
    for (std::size_t extra = 0; extra < 1024; extra += 32)
        blocks.emplace_back(bytes + extra, std::uint8_t(0xab));
}

// Each index must show its palette colour, which buildPaletteBmp makes (i, 2i, 3i).
std::string paletteColourMismatch(const LoadedPicture &picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int i = indexAt(picture, x, y);
            if (picture.colour.pixel(x, y) != Rgb{std::uint8_t(i), std::uint8_t(2 * i), std::uint8_t(3 * i)})
                return "at " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "";
}

// The pixels that run-length codes skip are palette index 0, as the suite's "-0" renderings show them.
TEST(BmpSuite, SkippedRunLengthPixelsArePaletteIndexZero)
{
    for (const char *name : {"pal4rlecut", "pal4rletrns", "pal8rlecut", "pal8rletrns"}) {
        SCOPED_TRACE(name);
        // The blocks run from 127 * 64 = 8128 bytes to 9120.
        dirtyTheHeap(127 * 64);
        const LoadedPicture ours = test::readPicture(BmpSuiteDir + "q/" + name + ".bmp");
        const QImage expected = QImage(QString::fromStdString(BmpSuiteDir + "reference/" + name + "-0.png"))
                                    .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(expected.isNull());
        ASSERT_EQ(ours.width(), expected.width());
        ASSERT_EQ(ours.height(), expected.height());
        EXPECT_EQ(differenceFromRendering(ours, expected).wrong, 0);
    }
}

// Run-length codes, one at a time, on an 8 x 4 picture: the indices expected are given row by row
// from the top, one hex digit a pixel.
TEST(PictureBytes, RunLengthCodesGiveExactlyTheirPixels)
{
    struct Case {
        const char *what;
        int bitCount;
        std::int32_t height;
        std::vector<std::uint8_t> data;
        // An empty list marks a file that must be refused, so a picture of zeros has to be written
        // out in full.
        std::vector<std::string> rows;   // empty when the file is refused
    };
    const std::string none = "00000000";
    // Codes fill the picture from the bottom row up. In "a jump", the run 2, 5 leaves the position
    // at x = 2 in the lowest row; 0, 2, 3, 2 moves it three to the right and two up, to x = 5 in
    // the second row from the top, where the two 7s go.
    const Case cases[] = {
        {"a run, then the end", 8, 4, {2, 5, 0, 1}, {none, none, none, "55000000"}},
        {"a jump", 8, 4, {2, 5, 0, 2, 3, 2, 2, 7, 0, 1}, {none, "00000770", none, "55000000"}},
        {"ends of lines", 8, 4, {1, 9, 0, 0, 1, 8, 0, 0, 0, 0, 8, 4, 0, 1}, {"44444444", none, "80000000", "90000000"}},
        {"the last end of line without an end", 8, 4, {0, 0, 0, 0, 0, 0, 1, 3, 0, 0}, {"30000000", none, none, none}},
        {"a run past the end of its row", 8, 4, {10, 3, 0, 1}, {none, none, none, "33333333"}},
        {"pixels as they are, padded", 8, 4, {0, 3, 1, 2, 3, 0, 2, 6, 0, 1}, {none, none, none, "12366000"}},
        {"pixels past the end of their row", 8, 4, {6, 1, 0, 4, 2, 3, 4, 5, 0, 1}, {none, none, none, "11111123"}},
        {"top-down", 8, -4, {2, 5, 0, 1}, {"55000000", none, none, none}},
        {"4-bit runs", 4, 4, {3, 0x12, 0, 1}, {none, none, none, "12100000"}},
        {"4-bit pixels as they are", 4, 4, {0, 3, 0x45, 0x60, 0, 5, 0x12, 0x34, 0x50, 0, 0, 1},
         {none, none, none, "45612345"}},
        {"no end while rows are to come", 8, 4, {2, 5}, {}},
        {"pixels cut off by the file's end", 8, 4, {0, 6, 1, 2}, {}},
        {"a jump cut off by the file's end", 8, 4, {0, 2, 1}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::PaletteBmp bmp;
        bmp.width = 8;
        bmp.height = c.height;
        bmp.bitCount = c.bitCount;
        // Compression 1 is the run-length code for eight bits a pixel, and 2 the one for four. In
        // the four-bit code a run's byte holds two indices that take turns, so 3, 0x12 gives 1, 2,
        // 1.
        bmp.compression = c.bitCount == 8 ? 1 : 2;
        bmp.colours = c.bitCount == 8 ? 256 : 16;
        bmp.data = c.data;
        const std::vector<std::uint8_t> file = test::buildPaletteBmp(bmp);
        // The data may run out without an end code only when every row has been ended: "the last
        // end of line without an end" is read, while the same lack in the lowest row is refused.
        if (c.rows.empty()) {
            EXPECT_EQ(messageOf([&] { test::readPictureBytes(file, "bmp"); }), "Bitmap image is not valid");
            continue;
        }
        // Done after the file is built, so that the builder does not use up the dirtied blocks.
        // The pixels that no code sets must come out as 0 and not as 0xab.
        dirtyTheHeap(8 * 4);
        const LoadedPicture picture = test::readPictureBytes(file, "bmp");
        ASSERT_EQ(picture.width(), 8);
        ASSERT_EQ(picture.height(), 4);
        ASSERT_TRUE(picture.hasPalette());
        std::vector<std::string> rows;
        for (int y = 0; y < 4; ++y) {
            std::string row;
            for (int x = 0; x < 8; ++x)
                row += "0123456789abcdef"[indexAt(picture, x, y) & 15];
            rows.push_back(row);
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(paletteColourMismatch(picture), "");
    }
}

// RGBA rows are split into colour and opacity several pixels at a time: every width around those
// groups, and rows of both parities, keep each pixel's four samples in their places.
TEST(PictureBytes, RgbaPixelsKeepTheirSamplesAtEveryWidth)
{
    // Starts at a single pixel and goes to 13, so rows shorter than a group, full groups and all
    // kinds of remainders behind them occur.
    for (std::uint32_t width = 1; width <= 13; ++width) {
        SCOPED_TRACE("width " + std::to_string(width));
        PngPicture picture;
        picture.width = width;
        picture.height = 3;
        picture.colourType = 6;
        // No two samples in the picture are equal, so one that lands in the wrong place is
        // noticed. The greatest is 1 + 4 * (12 + 26) + 3 = 156, which fits in a byte, and the
        // least is 1, so a sample left at zero shows too.
        auto sample = [](std::uint32_t x, std::uint32_t y, std::uint32_t c) {
            return std::uint8_t(1 + 4 * (x + 13 * y) + c);
        };
        for (std::uint32_t y = 0; y < picture.height; ++y) {
            std::vector<std::uint8_t> row;
            for (std::uint32_t x = 0; x < width; ++x)
                for (std::uint32_t c = 0; c < 4; ++c)
                    row.push_back(sample(x, y, c));
            picture.rows.push_back(row);
        }
        const LoadedPicture loaded = test::readPictureBytes(buildPng(picture), "png");
        ASSERT_EQ(loaded.width(), int(width));
        ASSERT_EQ(loaded.alpha.size(), std::size_t(width) * 3);
        int wrong = 0;
        for (std::uint32_t y = 0; y < 3; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                const Rgb want{sample(x, y, 0), sample(x, y, 1), sample(x, y, 2)};
                // Counts pixels, not samples: a pixel with both a wrong colour and a wrong opacity
                // adds one.
                wrong += loaded.colour.pixel(int(x), int(y)) != want || loaded.alpha[y * width + x] != sample(x, y, 3);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Only palette pictures carry indices, and only transparent ones an alpha plane: everything else costs
// its colour raster alone.
TEST(PictureBytes, PlanesOnlyWhereThePictureHasThem)
{
    struct Case {
        std::string file;
        bool palette;
        bool transparency;
    };
    const Case cases[] = {
        {BmpSuiteDir + "g/rgb24.bmp", false, false},    {BmpSuiteDir + "g/rgb24pal.bmp", false, false},
        {BmpSuiteDir + "g/rgb32.bmp", false, false},    {BmpSuiteDir + "g/rgb16-565pal.bmp", false, false},
        {BmpSuiteDir + "g/pal8.bmp", true, false},      {BmpSuiteDir + "g/pal1.bmp", true, false},
        {PngSuiteDir + "basn2c08.png", false, false},   {PngSuiteDir + "basn0g08.png", false, false},
        {PngSuiteDir + "basn6a08.png", false, true},    {PngSuiteDir + "tbrn2c08.png", false, true},
        {PngSuiteDir + "basn3p08.png", true, false},    {PngSuiteDir + "tbbn3p08.png", true, true},
    };
    for (const Case &c : cases) {
        const LoadedPicture picture = test::readPicture(c.file);
        EXPECT_EQ(picture.hasPalette(), c.palette) << c.file;
        EXPECT_EQ(picture.hasTransparency(), c.transparency) << c.file;
        // Capacity rather than size is compared, because it is the memory held: a plane that was
        // reserved and then left empty would have size 0 and still cost its bytes.
        EXPECT_EQ(picture.index.capacity(), c.palette ? std::size_t(picture.width()) * std::size_t(picture.height()) : 0u)
            << c.file;
        EXPECT_EQ(picture.alpha.capacity(),
                  c.transparency ? std::size_t(picture.width()) * std::size_t(picture.height()) : 0u)
            << c.file;
    }
}

// Qt's reader knows no 2-bit bitmaps; ours reads them as the suite renders them, bottom-up and top-down,
// and refuses damaged ones.
TEST(BmpSuite, TwoBitBitmapsDecodeToTheSuitesRenderings)
{
    for (const auto &[file, rendering] : {std::pair{"pal2.bmp", "pal2.png"}, std::pair{"pal2color.bmp", "pal2color.png"}}) {
        SCOPED_TRACE(file);
        // The bytes are kept because three more files are made from them: one stored top-down, one
        // with the older header, and damaged copies.
        const std::vector<std::uint8_t> bytes = fileBytes(BmpSuiteDir + "q/" + file);
        const LoadedPicture ours = test::readPictureBytes(bytes, "bmp");
        const QImage expected = QImage(QString::fromStdString(BmpSuiteDir + "reference/" + rendering))
                                    .convertToFormat(QImage::Format_RGB888);
        ASSERT_EQ(ours.width(), expected.width());
        ASSERT_EQ(ours.height(), expected.height());
        EXPECT_FALSE(ours.hasTransparency());
        EXPECT_EQ(differenceFromRendering(ours, expected).wrong, 0);

        // The same rows stored top-down, under a negative height.
        std::vector<std::uint8_t> topDown = bytes;
        const std::size_t pixels = le(bytes, 10, 4);
        // Two bits a pixel, padded to four bytes: a width of 127 would give (254 + 31) / 32 = 8
        // groups, so 32 bytes.
        const std::size_t rowBytes = (std::size_t(ours.width()) * 2 + 31) / 32 * 4;
        for (int y = 0; y < ours.height(); ++y) {
            // Rows are taken from the untouched original. Reversing them within one buffer would
            // read rows that had already been overwritten.
            std::copy_n(bytes.begin() + std::ptrdiff_t(pixels + rowBytes * std::size_t(ours.height() - 1 - y)), rowBytes,
                        topDown.begin() + std::ptrdiff_t(pixels + rowBytes * std::size_t(y)));
        }
        // The height field is at offset 22, lowest byte first. As an unsigned number, -64 would be
        // 0xffffffc0, stored as c0 ff ff ff.
        const std::uint32_t negative = std::uint32_t(-ours.height());
        for (int i = 0; i < 4; ++i)
            topDown[22 + std::size_t(i)] = std::uint8_t(negative >> (8 * i));
        const LoadedPicture flipped = test::readPictureBytes(topDown, "bmp");
        EXPECT_TRUE(flipped.colour == ours.colour);
        EXPECT_EQ(flipped.index, ours.index);

        // The same picture under the 12-byte header of OS/2, whose palette entries are three bytes.
        const std::size_t rows = bytes.size() - pixels;
        std::vector<std::uint8_t> core = {'B', 'M'};
        // File header, 12-byte header, and a palette of four entries at three bytes each. These
        // add up to 38, which is also the pixel offset written below.
        const std::uint32_t coreSize = 14 + 12 + 12 + std::uint32_t(rows);
        // Each pair is a value and the number of bytes it takes. In order: the file's size, a
        // reserved field, the pixel offset, the header's size, width, height, one plane and two
        // bits a pixel.
        for (const auto &[value, size] : {std::pair{coreSize, 4}, {0u, 4}, {38u, 4}, {12u, 4},
                                          {std::uint32_t(ours.width()), 2}, {std::uint32_t(ours.height()), 2}, {1u, 2}, {2u, 2}}) {
            for (int i = 0; i < size; ++i)
                core.push_back(std::uint8_t(value >> (8 * i)));
        }
        // The original palette starts at 14 + 40 = 54 with four bytes an entry; the first three
        // are the colour and the fourth is dropped.
        for (std::size_t entry = 0; entry < 4; ++entry)
            core.insert(core.end(), bytes.begin() + std::ptrdiff_t(54 + 4 * entry), bytes.begin() + std::ptrdiff_t(54 + 4 * entry + 3));
        core.insert(core.end(), bytes.begin() + std::ptrdiff_t(pixels), bytes.end());
        const LoadedPicture fromCore = test::readPictureBytes(core, "bmp");
        EXPECT_TRUE(fromCore.colour == ours.colour);
        EXPECT_EQ(fromCore.index, ours.index);

        std::vector<std::uint8_t> shortFile = bytes;
        shortFile.resize(bytes.size() - 10);
        std::vector<std::uint8_t> fiveColours = bytes;
        // The colour count is at offset 46. Two bits can tell only four colours apart, so a count
        // of five cannot be right.
        fiveColours[46] = 5;
        std::vector<std::uint8_t> paletteOverPixels = bytes;
        // Moves the pixels to offset 62, so that only two palette entries fit between them and the
        // headers.
        paletteOverPixels[10] = std::uint8_t(14 + 40 + 8);
        for (const auto &damaged : {shortFile, fiveColours, paletteOverPixels}) {
            EXPECT_EQ(messageOf([&] { test::readPictureBytes(damaged, "bmp"); }),
                      "Bitmap image is not valid");
        }
    }
}

// A tiny file that declares a 2 GB text chunk costs what any tiny file costs: run with a limit on its
// address space, the load reports the damaged file, not a failed allocation.
TEST(PngReader, AHugeDeclaredChunkIsNeverAllocated)
{
#ifdef TESSAROLL_SANITIZE
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
#else
    // The file ends a few bytes into the data of a chunk that declares 0x7fffff00 bytes. A reader
    // that sets the memory aside before reading would fail in the allocation and never notice the
    // end of the file.
    std::vector<std::uint8_t> file = test::pngSignature();
    test::appendChunk(file, "IHDR", test::ihdrData(1, 1, 8, 2));
    for (std::uint8_t byte : {0x7f, 0xff, 0xff, 0x00})   // the length of the chunk that follows
        file.push_back(byte);
    for (char c : std::string("iTXtTitle"))
        file.push_back(std::uint8_t(c));

    // The limit holds for a whole process and could disturb the tests that follow, so it is set in
    // a child. The file is built before the fork, and the child has its own copy of it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ifstream status("/proc/self/status");
        std::string line;
        rlim_t inUse = 0;
        while (std::getline(status, line)) {
            // The kernel gives this value in kilobytes, hence the factor of 1024. Seven characters
            // are the label itself; stoull skips the spaces after it and stops at the unit.
            if (line.rfind("VmSize:", 0) == 0)
                inUse = rlim_t(std::stoull(line.substr(7))) * 1024;
        }
        // The limit counts what is already mapped, so it is set to that plus 512 MiB: plenty for a
        // tiny picture, and too little for the declared 2 GiB. The two values are the soft and the
        // hard limit.
        const rlimit limit{inUse + (rlim_t{512} << 20), inUse + (rlim_t{512} << 20)};
        // Without a known size or a limit the result would prove nothing, so the child ends with a
        // code of its own. It leaves through _exit, which skips the exit handlers and buffered
        // output inherited from the test program.
        if (inUse == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(3);
        const std::string message = messageOf([&] { test::readPictureBytes(file, "png"); });
        ::_exit(message == "PNG image is not valid: the file ends before the picture does" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Tells a child that ended by itself from one killed by a signal, which has no exit code to
    // compare.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another message (a failed allocation); 3: no limit could be set";
#endif
}

TEST(PictureKind, IsChosenByTheLastExtensionWhateverItsCase)
{
    struct Case {
        const char *path;
        PictureKind kind;
    };
    // The extension is what follows the last dot in the last part of the path, so "dir.png/file"
    // has none and "a.png.txt" is no picture. The name with the byte 0xe9 is not valid UTF-8: a
    // path is any string of bytes, and its extension must still be found.
    const Case cases[] = {
        {"a.png", PictureKind::Png},        {"b.PNG", PictureKind::Png},      {"many.dots.pNg", PictureKind::Png},
        {".png", PictureKind::Png},         {"a.bmp", PictureKind::Bitmap},   {"a.Dib", PictureKind::Bitmap},
        {"dir.png/file", PictureKind::None}, {"a.png.txt", PictureKind::None}, {"a.jpg", PictureKind::None},
        {"trailing.", PictureKind::None},   {"noextension", PictureKind::None}, {"", PictureKind::None},
        {"caf\xe9.BMP", PictureKind::Bitmap},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pictureKindOf(c.path), c.kind) << c.path;
}

// The end chunk and its checksum are read too: a file cut anywhere in them is damaged.
TEST_F(PictureFiles, APngWhoseEndIsCutOffIsRefused)
{
    const std::vector<std::uint8_t> png = smallPng();
    // An end chunk is twelve bytes: length, type and checksum, four each. Its type is therefore
    // eight bytes before the end, and the cuts below are counted from the same layout.
    ASSERT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
    std::vector<std::uint8_t> wrongChecksum = png;
    wrongChecksum.back() ^= 0xff;
    struct Case {
        const char *what;
        std::vector<std::uint8_t> bytes;
    };
    // All the pixels are there in each of these, so a reader that stopped after the last row would
    // accept them.
    const Case cases[] = {
        {"no checksum", {png.begin(), png.end() - 4}},
        {"half a checksum", {png.begin(), png.end() - 2}},
        {"no end chunk", {png.begin(), png.end() - 12}},
        {"wrong checksum", wrongChecksum},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT(messageOf([&] { test::readPictureBytes(c.bytes, "png"); }),
                    StartsWith("PNG image is not valid: "));
        // Every case is read from memory and from a file; the same name is used each time, so each
        // case replaces the one before.
        EXPECT_THAT(messageOf([&] { test::readPicture(write("cut.png", c.bytes)); }), StartsWith("PNG image is not valid: "));
    }
    // The uncut file is accepted, so the refusals above come from the damage alone.
    EXPECT_EQ(test::readPicture(write("whole.png", png)).width(), 2);
}

TEST_F(PictureFiles, TheHeadersSizeIsKnownBeforeDecoding)
{
    auto little = [](std::vector<std::uint8_t> &out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(std::uint8_t(value >> (8 * i)));
    };
    // Bitmap headers only, without pixels: the sizes come from the header, decoding then fails.
    auto bitmapHeader = [&](std::uint32_t infoSize, std::int32_t width, std::int32_t height) {
        std::vector<std::uint8_t> bmp{'B', 'M'};
        little(bmp, 0, 4);
        little(bmp, 0, 4);
        // The pixels are said to start at 54 under either header. Under the 12-byte one this
        // leaves a gap, which is filled with zeros.
        little(bmp, 54, 4);
        little(bmp, infoSize, 4);
        const int side = infoSize == 12 ? 2 : 4;
        little(bmp, std::uint32_t(width), side);
        little(bmp, std::uint32_t(height), side);
        little(bmp, 1, 2);
        little(bmp, 24, 2);
        // Fills the remaining header fields with zeros and ends the file exactly where the pixels
        // would begin, so the header is complete and there is nothing to decode.
        bmp.resize(54, 0);
        return bmp;
    };
    std::vector<std::uint8_t> largePng = test::pngSignature();
    test::appendChunk(largePng, "IHDR", test::ihdrData(3000, 2000, 8, 6));
    // The data is no valid compressed stream, so the size can only have come from the header, and
    // decoding has to fail.
    test::appendChunk(largePng, "IDAT", std::vector<std::uint8_t>(300, 0xee));

    struct Case {
        const char *name;
        std::vector<std::uint8_t> bytes;
        int width, height;
        std::string decodeMessage;   // a prefix
    };
    // Where the header cannot be read, the size is 0 x 0 and making the PictureFile does not
    // throw: the error waits for decode(). The height of the top-down bitmap is given without its
    // sign.
    const Case cases[] = {
        {"large.png", largePng, 3000, 2000, "PNG image is not valid: "},
        {"small.png", smallPng(), 2, 2, "(no error)"},
        {"os2.bmp", bitmapHeader(12, 300, 200), 300, 200, "Bitmap image is not valid"},
        {"top-down.bmp", bitmapHeader(40, 96, -128), 96, 128, "Bitmap image is not valid"},
        {"text.png", {'h', 'e', 'l', 'l', 'o'}, 0, 0, "PNG image is not valid: "},
        {"png-inside.bmp", smallPng(), 0, 0, "Bitmap image is not valid"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PictureFile file(write(c.name, c.bytes));
        EXPECT_EQ(file.declaredWidth(), c.width);
        EXPECT_EQ(file.declaredHeight(), c.height);
        // decode() comes after the sizes have been read, so a wrong size cannot be excused by a
        // failed decoding.
        EXPECT_THAT(messageOf([&] { file.decode(); }), StartsWith(c.decodeMessage));
    }
    // A file that cannot be opened and an extension that is not known are reported by the
    // constructor already, since decode() is never called here.
    EXPECT_EQ(messageOf([&] { PictureFile file(path("missing.png")); }), "Cannot open file " + path("missing.png"));
    EXPECT_EQ(messageOf([&] { PictureFile file(path("missing.gif")); }), "Unknown picture file extension (.gif)");
}

} // namespace
} // namespace tessaroll
