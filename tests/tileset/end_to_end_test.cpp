/*
 * Follows a picture from a PNG on disk to a written tileset for four source formats. Each picture
 * is painted with position-dependent colours, taken in, converted for one selected set and written
 * through AtomicFile. The expected bytes are built beside it from the picture's own pixels and a
 * small mapping for each format, then compared with the file read back.
 */
#include "convert/intake.h"
#include "tileset/autotile_expansion.h"
#include "platform/files/atomic_file.h"
#include "tileset/output_names.h"
#include "tileset/tile_sheet.h"
#include "tileset/tileset_file.h"
#include "tileset/tileset_output.h"

#include "support/pictures.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <optional>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

// What one pixel (x, y) of tile n of the exported set shows: a pixel of the picture, or a colour.
using TileSource = std::function<std::pair<int, int>(int n, int x, int y)>;

// One format's case. `selectedSet` counts from 0, while `setCount` is what the intake must report.
// `source` is asked only about cells for which `plainCell` gives no colour.
struct EndToEnd {
    const char *name;
    SourceFormat format;
    int width, height;
    int selectedSet;
    int setCount;
    // Tiles 0..47 of the set, in sheet cell order; cells that hold a plain colour say so.
    std::function<std::optional<Rgb>(int n)> plainCell;
    TileSource source;
};

// Variant n of the autotile set whose pixel (sx, sy) is `at(sx, sy)` in the picture.
TileSource variantOf(std::function<std::pair<int, int>(int, int)> at)
{
    // A tile is four quarters of 16 by 16 pixels, and the variant table gives each quarter's place
    // in a grid six quarters wide. A q of 8 is column 2, row 1, so its pixels start at (32, 16) of
    // the set.
    return [at](int n, int x, int y) {
        const int q = AutotileVariants[n][(y / 16) * 2 + x / 16];
        if (q == KeepPlain)
            return at(32 + x, 64 + y);
        return at((q % 6) * 16 + x % 16, (q / 6) * 16 + y % 16);
    };
}

// The mappings start at the selected set: xp's set 1 begins at x 96, and other's at y 192. For 2k
// the coordinates are halved, so each picture pixel fills a 2 by 2 block of the tile.
const EndToEnd Cases[] = {
    {"xp", sfRpgMakerXP, 192, 128, 1, 2,
     [](int n) { return n == 47 ? std::optional(BlankColour) : std::nullopt; },
     variantOf([](int sx, int sy) { return std::pair{96 + sx, sy}; })},
    {"2k", sfRpgMaker2k, 480, 256, 7, 18,
     [](int n) { return n == 47 ? std::optional(BlankColour) : std::nullopt; },
     variantOf([](int sx, int sy) { return std::pair{144 + sx / 2, sy / 2}; })},
    {"sim", sfSimRpgMaker, 384, 1024, 2, 4,
     [](int n) { return n == 47 ? std::optional(White) : std::nullopt; },
     [](int n, int x, int y) {
         // Tile 46 comes from the top of the picture, not from the selected set's block, which the
         // formula below would address.
         if (n == 46)
             return std::pair{64 + x, y};
         return std::pair{192 + 32 * (n % 6) + x, 512 + 32 * (n / 6) + y};
     }},
    {"other", sfOtherImage, 256, 400, 1, 2,
     [](int n) { return n == 47 ? std::optional(White) : std::nullopt; },
     [](int n, int x, int y) { return std::pair{32 * (n % 8) + x, 192 + 32 * (n / 8) + y}; }},
};

class PictureToTileset : public ::testing::TestWithParam<EndToEnd> {};

TEST_P(PictureToTileset, WritesTheExpectedBytes)
{
    const EndToEnd &c = GetParam();
    QTemporaryDir dir;
    QImage image(c.width, c.height, QImage::Format_RGB888);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const Rgb colour = uniqueColour(x, y);
            image.setPixel(x, y, qRgb(colour.r, colour.g, colour.b));
        }
    }
    const QString picturePath = dir.filePath(QString::fromLatin1(c.name) + ".png");
    ASSERT_TRUE(image.save(picturePath, "PNG"));
    const Raster guide = uniquePicture(128, 128, 1);

    Intake intake;
    takeInPicture(picturePath.toStdString(), {c.format}, intake);
    ASSERT_TRUE(intake.accepted());
    ASSERT_EQ(intake.setCount, c.setCount);
    // The set's tileset as the programs write it: its output file, under its proposed name.
    const ConvertedPicture picture{c.format, c.name, intake.setCount, intake.strip, guide};
    const std::vector<OutputFile> files = Tilesets.filesOfSet(picture, c.selectedSet);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, proposedFileName(c.name, intake.setCount, c.selectedSet));
    const QString tilesetPath = dir.filePath(QString::fromStdString(files[0].name));
    // Has to outlive the write below, since the bytes handed to AtomicFile may lie in this buffer.
    OutputBuffer buffer;
    AtomicFile(tilesetPath.toStdString()).write(files[0].write(buffer), Replace::Never);

    QByteArray expected = QByteArray::fromHex("140036000100");
    for (int t = 0; t < 54; ++t) {
        // The sheet has nine columns, of which the first eight hold the set's tiles: t = 20 is row
        // 2, column 2, so n = 18.
        const int col = t % 9, row = t / 9, n = 8 * row + col;
        // Pixels are stored column by column, so x is the outer loop.
        for (int x = 0; x < 32; ++x) {
            for (int y = 0; y < 32; ++y) {
                Rgb colour;
                // Tested before anything uses n, which is no tile of its own here: t = 8 and t = 9
                // both give 8. Only the last row's cell, t = 53, shows the guide.
                if (col == 8) {
                    colour = row == 5 ? guide.pixel(96 + x, y) : BlankColour;
                } else if (auto plain = c.plainCell(n)) {
                    colour = *plain;
                } else {
                    auto [px, py] = c.source(n, x, y);
                    const QRgb p = image.pixel(px, py);
                    colour = {std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)), std::uint8_t(qBlue(p))};
                }
                expected.append(char(colour.r)).append(char(colour.g)).append(char(colour.b));
            }
        }
    }
    QFile written(tilesetPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << tilesetPath.toStdString();
    const QByteArray bytes = written.readAll();
    // Stops on a different length, so the loop below cannot index past `expected`.
    ASSERT_EQ(bytes.size(), expected.size());
    qsizetype firstDifference = -1;
    for (qsizetype i = 0; i < bytes.size() && firstDifference < 0; ++i)
        if (bytes[i] != expected[i])
            firstDifference = i;
    // A record is 32 * 32 * 3 = 3072 bytes after a header of 6, so byte 6150 belongs to record 2.
    EXPECT_EQ(firstDifference, -1) << "record " << (firstDifference - 6) / 3072;
}

INSTANTIATE_TEST_SUITE_P(EachFormat, PictureToTileset, ::testing::ValuesIn(Cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
