// How the window reads pictures: the "Transparency" and "Reduce MV/MZ art" settings of its menus open
// the picture shown again, and the strip, the preview and the tilesets are then what the library
// makes of the same file with the same settings.
#include "window_fixture.h"

#include "app/window_texts.h"
#include "convert/intake.h"
#include "app/window_layout_texts.h"
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/qimage_bridge.h"
#include "support/picture_files.h"
#include "support/png_builder.h"
#include "tileset/tile_sheet.h"
#include "view/paint_box.h"
#include "view/scroll_box.h"

#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace tessaroll;

namespace {

// A 32 x 32 block of every tile rimmed by eight pixels whose opacity runs through every value, so
// that blending and cutting differ in many pixels, at the threshold and one below it too.
QImage softEdgedPicture(int width, int height)
{
    QImage picture = test::uniqueImage(width, height).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int fromEdge = std::min({x % 32, 31 - x % 32, y % 32, 31 - y % 32});
            const int alpha = fromEdge < 8 ? (x * 37 + y * 11) % 256 : 255;
            const QRgb colour = picture.pixel(x, y);
            picture.setPixel(x, y, qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha));
        }
    }
    return picture;
}

// An RPG Maker 2000/2003 chipset in 256 colours whose background is index 0, magenta, and whose
// index 5 is magenta too: only the index makes the background.
QImage paletteChipset()
{
    QImage picture(480, 256, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours << qRgb((i * 53) & 255, (i * 97 + 40) & 255, (i * 29 + 80) & 255);
    colours[0] = colours[5] = qRgb(255, 0, 255);
    picture.setColorTable(colours);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 480; ++x)
            picture.setPixel(x, y, (x / 8 + y / 8) % 3 == 0 ? 0 : 1 + (x / 4 * 7 + y / 4 * 3) % 250);
    }
    return picture;
}

// RPG Maker XP frames whose top-left colour also paints a stripe of every tile, with opaque pixels
// of exactly (0, 1, 2) here and there.
QImage keyedFrames()
{
    QImage picture = test::uniqueImage(192, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 192; ++x) {
            if (x % 16 < 3)
                picture.setPixel(x, y, qRgb(10, 200, 30));
            else if (y % 20 == 5 && x % 7 == 0)
                picture.setPixel(x, y, rgbOf(BlankColour));
        }
    }
    return picture;
}

IntakeOptions withAlpha(AlphaRule rule)
{
    IntakeOptions options;
    options.transparency.alpha = rule;
    return options;
}

IntakeOptions withKeys(std::vector<TransparencyKey> keys, bool keepBlank = false)
{
    IntakeOptions options;
    options.transparency.keys = std::move(keys);
    options.transparency.keepBlank = keepBlank;
    return options;
}

struct TransparencyRow {
    const char *name;
    std::function<QImage()> picture;
    SourceFormat format;
    QStringList choices;        // entries of the Transparency submenu, chosen in this order
    IntakeOptions expected;     // the settings they make
    QStringList undo;           // the entries that bring the defaults back
};

} // namespace

class TransparencyTest : public WindowTest, public testing::WithParamInterface<TransparencyRow> {};

TEST_P(TransparencyTest, EachSettingOpensThePictureAgainAsTheLibraryReadsIt)
{
    const TransparencyRow &row = GetParam();
    chooseFormat(row.format);
    const QString path = writePicture(row.name, row.picture());
    open(path);
    ASSERT_EQ(state().loadState, lsReady);
    const Raster plain = test::libraryStrip(path.toStdString(), row.format, {});
    EXPECT_EQ(form->importer().setStrip(), plain);
    // Set 2 selected: a reopened picture keeps it.
    QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(96 + 10, 10));
    const QString success = staticText1()->text();
    staticText1()->setText(QStringLiteral("earlier text"));

    // From the strip's menu and from the preview's, in turn.
    for (qsizetype i = 0; i < row.choices.size(); ++i)
        choose(i % 2 == 0 ? rightPress(96 + 10) : rightPressPreview(), "Transparency > " + row.choices[i]);
    ASSERT_TRUE(errors->shown.empty()) << errors->shown[0].text.toStdString();
    EXPECT_EQ(form->importer().intakeOptions().transparency.alpha, row.expected.transparency.alpha);
    EXPECT_EQ(form->importer().intakeOptions().transparency.keys, row.expected.transparency.keys);
    EXPECT_EQ(form->importer().intakeOptions().transparency.keepBlank, row.expected.transparency.keepBlank);

    const Raster strip = test::libraryStrip(path.toStdString(), row.format, row.expected);
    EXPECT_NE(strip, plain);   // the picture shows what the settings change
    EXPECT_EQ(form->importer().setStrip(), strip);
    EXPECT_EQ(staticText1()->text(), success);
    EXPECT_EQ(state().loadState, lsReady);
    EXPECT_EQ(state().selectedSet, 1);
    // The views show it at once: the preview is the selected set, the strip view set 1 inside its frames.
    Raster set(96, 128);
    blockCopy(strip, 96, 0, 96, 128, set, 0, 0);
    EXPECT_EQ(rasterFromImage(grabbed(paintBox2())), set);
    Raster shown(90, 122);
    Raster expectedShown(90, 122);
    blockCopy(rasterFromImage(grabbed(paintBox1())), 96 + 3, 3, 90, 122, shown, 0, 0);
    blockCopy(strip, 96 + 3, 3, 90, 122, expectedShown, 0, 0);
    EXPECT_EQ(shown, expectedShown);
    // The export writes what is shown.
    const QString target = folder.filePath("set.tst");
    exportTo(target);
    EXPECT_EQ(fileBytes(target.toStdString()), libraryTileset(row.format, strip, 1));

    for (const QString &entry : row.undo)
        choose(rightPressPreview(), "Transparency > " + entry);
    EXPECT_EQ(form->importer().setStrip(), plain);
}

INSTANTIATE_TEST_SUITE_P(
    Window, TransparencyTest,
    testing::Values(
        TransparencyRow{"soft.png", [] { return softEdgedPicture(288, 128); }, sfRpgMakerXP,
                        {"Cut edges at half opacity"}, withAlpha({AlphaMode::Cut, 128}), {"Blend edges onto the blank colour"}},
        TransparencyRow{"chips.png", paletteChipset, sfRpgMaker2k, {"Palette index 0 is transparent"},
                        withKeys({indexKey(0)}), {"Palette index 0 is transparent"}},
        TransparencyRow{"keyed.png", keyedFrames, sfRpgMakerXP,
                        {"Top-left colour is transparent", "Keep opaque (0, 1, 2) pixels"}, withKeys({topLeftKey()}, true),
                        {"Keep opaque (0, 1, 2) pixels", "Top-left colour is transparent"}},
        TransparencyRow{"kept.png", keyedFrames, sfRpgMakerXP, {"Keep opaque (0, 1, 2) pixels"}, withKeys({}, true),
                        {"Keep opaque (0, 1, 2) pixels"}}),
    [](const testing::TestParamInfo<TransparencyRow> &info) {
        return std::string(info.param.name).substr(0, std::string(info.param.name).find('.'));
    });

TEST_F(WindowTest, TheFixturesAreThePicturesTheyClaim)
{
    const LoadedPicture palette = test::readPicture(writePicture("chips.png", paletteChipset()).toStdString());
    EXPECT_TRUE(palette.hasPalette());
    EXPECT_FALSE(palette.hasTransparency());
    const LoadedPicture soft = test::readPicture(writePicture("soft.png", softEdgedPicture(96, 128)).toStdString());
    EXPECT_TRUE(soft.hasTransparency());
    EXPECT_FALSE(soft.hasPalette());
}

TEST_F(WindowTest, ThePaletteKeyTellsOfAPictureWithoutAPalette)
{
    chooseFormat(sfRpgMakerXP);
    const QString rgb = writePicture("rgb.png", keyedFrames());
    open(rgb);
    choose(rightPress(10), "Transparency > Palette index 0 is transparent");

    // The key is left out, not refused: the picture opens as it would without it.
    EXPECT_TRUE(errors->shown.empty());
    EXPECT_EQ(statusBar1()->currentMessage(), QStringLiteral("This picture has no palette"));
    EXPECT_EQ(state().loadState, lsReady);
    EXPECT_EQ(form->importer().setStrip(), test::libraryStrip(rgb.toStdString(), sfRpgMakerXP, {}));
    EXPECT_EQ(form->importer().intakeOptions().transparency.keys, std::vector<TransparencyKey>{indexKey(0)});

    // Each such picture says so; a picture with a palette takes the key, and the message goes.
    statusBar1()->clearMessage();
    open(rgb);
    EXPECT_EQ(statusBar1()->currentMessage(), QStringLiteral("This picture has no palette"));
    chooseFormat(sfRpgMaker2k);
    const QString chips = writePicture("chips.png", paletteChipset());
    open(chips);
    EXPECT_EQ(statusBar1()->currentMessage(), QString());
    EXPECT_EQ(form->importer().setStrip(), test::libraryStrip(chips.toStdString(), sfRpgMaker2k, withKeys({indexKey(0)})));
}

TEST_F(WindowTest, SettingsChangedWhileThePictureIsRefusedApplyWhenItOpens)
{
    chooseFormat(sfRpgMakerXP);
    const QString path = writePicture("soft.png", softEdgedPicture(192, 128));
    open(path);
    // Another format refuses the picture, which stays the picture shown: it is read again with the new
    // settings, and refused again.
    chooseFormat(sfRpgMaker2k);
    dialogs->calls.clear();
    choose(rightPressPreview(), "Transparency > Cut edges at half opacity");
    EXPECT_EQ(state().loadState, lsEmpty);
    EXPECT_EQ(staticText1()->text(), Rejected2kText);
    EXPECT_TRUE(dialogs->calls.empty());
    EXPECT_TRUE(errors->shown.empty());

    // Back in its own layout it opens with them.
    chooseFormat(sfRpgMakerXP);
    EXPECT_EQ(state().loadState, lsReady);
    EXPECT_EQ(form->importer().setStrip(), test::libraryStrip(path.toStdString(), sfRpgMakerXP, withAlpha({AlphaMode::Cut, 128})));

    // A picture refused by its size is the picture shown: it is read again, and refused again.
    chooseFormat(sfSimRpgMaker);
    open(path);
    staticText1()->setText(QStringLiteral("earlier text"));
    choose(rightPressPreview(), "Transparency > Blend edges onto the blank colour");
    EXPECT_EQ(staticText1()->text(), RejectedText);
    EXPECT_EQ(state().loadState, lsEmpty);
}

TEST_F(WindowTest, APictureGoneSinceFailsAsOpenWould)
{
    chooseFormat(sfRpgMakerXP);
    const QString path = writePicture("soft.png", softEdgedPicture(192, 128));
    open(path);
    ASSERT_TRUE(QFile::remove(path));
    choose(rightPress(10), "Transparency > Cut edges at half opacity");
    ASSERT_EQ(errors->shown.size(), 1u);
    EXPECT_EQ(errors->shown[0].text, QStringLiteral("Cannot open file %1 (No such file or directory).").arg(path));
    EXPECT_EQ(state().loadState, lsEmpty);
    EXPECT_FALSE(speedButton2()->isEnabled());
    // No set that cannot be imported is shown: the strip is gone, and the text is the layout's start.
    EXPECT_EQ(paintBox1()->size(), QSize(0, 0));
    EXPECT_TRUE(form->importer().setStrip().isEmpty());
    EXPECT_EQ(staticText1()->text(), XpInstruction);
    EXPECT_TRUE(form->importer().everySetFiles().empty());
    // The setting stands, and what fails once is not tried again.
    EXPECT_EQ(form->importer().intakeOptions().transparency.alpha, (AlphaRule{AlphaMode::Cut, 128}));
    choose(rightPressPreview(), "Transparency > Keep opaque (0, 1, 2) pixels");
    EXPECT_EQ(errors->shown.size(), 1u);
}

TEST_F(WindowTest, APictureRefusedByItsHeaderIsNeverDecoded)
{
    // Headers over data that cannot be decoded at all: a refusal by size, with no error box, shows
    // that nothing was decoded; the earlier strip stays behind the closed gate, as for any refusal.
    struct Row {
        int format;
        std::uint32_t width, height;
    };
    const Row rows[] = {
        {sfRpgMakerXP, 96 * 19418, 144},        // the largest MV/MZ strip, with XP chosen
        {sfRpgMakerXP, 16384, 16384},
        {sfOtherImage, 256, (1u << 20) + 1},    // a stack too tall to decode
        {sfRpgMakerVX, 64 * 21846, 96},         // a VX strip whose sets could not be made
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        chooseFormat(row.format);
        open(writePicture("good.png", test::uniqueImage(row.format == sfOtherImage ? 256 : 96 * 2,
                                                        row.format == sfOtherImage ? 192 : row.format == sfRpgMakerVX ? 96 : 128)));
        ASSERT_EQ(state().loadState, lsReady);
        const int before = form->importer().setStrip().width();
        std::vector<std::uint8_t> png = test::pngSignature();
        test::appendChunk(png, "IHDR", test::ihdrData(row.width, row.height, 8, 2));
        test::appendChunk(png, "IDAT", std::vector<std::uint8_t>(32000, 0xee));
        const QString path = folder.filePath("huge.png");
        test::writeFile(path, QByteArray(reinterpret_cast<const char *>(png.data()), qsizetype(png.size())));
        open(path);
        EXPECT_TRUE(errors->shown.empty()) << errors->shown.front().text.toStdString();
        EXPECT_EQ(staticText1()->text(), uiText(sizeTestText(SourceFormat(row.format), {})));
        EXPECT_EQ(state().loadState, lsEmpty);
        EXPECT_EQ(form->importer().setStrip().width(), before);
    }
}

TEST_F(WindowTest, AReopenedStripKeepsItsScrolling)
{
    chooseFormat(sfRpgMakerXP);
    open(writePicture("long.png", softEdgedPicture(96 * 12, 128)));
    scrollBox1()->scrollIntoView(QRect(96 * 9, 0, 96, 128));
    QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(96 * 9 + 10, 10));
    const int scrolled = scrollBox1()->horizontalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    choose(rightPress(96 * 9 + 10), "Transparency > Cut edges at half opacity");
    EXPECT_EQ(state().selectedSet, 9);
    EXPECT_EQ(scrollBox1()->horizontalScrollBar()->value(), scrolled);
}

class MvArtTest : public WindowTest {
protected:
    IntakeOptions sharp() const
    {
        IntakeOptions options;
        options.scale = MvScale::Sharp;
        return options;
    }
};

TEST_F(MvArtTest, AnA2SheetGivesTheLibrarysStripAndTilesetsSmoothOrSharp)
{
    chooseFormat(sfRpgMakerMV);
    const QString path = writePicture("sheet.png", softEdgedPicture(768, 576));
    open(path);
    ASSERT_EQ(state().loadState, lsReady);
    EXPECT_EQ(state().setCount, 32);
    EXPECT_EQ(staticText1()->text(), SeveralSetsText);
    EXPECT_EQ(paintBox1()->size(), QSize(32 * 96, 128));
    const Raster smooth = test::libraryStrip(path.toStdString(), sfRpgMakerMV, {});
    EXPECT_EQ(form->importer().setStrip(), smooth);
    for (int set : {0, 8, 31}) {
        scrollBox1()->scrollIntoView(QRect(96 * set, 0, 96, 128));
        QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(96 * set + 10, 10));
        const QString target = folder.filePath(QStringLiteral("smooth%1.tst").arg(set + 1));
        exportTo(target);
        EXPECT_EQ(dialogs->calls.back().offered, QStringLiteral("autotiles_sheet-f%1.tst").arg(set + 1));
        EXPECT_EQ(fileBytes(target.toStdString()), libraryTileset(sfRpgMakerMV, smooth, set))
            << set;
    }

    choose(rightPress(96 * 31 + 10), "Reduce MV/MZ art > Sharp");
    ASSERT_TRUE(errors->shown.empty()) << errors->shown[0].text.toStdString();
    EXPECT_EQ(form->importer().intakeOptions().scale, MvScale::Sharp);
    const Raster sharpStrip = test::libraryStrip(path.toStdString(), sfRpgMakerMV, sharp());
    EXPECT_NE(sharpStrip, smooth);
    EXPECT_EQ(form->importer().setStrip(), sharpStrip);
    EXPECT_EQ(state().selectedSet, 31);
    const QString target = folder.filePath("sharp32.tst");
    exportTo(target);
    EXPECT_EQ(fileBytes(target.toStdString()), libraryTileset(sfRpgMakerMV, sharpStrip, 31));
    EXPECT_EQ(entriesOf(*rightPress(96 * 31 + 10)).at(6), QStringLiteral("Reduce MV/MZ art > [ ] Smooth, [x] Sharp"));
    form->setMenu()->hide();

    choose(rightPress(96 * 31 + 10), "Reduce MV/MZ art > Smooth");
    EXPECT_EQ(form->importer().setStrip(), smooth);
}

TEST_F(MvArtTest, TheReductionChangesOnlyMvArt)
{
    chooseFormat(sfRpgMakerXP);
    const QString frames = writePicture("soft.png", softEdgedPicture(192, 128));
    open(frames);
    staticText1()->setText(QStringLiteral("earlier text"));
    QMenu *menu = rightPress(10);
    const std::vector<QString> paints = paintsDuring([&] { choose(menu, "Reduce MV/MZ art > Sharp"); });
    EXPECT_TRUE(paints.empty());
    EXPECT_EQ(staticText1()->text(), QStringLiteral("earlier text"));
    EXPECT_EQ(form->importer().intakeOptions().scale, MvScale::Sharp);
    EXPECT_EQ(form->importer().setStrip(), test::libraryStrip(frames.toStdString(), sfRpgMakerXP, {}));

    // The setting lasts: the next MV/MZ autotile is reduced by it, and transparency with it.
    chooseFormat(sfRpgMakerMV);
    const QString single = writePicture("single.png", softEdgedPicture(96 * 2, 144));
    open(single);
    EXPECT_EQ(state().setCount, 2);
    EXPECT_EQ(form->importer().setStrip(), test::libraryStrip(single.toStdString(), sfRpgMakerMV, sharp()));
    choose(rightPress(10), "Transparency > Cut edges at half opacity");
    IntakeOptions both = sharp();
    both.transparency.alpha = {AlphaMode::Cut, 128};
    EXPECT_EQ(form->importer().setStrip(), test::libraryStrip(single.toStdString(), sfRpgMakerMV, both));
}
