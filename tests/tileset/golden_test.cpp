// Each source layout's output pinned byte for byte: a picture whose every pixel names its own position
// (tools/golden_inputs.py), converted as the window and the converter do, gives the committed tileset.
// The expected files were checked against the layouts' copy tables and the variant table when they
// were made, so a wrong entry in any of those tables fails here.
#include "convert/intake.h"
#include "convert/intake.h"
#include "platform/picture_loader.h"
#include "tileset/guide_picture.h"
#include "tileset/tile_sheet.h"
#include "support/files.h"
#include "tileset/tileset_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaroll {
namespace {

const std::string Golden = std::string(TESSAROLL_TEST_DATA) + "/golden/";

struct GoldenCase {
    const char *picture;
    SourceFormat format;
    int set;   // counted from 1, as in the file names
    const char *tileset;
};

const GoldenCase GoldenCases[] = {
    {"xp.png", sfRpgMakerXP, 2, "xp-f2.tst"},
    {"2k.png", sfRpgMaker2k, 1, "2k-f1.tst"},     // a composed set, fill piece 0
    {"2k.png", sfRpgMaker2k, 4, "2k-f4.tst"},     // a composed set sharing that fill piece
    {"2k.png", sfRpgMaker2k, 10, "2k-f10.tst"},   // a copied set
    {"sim.png", sfSimRpgMaker, 3, "sim-f3.tst"},
    {"other.png", sfOtherImage, 2, "other-f2.tst"},
    {"vx.png", sfRpgMakerVX, 1, "vx-f1.tst"},     // an A2 sheet's first set,
    {"vx.png", sfRpgMakerVX, 9, "vx-f9.tst"},     // the first of its second row,
    {"vx.png", sfRpgMakerVX, 32, "vx-f32.tst"},   // and its last
    {"mv.png", sfRpgMakerMV, 2, "mv-f2.tst"},     // reduced to two thirds, smoothly
};

TEST(Golden, EachLayoutGivesItsCommittedTileset)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const Raster guide = guidePictureRaster();
    Raster sheet = newTileSheet();
    for (const GoldenCase &c : GoldenCases) {
        SCOPED_TRACE(c.tileset);
        Intake intake;
        takeInPicture(Golden + c.picture, {c.format}, intake);
        ASSERT_TRUE(intake.accepted());
        ASSERT_LE(c.set, intake.setCount);
        composeSheet(sheet, c.format, intake.strip, c.set - 1, guide);
        const std::string written = scratch.filePath(c.tileset).toStdString();
        saveTileset(sheet, written);

        const std::vector<std::uint8_t> expected = test::fileBytes(Golden + c.tileset);
        ASSERT_EQ(expected.size(), std::size_t(TilesetFileSize));
        const std::vector<std::uint8_t> actual = test::fileBytes(written);
        ASSERT_EQ(actual.size(), expected.size());
        // The first differing byte names the record and the tile pixel it belongs to.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (actual[i] != expected[i]) {
                const std::size_t inRecord = (i - TilesetHeaderSize) % TilesetRecordSize;
                FAIL() << "byte " << i << " differs: record " << (i - TilesetHeaderSize) / TilesetRecordSize
                       << ", tile pixel (" << inRecord / 96 << ", " << inRecord % 96 / 3 << ")";
            }
        }
    }
}

} // namespace
} // namespace tessaroll
