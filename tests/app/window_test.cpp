// The main window driven as a person would: the format list, the Open and "Import!" buttons, presses
// on the strip, keys, drops; the state read back, the views' pixels grabbed from the widgets.
#include "window_fixture.h"

#include "app/error_box.h"
#include "app/hints.h"
#include "app/window_texts.h"
#include "convert/flatten.h"
#include "convert/intake.h"
#include "platform/pictures/picture_loader.h"
#include "platform/pictures/qimage_bridge.h"
#include "platform/platform_error.h"
#include "support/picture_files.h"
#include "texts/layout_texts.h"
#include "tileset/set_preview.h"
#include "tileset/tile_sheet.h"
#include "tileset/tileset_file.h"
#include "view/paint_box.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include <cerrno>
#include <new>

using namespace tessaroll;

namespace {

// Callers use this to compare one area of a grabbed view with another image. QImage's == wants the
// same size and format as well as the same pixels, so the images compared are first brought to
// RGB32.
QImage part(const QImage &image, const QRect &area)
{
    return image.copy(area);
}

} // namespace

// The state before anything has been opened. Set numbers count from 0, so -1 is what tells
// "nothing selected" from "the first set selected".
TEST_F(WindowTest, StartsEmptyWithTheXpInstructionAndThePlaceholder)
{
    const tessaroll::Importer::WorkingState s = state();
    EXPECT_EQ(s.tileCursor, 0);
    EXPECT_EQ(s.format, sfRpgMakerXP);
    EXPECT_EQ(s.loadState, lsEmpty);
    EXPECT_EQ(s.setCount, 0);
    EXPECT_EQ(s.selectedSet, -1);
    EXPECT_EQ(s.baseName, "");
    // The sheet that an import fills has its full size from the start, before any picture has been
    // opened.
    EXPECT_EQ(form->importer().tileSheet().width(), 288);
    EXPECT_EQ(form->importer().tileSheet().height(), 192);

    EXPECT_EQ(comboBox1()->currentText(), QStringLiteral("RPG Maker XP"));
    EXPECT_EQ(staticText1()->text(), XpInstruction);
    EXPECT_FALSE(speedButton2()->isEnabled());
    // This 64 x 64 holds only until the first change of layout or the first picture: after a
    // change of layout with nothing open the view is 0 x 0, as the next test shows.
    EXPECT_EQ(paintBox1()->size(), QSize(64, 64));
    EXPECT_TRUE(form->importer().setStrip().isEmpty());

    // The preview is 96 x 128, narrower than the guide picture, so only the guide's left 96
    // columns can appear in it. Without the conversion to RGB32 the comparison could fail on the
    // format alone.
    const QImage placeholder = imageFromRaster(form->importer().guidePicture()).copy(0, 0, 96, 128).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(grabbed(paintBox2()), placeholder);
}

// Walks through layouts with nothing open. Only the instruction and the size of the strip view may
// differ from the start; the load state, the selection and the placeholder have to stay.
TEST_F(WindowTest, FormatChangeWithoutAPictureShowsItsInstruction)
{
    struct Row {
        int index;
        SourceFormat format;
        QString instruction;
    };
    // Index 0 comes last because the window starts with it: choosing it first would be no change
    // at all. At the end of the list it checks the way back to the first instruction.
    const Row rows[] = {
        {1, sfRpgMaker2k, QStringLiteral("Click Open to select an RPG Maker 2000/2003 Chipset.")},
        {2, sfSimRpgMaker, QStringLiteral("Click Open to select a Sim RPG Maker Tileset.")},
        {3, sfOtherImage,
         QStringLiteral("Click Open to select an image containing AutoTiles arranged vertically in the supported 8x6 format.")},
        {0, sfRpgMakerXP, XpInstruction},
    };
    // Grabbed before the first change, so that every layout is compared with what the window
    // showed at its start.
    const QImage placeholder = grabbed(paintBox2());
    for (const Row &row : rows) {
        chooseFormat(row.index);
        const tessaroll::Importer::WorkingState s = state();
        EXPECT_EQ(s.format, row.format);
        // The item's index and the enum's value are the same number. The tests rely on this
        // wherever they cast a row's index to SourceFormat.
        EXPECT_EQ(comboBox1()->currentIndex(), int(s.format));
        EXPECT_EQ(staticText1()->text(), row.instruction);
        EXPECT_EQ(s.loadState, lsEmpty);
        EXPECT_EQ(s.selectedSet, -1);
        EXPECT_FALSE(speedButton2()->isEnabled());
        EXPECT_EQ(paintBox1()->size(), QSize(0, 0));
        EXPECT_EQ(grabbed(paintBox2()), placeholder);
    }
}

// A change of layout while a picture is open opens that picture again in the new layout, rather than
// throwing it away: refused where it does not fit, and back as it was when the layout is chosen again.
TEST_F(WindowTest, FormatChangeOpensThePictureAgainInTheNewLayout)
{
    // 288 x 128 is three sets of 96 x 128 in the XP layout and no valid size for a chipset, so the
    // same picture is taken by one layout and refused by the other.
    const QString xp = writePicture("frames.png", test::uniqueImage(288, 128));
    open(xp);
    // Sets are 96 wide here, so x = 100 lies in set 1 (100 / 96 = 1). A selection other than 0 is
    // needed for the check further down that opening again starts from the first set.
    QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(100, 10));
    ASSERT_EQ(state().selectedSet, 1);

    // No file is chosen here: the change of layout alone reads the picture again and refuses it.
    // The gate closes, the strip view shrinks to nothing, and the status bar names both the size
    // wanted and the layout that would fit.
    chooseFormat(1);
    EXPECT_EQ(state().loadState, lsEmpty);
    EXPECT_FALSE(speedButton2()->isEnabled());
    EXPECT_EQ(staticText1()->text(), Rejected2kText);
    EXPECT_EQ(statusBar1()->currentMessage(),
              QStringLiteral("The picture is 288 x 128; RPG Maker 2k/2k3 takes 480 x 256. It has the size of an RPG "
                             "Maker XP autotile picture: choose that layout to open it."));
    EXPECT_EQ(paintBox1()->size(), QSize(0, 0));

    // Going back needs no dialog either, because the refused picture is still the one to open. It
    // is opened anew and not restored: the selection is 0, not the 1 it had before.
    chooseFormat(0);
    const tessaroll::Importer::WorkingState s = state();
    EXPECT_EQ(s.loadState, lsReady);
    EXPECT_EQ(s.setCount, 3);
    EXPECT_EQ(s.selectedSet, 0);
    EXPECT_EQ(staticText1()->text(), SeveralFramesText);
    EXPECT_EQ(paintBox1()->size(), QSize(288, 128));
    EXPECT_TRUE(speedButton2()->isEnabled());
    // The advice from the refusal must go once the picture has been accepted, or the bar would go
    // on telling the user to choose a layout that is already chosen.
    EXPECT_EQ(statusBar1()->currentMessage(), QString());

    // A picture refused by the layout says which would take it; choosing that one opens it.
    open(writePicture("World_A2.png", test::uniqueImage(512, 384)));
    EXPECT_EQ(staticText1()->text(), RejectedText);
    EXPECT_EQ(statusBar1()->currentMessage(),
              QStringLiteral("The picture is 512 x 384; RPG Maker XP takes 96 n x 128. It has the size of an RPG "
                             "Maker VX/Ace sheet: choose that layout to open it."));
    // Longer than the bar: its hint holds it whole.
    EXPECT_EQ(statusBar1()->toolTip(), statusBar1()->currentMessage());
    // Sets in this sheet are 64 x 96, so 512 x 384 holds 512 / 64 = 8 across and 384 / 96 = 4
    // down, which makes the 32 expected below.
    chooseFormat(4);
    EXPECT_EQ(state().loadState, lsReady);
    EXPECT_EQ(state().setCount, 32);
    EXPECT_EQ(state().baseName, "World_A2");

    // A size that no layout takes says only what the chosen one takes.
    open(writePicture("odd.png", test::uniqueImage(100, 100)));
    // The VX/Ace layout is still chosen from the step before, so its sizes are the ones listed. No
    // second sentence follows, since there is no layout to recommend.
    EXPECT_EQ(statusBar1()->currentMessage(),
              QStringLiteral("The picture is 100 x 100; RPG Maker VX/Ace takes 512 x 384, 512 x 256, 512 x 480 or 64 n x 96."));
}

// Choosing the current layout again must not open the picture again. That would put the selection
// back to 0, replace the instruction and repaint the strip, and each of these is checked.
TEST_F(WindowTest, TheSameFormatAgainChangesNothing)
{
    open(writePicture("frames.png", test::uniqueImage(288, 128)));
    // x = 200 is in set 2 (200 / 96 = 2). With the default set 0 selected, an unwanted reload
    // would go unnoticed.
    QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(200, 10));
    staticText1()->setText(QStringLiteral("a text of the user's last action"));

    QSignalSpy stripPaints(paintBox1(), &PaintBox::paint);
    // The signal is emitted by hand because QComboBox sends currentIndexChanged only when the
    // index really changes; setting the same index would never reach the window's handler.
    emit comboBox1()->currentIndexChanged(comboBox1()->currentIndex());
    const tessaroll::Importer::WorkingState s = state();
    EXPECT_EQ(s.loadState, lsReady);
    EXPECT_EQ(s.selectedSet, 2);
    EXPECT_EQ(s.setCount, 3);
    EXPECT_TRUE(speedButton2()->isEnabled());
    EXPECT_EQ(paintBox1()->size(), QSize(288, 128));
    EXPECT_EQ(staticText1()->text(), QStringLiteral("a text of the user's last action"));
    EXPECT_EQ(stripPaints.count(), 0);
}

TEST_F(WindowTest, CancelledOpenChangesNothing)
{
    // Four sets of 96, and the press below at x = 300 selects the last one (300 / 96 = 3), so that
    // both the count and the selection differ from what a fresh window has.
    open(writePicture("frames.png", test::uniqueImage(384, 128)));
    QTest::mouseClick(paintBox1(), Qt::RightButton, {}, QPoint(300, 10));
    QSignalSpy stripPaints(paintBox1(), &PaintBox::paint);

    // No name stands for a dialog that was cancelled. The picture opened before must stay ready,
    // with its selection and its text, and without a repaint.
    open(std::nullopt);
    const tessaroll::Importer::WorkingState s = state();
    EXPECT_EQ(s.loadState, lsReady);
    EXPECT_EQ(s.selectedSet, 3);
    EXPECT_EQ(s.setCount, 4);
    EXPECT_TRUE(speedButton2()->isEnabled());
    EXPECT_EQ(staticText1()->text(), SeveralFramesText);
    EXPECT_EQ(stripPaints.count(), 0);
    EXPECT_TRUE(errors->shown.empty());
}

TEST_F(WindowTest, OpenDialogHasItsFilterAndOffersThePreviousName)
{
    // The dialog is asked twice: once with nothing opened before, so it offers no name, and once
    // after a picture, when it offers that picture's whole path. The cancelled second call is
    // enough to see the offer.
    const QString first = writePicture("first.png", test::uniqueImage(96, 128));
    open(first);
    open(std::nullopt);
    ASSERT_EQ(dialogs->calls.size(), 2u);
    const FileDialogSettings &settings = dialogs->calls[0].settings;
    EXPECT_EQ(settings.filterLabel, QStringLiteral("Supported Image Files (*.bmp;*.png)"));
    EXPECT_EQ(settings.filterPatterns, QStringList({QStringLiteral("*.bmp"), QStringLiteral("*.png")}));
    EXPECT_TRUE(settings.defaultExtension.isEmpty());
    EXPECT_FALSE(settings.forSaving);
    EXPECT_EQ(dialogs->calls[0].offered, QString());
    EXPECT_EQ(dialogs->calls[1].offered, first);
}

// A load can fail on the extension, on opening the file or on decoding it. All three must end
// alike: one error box, the gate closed, and everything else left as the earlier picture had it.
TEST_F(WindowTest, FailedLoadClosesTheGateAndShowsTheErrorBox)
{
    struct Row {
        QString name;
        QByteArray contents;   // empty: the file is not written
        QString message;       // %1: the path
    };
    // The .jpg file is really written, so its message can come only from the extension. The .png
    // is never written, so opening it fails. The .bmp starts with a bitmap's two letters but has
    // no valid header after them.
    const Row rows[] = {
        {"picture.jpg", "not read", "Unknown picture file extension (.jpg)"},
        {"missing.png", "", "Cannot open file %1 (No such file or directory)."},
        {"broken.bmp", "BM but not a bitmap", "Bitmap image is not valid."},
    };
    const QString good = writePicture("frames.png", test::uniqueImage(384, 128));
    for (const Row &row : rows) {
        // Every row starts again from a ready picture with set 2 selected, because the row before
        // has closed the gate.
        open(good);
        QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(200, 10));
        // A text that the window itself never sets, so that any write to the instructions during
        // the failed load shows.
        staticText1()->setText(QStringLiteral("earlier text"));
        errors->shown.clear();

        const QString path = folder.filePath(row.name);
        if (!row.contents.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.contents);
        }
        QSignalSpy stripPaints(paintBox1(), &PaintBox::paint);
        open(path);
        ASSERT_EQ(errors->shown.size(), 1u) << row.name.toStdString();
        EXPECT_EQ(errors->shown[0].caption, QStringLiteral("Tessaroll"));
        // Only a message with a %1 goes through arg(): QString warns when there is no place marker
        // to replace.
        EXPECT_EQ(errors->shown[0].text, row.message.contains("%1") ? row.message.arg(path) : row.message);
        const tessaroll::Importer::WorkingState s = state();
        EXPECT_EQ(s.loadState, lsEmpty);
        EXPECT_FALSE(speedButton2()->isEnabled());
        EXPECT_EQ(staticText1()->text(), QStringLiteral("earlier text"));
        // The failed file's name is not taken over. The name, the strip and the size of its view
        // still belong to the earlier picture, unlike after a refused size, where the name changes
        // and the view shrinks to 0 x 0.
        EXPECT_EQ(s.baseName, "frames");
        EXPECT_EQ(paintBox1()->size(), QSize(384, 128));
        EXPECT_EQ(form->importer().setStrip().width(), 384);
        // Nothing asks the strip to repaint after the failure, so the screen may go on showing the
        // old picture until something else causes a paint. The grab that follows is such a cause.
        EXPECT_EQ(stripPaints.count(), 0);
        // Once the views paint again they show the empty state.
        EXPECT_EQ(grabbed(paintBox2()), imageFromRaster(form->importer().guidePicture()).copy(0, 0, 96, 128).convertToFormat(QImage::Format_RGB32));
    }
    // The window goes on working.
    open(good);
    EXPECT_EQ(state().loadState, lsReady);
}

TEST_F(WindowTest, RejectedSizesKeepTheGateClosed)
{
    struct Row {
        int format;
        QSize size;
        QString text;
    };
    // Most sizes miss a valid one by a single pixel: 129 for 128, 95 for 96, 255 for 256. 100 is
    // above one set's width but no multiple of 96, and 128 x 96 is a valid size with its sides
    // exchanged.
    const Row rows[] = {
        {0, {96, 129}, RejectedText}, {0, {95, 128}, RejectedText}, {0, {100, 128}, RejectedText},
        {0, {128, 96}, RejectedText}, {1, {480, 255}, Rejected2kText}, {2, {384, 1023}, RejectedText},
        {3, {255, 192}, RejectedText}, {3, {256, 191}, RejectedText},
    };
    const QString good = writePicture("good.png", test::uniqueImage(192, 128));
    for (const Row &row : rows) {
        chooseFormat(0);
        // A good picture of two sets comes first, so that the refusal has an earlier strip, count
        // and selection to leave alone.
        open(good);
        ASSERT_EQ(state().setCount, 2);
        chooseFormat(row.format);
        // Read only after the change of layout, which may itself refuse the good picture and touch
        // the selection. What is tested is that the refused open below leaves the value found
        // here.
        const int selectedBefore = state().selectedSet;

        // Two dots in the name: the base name ends at the first one, which gives "odd" and not
        // "odd.size".
        const QString name = QStringLiteral("odd.size.png");
        QSignalSpy previewPaints(paintBox2(), &PaintBox::paint);
        open(writePicture(name, test::uniqueImage(row.size.width(), row.size.height())));
        const tessaroll::Importer::WorkingState s = state();
        EXPECT_EQ(staticText1()->text(), row.text) << row.size.width() << "x" << row.size.height();
        EXPECT_EQ(s.loadState, lsEmpty);
        EXPECT_FALSE(speedButton2()->isEnabled());
        EXPECT_EQ(paintBox1()->size(), QSize(0, 0));
        // A refused picture does hand over its name, although the set count and the selection stay
        // those of the picture before it.
        EXPECT_EQ(s.baseName, "odd");
        EXPECT_EQ(s.setCount, 2);
        EXPECT_EQ(s.selectedSet, selectedBefore);
        // The size in the picture's header refuses it: nothing of it is decoded, and the earlier strip
        // stays behind the closed gate.
        EXPECT_EQ(form->importer().setStrip().width(), 192);
        // The spy was made after the change of layout, so this is the one repaint caused by the
        // refused open. A refusal is told by the texts alone; the error box is kept for failures.
        EXPECT_EQ(previewPaints.count(), 1);
        EXPECT_TRUE(errors->shown.empty());
    }
}

// Opens valid pictures in four layouts and compares the whole outcome: state, texts, sizes, order
// of painting and the strip's pixels.
TEST_F(WindowTest, AcceptedPicturesBecomeAReadyStripWithTheFirstSetSelected)
{
    struct Row {
        int format;
        QString name;
        QSize size;
        int setCount;
        QSize strip;
        QString text;
        std::string baseName;
    };
    // The strip puts all sets side by side. A chipset has 18 sets of 96, so 1728 across; the Sim
    // picture 4 of 256, so 1024. The stack is 400 high: 400 / 192 gives 2 whole blocks, the 16
    // rows left over are ignored, and the strip is 512 wide. The names check upper-case
    // extensions, a cut at the first dot, and an empty base name.
    const Row rows[] = {
        {0, "one.png", {96, 128}, 1, {96, 128}, OneFrameText, "one"},
        {0, "stone.old.png", {384, 128}, 4, {384, 128}, SeveralFramesText, "stone"},
        {0, "CAPS.PNG", {192, 128}, 2, {192, 128}, SeveralFramesText, "CAPS"},
        {0, "bitmap.Bmp", {96, 128}, 1, {96, 128}, OneFrameText, "bitmap"},
        {0, ".png", {96, 128}, 1, {96, 128}, OneFrameText, ""},
        {1, "chipset.png", {480, 256}, 18, {1728, 128}, SeveralSetsText, "chipset"},
        {2, "sim.png", {384, 1024}, 4, {1024, 192}, SeveralSetsText, "sim"},
        {3, "stack.png", {256, 400}, 2, {512, 192}, BlockStackText, "stack"},
    };
    for (const Row &row : rows) {
        chooseFormat(row.format);
        const QString path = writePicture(row.name, test::uniqueImage(row.size.width(), row.size.height()));
        // Collects the names of the views in the order in which they paint while the file is
        // opened. Comparing the whole list below also catches a view that paints twice.
        const std::vector<QString> order = paintsDuring([&] { open(path); });

        SCOPED_TRACE(row.name.toStdString());
        ASSERT_TRUE(errors->shown.empty()) << errors->shown[0].text.toStdString();
        const tessaroll::Importer::WorkingState s = state();
        EXPECT_EQ(s.loadState, lsReady);
        EXPECT_TRUE(speedButton2()->isEnabled());
        EXPECT_EQ(s.setCount, row.setCount);
        EXPECT_EQ(s.selectedSet, 0);
        EXPECT_EQ(s.baseName, row.baseName);
        EXPECT_EQ(staticText1()->text(), row.text);
        EXPECT_EQ(paintBox1()->size(), row.strip);
        // The label that holds the loaded picture has to follow the strip's size, although it is
        // never visible.
        EXPECT_EQ(form->findChild<QLabel *>("loadedPictureLabel")->size(), row.strip);
        EXPECT_EQ(order, (std::vector<QString>{"strip", "preview"}));

        const SourceFormat format = SourceFormat(row.format);
        // The same file is taken through the conversion functions without the window. If the two
        // strips differ, the window has changed the picture on its way or has passed the wrong
        // layout.
        const Raster expected = buildSetStrip(format, flattenOntoBlank(test::readPicture(path.toStdString())));
        EXPECT_TRUE(form->importer().setStrip() == expected);
    }
}

TEST_F(WindowTest, StripFramesRingEverySetAndThreeRingsTheSelectedOne)
{
    struct Row {
        int format;
        QSize picture;
        int pitch;
        int height;
        int select;   // the set pressed on before grabbing
    };
    // The selected set is once the first, once the last and once the middle one, and both widths
    // of set occur. The third picture is 576 high, so it holds 576 / 192 = 3 blocks.
    const Row rows[] = {
        {0, {288, 128}, 96, 128, 0},
        {0, {288, 128}, 96, 128, 2},
        {3, {256, 576}, 256, 192, 1},
    };
    for (const Row &row : rows) {
        chooseFormat(row.format);
        open(writePicture("strip.png", test::uniqueImage(row.picture.width(), row.picture.height())));
        QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(row.select * row.pitch + 5, 5));
        ASSERT_EQ(state().selectedSet, row.select);

        const QImage view = grabbed(paintBox1());
        const Raster &strip = form->importer().setStrip();
        const QRgb black = qRgb(0, 0, 0);
        const QRgb white = qRgb(255, 255, 255);
        const QRgb highlight = paintBox1()->palette().color(QPalette::Highlight).rgb();
        const int sets = state().setCount;
        const int P = row.pitch;
        const int H = row.height;
        ASSERT_EQ(view.size(), QSize(sets * P, H));
        for (int i = 0; i < sets; ++i) {
            SCOPED_TRACE("set " + std::to_string(i));
            const bool selected = i == row.select;
            // What each pixel of set i must be: frame colour, or the strip's own pixel.
            auto expectedAt = [&](int x, int y) -> QRgb {
                // The column counted from the set's own left edge, 0 to P - 1, so that one rule
                // serves all sets.
                const int lx = x - i * P;
                // Tells whether the pixel lies on the one-pixel rectangle d pixels inside the
                // set's edge. The first half covers the left and right sides, the second the top
                // and bottom. For a 96 x 128 set and d = 1 these are columns 1 and 94 over rows 1
                // to 126, and rows 1 and 126 over columns 1 to 94.
                auto onRing = [&](int d) {
                    return ((lx == d || lx == P - 1 - d) && y >= d && y <= H - 1 - d)
                        || ((y == d || y == H - 1 - d) && lx >= d && lx <= P - 1 - d);
                };
                // From the edge inwards a selected set has the highlight, then black, then white.
                // Any other set has only the black ring, one pixel in, so its outermost pixels
                // must still be the picture's own.
                if (selected && onRing(0))
                    return highlight;
                if (onRing(1))
                    return black;
                if (selected && onRing(2))
                    return white;
                return rgbOf(strip.pixel(x, y));
            };
            int wrong = 0;
            for (int y = 0; y < H; ++y) {
                for (int x = i * P; x < (i + 1) * P; ++x) {
                    // The count goes up only when a pixel differs, because && stops before it
                    // otherwise. Just the first three are reported one by one, so a wholly wrong
                    // view does not flood the log; the total is still checked afterwards.
                    if (view.pixel(x, y) != expectedAt(x, y) && wrong++ < 3)
                        ADD_FAILURE() << "pixel " << x << "," << y;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
        // Painting twice in the same state gives the same pixels.
        EXPECT_EQ(grabbed(paintBox1()), view);
    }
}

TEST_F(WindowTest, PressesSelectBySetColumnsWithAnyButton)
{
    struct Row {
        int format;
        QSize picture;
        int x;
        int y;
        int set;
    };
    // Both sides of each border between sets are pressed: 95 is still set 0 and 96 is set 1, 191
    // is set 1 and 192 is set 2. For the wide sets the border is between 255 and 256. The rows of
    // y vary to show that only x decides.
    const Row rows[] = {
        {0, {288, 128}, 0, 1, 0},   {0, {288, 128}, 95, 64, 0},  {0, {288, 128}, 96, 127, 1},
        {0, {288, 128}, 191, 5, 1}, {0, {288, 128}, 192, 5, 2},  {0, {288, 128}, 287, 127, 2},
        {3, {256, 384}, 255, 5, 0}, {3, {256, 384}, 256, 191, 1}, {0, {96, 128}, 50, 50, 0},
    };
    for (const Row &row : rows) {
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            chooseFormat(row.format);
            open(writePicture("strip.png", test::uniqueImage(row.picture.width(), row.picture.height())));
            // Start from another set where there is one, so that the press has to move the selection.
            const int other = row.set == 0 ? state().setCount - 1 : 0;
            // (QTest reads the point (0, 0) as the widget's centre.)
            QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(other * (row.format == 0 ? 96 : 256) + 3, 3));
            ASSERT_EQ(state().selectedSet, other);

            // Press and release are sent apart, and together they may cause just one repaint of
            // each view. In the last row the only set is already selected, so this also shows that
            // pressing it again still repaints.
            const std::vector<QString> order = paintsDuring([&] {
                QTest::mousePress(paintBox1(), button, {}, QPoint(row.x, row.y));
                QTest::mouseRelease(paintBox1(), button, {}, QPoint(row.x, row.y));
            });
            EXPECT_EQ(state().selectedSet, row.set) << "x " << row.x << " button " << int(button);
            EXPECT_EQ(order, (std::vector<QString>{"strip", "preview"}));
        }
    }
}

TEST_F(WindowTest, PressesOutsideTheStripOrBeforeOneIsReadyAreIgnored)
{
    QSignalSpy stripPaints(paintBox1(), &PaintBox::paint);
    QSignalSpy previewPaints(paintBox2(), &PaintBox::paint);
    // The strip view is 64 x 64 at the start, so this point is inside it and the press does
    // arrive; it is the missing strip that makes it count for nothing.
    QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(state().selectedSet, -1);
    EXPECT_EQ(stripPaints.count(), 0);
    EXPECT_EQ(previewPaints.count(), 0);

    open(writePicture("strip.png", test::uniqueImage(288, 128)));
    QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(100, 10));
    ASSERT_EQ(state().selectedSet, 1);
    stripPaints.clear();
    previewPaints.clear();
    // While the mouse is grabbed a press can report an X beside the view.
    for (int x : {-1, -95, -96, -500, 288, 289, 5000}) {
        // Called directly, as these columns lie outside the widget. A plain division by 96 would
        // not be enough: -1 and -95 both give 0 because C++ rounds towards zero, and 288 gives 3,
        // one past the last set. Set 1 is selected beforehand, so a wrong move to 0 would show.
        form->stripPressed(x);
        EXPECT_EQ(state().selectedSet, 1) << "x " << x;
    }
    EXPECT_EQ(stripPaints.count(), 0);
    EXPECT_EQ(previewPaints.count(), 0);
}

TEST_F(WindowTest, PreviewShowsTheSelectedSet)
{
    struct Row {
        int format;
        QSize picture;
        int pitch;
    };
    const Row rows[] = {{0, {288, 128}, 96}, {1, {480, 256}, 96}, {2, {384, 1024}, 256}, {3, {256, 576}, 256}};
    for (const Row &row : rows) {
        chooseFormat(row.format);
        open(writePicture("strip.png", test::uniqueImage(row.picture.width(), row.picture.height())));
        const int sets = state().setCount;
        // The first, the last and a middle set, in that order: 0, 17 and 9 for the chipset's 18.
        // The middle one comes last so that the selection also moves back to the left.
        for (int set : {0, sets - 1, sets / 2}) {
            QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(set * row.pitch + 3, 3));
            ASSERT_EQ(state().selectedSet, set);
            const QImage preview = grabbed(paintBox2());
            const QImage expected = imageFromRaster(composePreview(SourceFormat(row.format), form->importer().setStrip(), set))
                                        .convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(preview, expected) << "format " << row.format << " set " << set;
            // For the narrow sets the preview is simply the selected set cut out of the strip,
            // which is checked here without composePreview. For the wide sets the preview is put
            // together from tiles, so two of its tiles are checked instead.
            if (row.pitch == 96) {
                EXPECT_EQ(preview, imageFromRaster(form->importer().setStrip()).copy(96 * set, 0, 96, 128).convertToFormat(QImage::Format_RGB32));
            } else {
                // Tile (0, 0) is cell 45 of the set, tile (1, 0) white.
                const QImage strip = imageFromRaster(form->importer().setStrip()).convertToFormat(QImage::Format_RGB32);
                // A block has 8 cells of 32 pixels in a row, so cell 45 is in row 45 / 8 = 5 and
                // column 45 - 40 = 5, at (160, 160) in the set. 256 * set moves to the selected
                // block.
                EXPECT_EQ(part(preview, {0, 0, 32, 32}), part(strip, {256 * set + 160, 160, 32, 32}));
                QImage white(32, 32, QImage::Format_RGB32);
                white.fill(Qt::white);
                EXPECT_EQ(part(preview, {32, 0, 32, 32}), white);
            }
        }
    }
}

TEST_F(WindowTest, ExportWritesTheLibrarysTilesetUnderTheProposedName)
{
    struct Row {
        int format;
        QString name;
        QSize picture;
        int select;
        QString proposal;
    };
    // The proposed name is built from the base name, and gets "-f" and a number only when the
    // picture has more than one set. That number counts from 1, so set 17 gives "-f18", and the
    // first of four sets still gets "-f1".
    const Row rows[] = {
        {0, "water.png", {96, 128}, 0, "autotiles_water.tst"},
        {0, "water.png", {384, 128}, 0, "autotiles_water-f1.tst"},
        {1, "water.png", {480, 256}, 17, "autotiles_water-f18.tst"},
        {3, "blocks.png", {256, 384}, 1, "autotiles_blocks-f2.tst"},
        {2, "sim.png", {384, 1024}, 2, "autotiles_sim-f3.tst"},
        {0, "water.png", {384, 128}, 3, "autotiles_water-f4.tst"},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.proposal.toStdString());
        chooseFormat(row.format);
        open(writePicture(row.name, test::uniqueImage(row.picture.width(), row.picture.height())));
        // Layouts 0 and 1 have sets 96 wide, the other two used here 256. The press must use the
        // right width or it would select another set than the row names.
        const int pitch = row.format < 2 ? 96 : 256;
        QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(row.select * pitch + 1, 1));
        ASSERT_EQ(state().selectedSet, row.select);

        QSignalSpy stripPaints(paintBox1(), &PaintBox::paint);
        QSignalSpy previewPaints(paintBox2(), &PaintBox::paint);
        // Opening the picture has used the dialog too. Clearing its call leaves the save dialog as
        // number 0.
        dialogs->calls.clear();
        // The name confirmed is used as it is, whatever its extension.
        const QString target = folder.filePath(QStringLiteral("out%1.bin").arg(n++));
        exportTo(target);
        ASSERT_EQ(dialogs->calls.size(), 1u);
        EXPECT_EQ(dialogs->calls[0].offered, row.proposal);
        EXPECT_EQ(dialogs->calls[0].settings.filterLabel, QStringLiteral("RPG Toolkit Tileset"));
        EXPECT_EQ(dialogs->calls[0].settings.filterPatterns, QStringList{QStringLiteral("*.tst")});
        EXPECT_EQ(dialogs->calls[0].settings.defaultExtension, QStringLiteral("tst"));
        EXPECT_TRUE(dialogs->calls[0].settings.forSaving);
        ASSERT_TRUE(errors->shown.empty()) << errors->shown[0].text.toStdString();

        const std::vector<std::uint8_t> written = fileBytes(target.toStdString());
        EXPECT_EQ(written.size(), std::size_t(TilesetFileSize));
        // The bytes expected come from the library for the same strip and set, so the window must
        // add nothing of its own to the file. The size alone would not tell a wrong set from the
        // right one.
        EXPECT_EQ(written, libraryTileset(SourceFormat(row.format), form->importer().setStrip(), row.select));
        EXPECT_EQ(staticText1()->text(), ExportedText);
        // The export leaves the state and the views alone.
        EXPECT_EQ(state().loadState, lsReady);
        EXPECT_EQ(state().selectedSet, row.select);
        EXPECT_TRUE(speedButton2()->isEnabled());
        EXPECT_EQ(stripPaints.count(), 0);
        EXPECT_EQ(previewPaints.count(), 0);
    }
}

TEST_F(WindowTest, CancelledExportWritesNothing)
{
    open(writePicture("water.png", test::uniqueImage(192, 128)));
    // A completed export first, so that the tile sheet has contents which a cancelled one could
    // wrongly overwrite.
    exportTo(folder.filePath("first.tst"));
    const Raster sheet = form->importer().tileSheet();
    // Moves to set 1 (100 / 96 = 1). If the sheet were filled before the dialog is answered, it
    // would now hold other tiles than the copy kept above.
    QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(100, 1));
    staticText1()->setText(QStringLiteral("earlier text"));

    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    exportTo(std::nullopt);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
    EXPECT_EQ(staticText1()->text(), QStringLiteral("earlier text"));
    EXPECT_TRUE(form->importer().tileSheet() == sheet);
    EXPECT_TRUE(errors->shown.empty());
}

TEST_F(WindowTest, ExportToAnUnwritablePathShowsTheErrorAndTheNextOneSucceeds)
{
    open(writePicture("water.png", test::uniqueImage(96, 128)));
    staticText1()->setText(QStringLiteral("earlier text"));
    // The folder in this path does not exist, so creating the file fails with the system's own
    // reason, which has to reach the user together with the full path.
    const QString bad = folder.filePath("no such folder/water.tst");
    exportTo(bad);
    ASSERT_EQ(errors->shown.size(), 1u);
    EXPECT_EQ(errors->shown[0].caption, QStringLiteral("Tessaroll"));
    EXPECT_EQ(errors->shown[0].text, QStringLiteral("Cannot create file %1 (No such file or directory).").arg(bad));
    // The text about a finished export must appear only after the file has been written, so here
    // the earlier one stays.
    EXPECT_EQ(staticText1()->text(), QStringLiteral("earlier text"));
    EXPECT_FALSE(QFile::exists(bad));

    const QString good = folder.filePath("water.tst");
    exportTo(good);
    // Still the one error from the failed attempt: the second export must not add another, nor be
    // held back by the first.
    EXPECT_EQ(errors->shown.size(), 1u);
    EXPECT_EQ(fileBytes(good).size(), TilesetFileSize);
    EXPECT_EQ(staticText1()->text(), ExportedText);
}

TEST_F(WindowTest, ExportDoesNothingWhileNoStripIsReady)
{
    open(writePicture("water.png", test::uniqueImage(96, 128)));
    // 96 x 128 is no size for the Sim layout, so the change closes the gate while the earlier
    // strip is still in memory. An export that only looked for a strip would go ahead.
    chooseFormat(2);
    ASSERT_FALSE(speedButton2()->isEnabled());
    // Even when invoked directly, the guard holds.
    form->importSelectedSet();
    // The one call is the dialog that opened the picture. A save dialog would make it two.
    EXPECT_TRUE(dialogs->calls.size() == 1u);
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.tst"}, QDir::Files).isEmpty());
}

TEST_F(WindowTest, EnterEscapeAndTheButtonsCloseTheWindow)
{
    struct Row {
        const char *what;
        std::function<void(tessaroll::ImportWindow &)> act;
    };
    const Row rows[] = {
        {"Enter", [](tessaroll::ImportWindow &f) { QTest::keyClick(&f, Qt::Key_Return); }},
        {"keypad Enter", [](tessaroll::ImportWindow &f) { QTest::keyClick(&f, Qt::Key_Enter); }},
        {"Escape", [](tessaroll::ImportWindow &f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"OK", [](tessaroll::ImportWindow &f) { QTest::mouseClick(f.findChild<QPushButton *>("okButton"), Qt::LeftButton); }},
        {"Cancel", [](tessaroll::ImportWindow &f) { QTest::mouseClick(f.findChild<QPushButton *>("cancelButton"), Qt::LeftButton); }},
        {"close box", [](tessaroll::ImportWindow &f) { f.close(); }},
    };
    for (const Row &row : rows) {
        // Each row needs a window of its own, since every action closes the one it gets.
        auto window = std::make_unique<tessaroll::ImportWindow>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        row.act(*window);
        // Closing must hide the window and not delete it: the unique_ptr still owns it, and it is
        // asked for its visibility after the action.
        EXPECT_FALSE(window->isVisible()) << row.what;
    }
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(WindowTest, TheMemoNeverKeepsTheFocus)
{
    form->activateWindow();
    // hasFocus() is true only in the active window. Without this wait the checks on the memo would
    // hold for the wrong reason, and the one on the combo box would fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto *memo = form->findChild<QPlainTextEdit *>("aboutText");
    auto *combo = comboBox1();

    // The click goes to the viewport because in a scroll area that child, not the text edit
    // itself, receives the mouse.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(memo->hasFocus());
    EXPECT_NE(QApplication::focusWidget(), memo);

    combo->setFocus();
    ASSERT_TRUE(combo->hasFocus());
    // Back-Tab from the list moves the focus to the control before it in the tab order; the memo
    // must not be that control.
    QTest::keyClick(combo, Qt::Key_Backtab);
    EXPECT_FALSE(memo->hasFocus());
    EXPECT_NE(QApplication::focusWidget(), memo);

    // Asking for the focus from code must fail too, not only clicks and the Tab key.
    memo->setFocus();
    EXPECT_FALSE(memo->hasFocus());
    EXPECT_EQ(state().loadState, lsEmpty);
    EXPECT_EQ(staticText1()->text(), XpInstruction);

    // With no control focused, Enter still reaches the OK button.
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(WindowTest, DroppingOnePictureOpensItAsTheDialogWould)
{
    // Sends the enter and then the drop, the drop even where the enter was refused, and returns
    // the answer to the enter only. What the drop did has to be read from the window's state
    // afterwards.
    auto drop = [&](QMimeData &data) {
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &dropped);
        return enter.isAccepted();
    };
    // The caller owns the data. The events keep only a plain pointer to it, so it must live until
    // both have been handled; it can also be dropped a second time, as the first picture is below.
    auto urls = [](const QStringList &paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> list;
        for (const QString &path : paths)
            list << QUrl::fromLocalFile(path);
        data->setUrls(list);
        return data;
    };

    const QString png = writePicture("grass.png", test::uniqueImage(192, 128));
    const QString bmp = writePicture("stone.BMP", test::uniqueImage(96, 128));
    const QString jpg = writePicture("other.jpg", test::uniqueImage(96, 128));

    // Refused without changing anything, the status bar saying why.
    auto several = urls({png, bmp});
    EXPECT_FALSE(drop(*several));
    EXPECT_EQ(statusBar1()->currentMessage(), QStringLiteral("Drop one picture at a time"));
    auto wrongKind = urls({jpg});
    EXPECT_FALSE(drop(*wrongKind));
    EXPECT_EQ(statusBar1()->currentMessage(), QStringLiteral("Only .png and .bmp pictures can be opened"));
    QMimeData text;
    // A path as plain text is not a dropped file. Only URLs count, even though the text names a
    // picture that exists.
    text.setText(png);
    EXPECT_FALSE(drop(text));
    EXPECT_EQ(state().loadState, lsEmpty);
    EXPECT_EQ(state().baseName, "");
    EXPECT_EQ(staticText1()->text(), XpInstruction);
    EXPECT_TRUE(errors->shown.empty());

    auto one = urls({png});
    EXPECT_TRUE(drop(*one));
    EXPECT_EQ(state().loadState, lsReady);
    EXPECT_EQ(state().setCount, 2);
    EXPECT_EQ(state().baseName, "grass");
    EXPECT_EQ(staticText1()->text(), SeveralFramesText);
    EXPECT_EQ(paintBox1()->size(), QSize(192, 128));
    EXPECT_TRUE(dialogs->calls.empty());

    auto bitmap = urls({bmp});
    EXPECT_TRUE(drop(*bitmap));
    EXPECT_EQ(state().setCount, 1);
    EXPECT_EQ(state().baseName, "stone");
    EXPECT_EQ(staticText1()->text(), OneFrameText);

    // The same outcomes as the dialog: a rejected size, a damaged file.
    chooseFormat(1);
    // The drop is taken although the picture is then refused. Whether a drop is welcome depends on
    // the number and the names of the files; the size is known only once the file is read.
    EXPECT_TRUE(drop(*one));
    EXPECT_EQ(staticText1()->text(), Rejected2kText);
    EXPECT_EQ(state().loadState, lsEmpty);
    const QString damaged = folder.filePath("damaged.png");
    {
        // The inner block closes the file at its end, so the bytes are on disk before the drop
        // reads them.
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The signature is a proper PNG one, so the failure comes from the missing rest and not
        // from a file of another kind.
        file.write("\x89PNG\r\n\x1a\n but nothing after");
    }
    auto bad = urls({damaged});
    EXPECT_TRUE(drop(*bad));
    EXPECT_EQ(errors->shown.size(), 1u);
    EXPECT_EQ(state().loadState, lsEmpty);

    // The dialog then offers the dropped name, as if it had been chosen there.
    open(std::nullopt);
    ASSERT_EQ(dialogs->calls.size(), 1u);
    // The name is remembered as soon as the file is dropped, even though loading it failed.
    EXPECT_EQ(dialogs->calls[0].offered, damaged);
}

// The source of a move deletes its file after the drop. The window only reads pictures, so it
// takes a copy where one is offered and refuses the drop where none is.
TEST_F(WindowTest, ADropIsTakenAsACopyOnly)
{
    const QString png = writePicture("grass.png", test::uniqueImage(192, 128));
    const QString before = writePicture("stone.png", test::uniqueImage(96, 128));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(png)});
    struct Row {
        Qt::DropActions offered;
        bool taken;
    };
    const Row rows[] = {
        {Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, true},   // a move is proposed: a copy is taken
        {Qt::CopyAction | Qt::MoveAction, true},
        {Qt::CopyAction, true},
        {Qt::MoveAction, false},
        {Qt::MoveAction | Qt::LinkAction, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.offered));
        // Puts the base name back to "stone" in every row, so that "grass" afterwards can come
        // only from this row's drop.
        open(before);
        QDragEnterEvent enter(QPoint(100, 100), row.offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), row.taken);
        // The answer has to be the same at every stage, as the system asks again while the pointer
        // moves and uses the latest reply for the cursor.
        QDragMoveEvent move(QPoint(110, 100), row.offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &move);
        EXPECT_EQ(move.isAccepted(), row.taken);
        QDropEvent dropped(QPointF(110, 100), row.offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &dropped);
        EXPECT_EQ(dropped.isAccepted(), row.taken);
        if (row.taken) {
            // Accepting is not enough: the action reported back tells the source what was done,
            // and anything but a copy could make it remove the picture.
            EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
            EXPECT_EQ(move.dropAction(), Qt::CopyAction);
            EXPECT_EQ(dropped.dropAction(), Qt::CopyAction);
            EXPECT_EQ(state().baseName, "grass");
        } else {
            EXPECT_EQ(state().baseName, "stone");
            EXPECT_EQ(statusBar1()->currentMessage(),
                      QStringLiteral("A picture is dropped as a copy only; it is never moved"));
        }
        EXPECT_TRUE(QFile::exists(png));
    }
}

TEST_F(WindowTest, LayoutKeepsItsPlacesSizesAndTexts)
{
    EXPECT_EQ(form->size(), QSize(589, 341));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window, so the
    // fixed places below stay right.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Import AutoTiles"));
    const Qt::WindowFlags flags = form->windowFlags();
    // A main window of its own (a task-bar entry, transient for nothing), not a dialog.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);

    struct Place {
        const char *name;
        QRect rect;   // in the window's client area
    };
    // The large parts fill the window without a gap: 304 + 3 + 282 = 589 across, and 322 + 19 =
    // 341 down. Changing the width of one means moving its neighbours as well.
    const Place places[] = {
        {"statusBar", {0, 322, 589, 19}}, {"sidePanel", {307, 0, 282, 322}},    {"divider", {304, 0, 3, 322}},
        {"stripArea", {0, 0, 304, 322}},  {"aboutText", {316, 24, 265, 89}},     {"importPanel", {316, 143, 265, 146}},
        {"previewView", {325, 152, 96, 128}}, {"formatList", {428, 151, 120, 21}}, {"openButton", {551, 151, 21, 21}},
        {"instructions", {428, 175, 145, 77}}, {"importButton", {474, 258, 98, 23}}, {"okButton", {428, 292, 73, 25}},
        {"cancelButton", {508, 292, 73, 25}},   {"versionLabel", {317, 294, 104, 11}},   {"creditLabel", {317, 308, 104, 11}},
    };
    for (const Place &place : places) {
        auto *widget = form->findChild<QWidget *>(place.name);
        ASSERT_NE(widget, nullptr) << place.name;
        // Many of these widgets sit inside a panel, where their own position is relative to that
        // panel. mapTo turns it into the window's coordinates, in which the table is written.
        const QRect rect(widget->mapTo(form.get(), QPoint(0, 0)), widget->size());
        EXPECT_EQ(rect, place.rect) << place.name;
    }
    EXPECT_FALSE(form->findChild<QWidget *>("guidePictureLabel")->isVisible());
    EXPECT_FALSE(form->findChild<QWidget *>("loadedPictureLabel")->isVisible());
    EXPECT_EQ(form->findChild<QLabel *>("guidePictureLabel")->size(), QSize(128, 128));

    // Hints as tooltips and in the status bar; the labels, the memo and the views have none.
    const std::pair<const char *, QString> hints[] = {
        {"formatList", "Select AutoTile format to import"},
        {"openButton", "Browse for the AutoTile image file"},
        {"importButton", "Import into Tileset"},
        {"okButton", "Close the window"},
        {"cancelButton", "Cancel import"},
    };
    for (const auto &[name, hint] : hints) {
        auto *widget = form->findChild<QWidget *>(name);
        EXPECT_EQ(widget->toolTip(), hint) << name;
        EXPECT_EQ(widget->statusTip(), hint) << name;
    }
    for (const char *name : {"aboutHeading", "importHeading", "versionLabel", "creditLabel", "aboutText", "stripView", "previewView", "instructions"}) {
        EXPECT_TRUE(form->findChild<QWidget *>(name)->toolTip().isEmpty()) << name;
        EXPECT_TRUE(form->findChild<QWidget *>(name)->statusTip().isEmpty()) << name;
    }

    // One item a layout, in their order, each with its label: item i chooses layout i (as
    // FormatChangeWithoutAPictureShowsItsInstruction shows).
    ASSERT_EQ(comboBox1()->count(), SourceFormatCount);
    for (const SourceFormatInfo &info : SourceFormats)
        EXPECT_EQ(comboBox1()->itemText(info.format), uiText(textsOf(info.format).label));
    EXPECT_EQ(comboBox1()->itemText(0), QStringLiteral("RPG Maker XP"));
    EXPECT_FALSE(comboBox1()->isEditable());

    auto *memo = form->findChild<QPlainTextEdit *>("aboutText");
    const QString memoText = QStringLiteral(
        "AutoTiles are used by the newly released RPG \nMaker XP and several other RPG Makers. It \n"
        "spares tile artists and map designers a lot of \nmonkey work by automatically creating \n"
        "\"in-between\" boundary tiles, based on a smaller\nselection of graphics. As of version 3.05, the RPG\n"
        "Toolkit supports AutoTiles arranged in a particular\norder.\n\nThis utility can convert RPG Maker AutoTilesets to\n"
        "the tk3 format.");
    EXPECT_EQ(memo->toPlainText(), memoText);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The cursor is read from the viewport since that is where a text edit sets its text cursor;
    // the arrow fits a memo that cannot be edited or focused.
    EXPECT_EQ(memo->viewport()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(form->findChild<QLabel *>("aboutHeading")->text(), QStringLiteral("What are AutoTiles?"));
    EXPECT_EQ(form->findChild<QLabel *>("importHeading")->text(), QStringLiteral("Import..."));
    EXPECT_EQ(form->findChild<QLabel *>("versionLabel")->text(), QStringLiteral("Tessaroll v1.0.0"));
    EXPECT_FALSE(form->findChild<QLabel *>("versionLabel")->isEnabled());
    EXPECT_FALSE(form->findChild<QLabel *>("creditLabel")->isEnabled());
    EXPECT_EQ(speedButton2()->text(), QStringLiteral("Import!"));
    auto *ok = form->findChild<QPushButton *>("okButton");
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    // Being the default button is what lets Enter close the window when no control has the focus.
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(form->findChild<QPushButton *>("cancelButton")->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(ok->icon().isNull());
    EXPECT_FALSE(speedButton1()->icon().isNull());
    EXPECT_FALSE(form->windowIcon().isNull());

}

// Checks the fonts asked for, the faces really used, and then that the texts fit. The sizes are in
// pixels, so they do not change with the screen's resolution as points would, and the fixed boxes
// depend on that.
TEST_F(WindowTest, FontsAreThoseOfTheFormAndEveryTextFitsItsBox)
{
    struct Row {
        const char *name;
        int pixelSize;
        bool bold;
    };
    const Row rows[] = {{"aboutText", 11, false},       {"formatList", 11, false}, {"aboutHeading", 12, true},  {"importHeading", 12, true},
                        {"versionLabel", 9, false},       {"creditLabel", 9, false},     {"instructions", 11, false},
                        {"importButton", 11, true}, {"okButton", 11, false}};
    for (const Row &row : rows) {
        const QFont font = form->findChild<QWidget *>(row.name)->font();
        EXPECT_EQ(font.pixelSize(), row.pixelSize) << row.name;
        EXPECT_EQ(font.bold(), row.bold) << row.name;
        // The face actually drawn: Tahoma, or for the serif text one with Times New Roman's widths.
        const QFontInfo drawn(font);
        // QFont holds what was asked for, QFontInfo what the system found. A missing bold face
        // would pass the check on the font and fail here.
        EXPECT_EQ(drawn.bold(), row.bold) << row.name;
        // The serif text may be drawn in any of four families with the same letter widths, so its
        // lines break at the same places. The other texts have no substitute.
        if (std::string(row.name) == "instructions")
            EXPECT_TRUE(QStringList({"Times New Roman", "Liberation Serif", "Tinos", "Nimbus Roman"}).contains(drawn.family()))
                << drawn.family().toStdString();
        else
            EXPECT_EQ(drawn.family(), QStringLiteral("Tahoma")) << row.name;
    }

    // Comes after the check of the faces: if a text does not fit, the failures above already tell
    // whether a wrong font is the cause.
    expectEveryTextFitsItsBox(*form);
}

TEST(ErrorBoxText, AddsAFullStopAfterCharactersAboveIt)
{
    struct Row {
        std::string message;
        QString text;
    };
    // Only the last character decides, by its code: above that of '.', which is 46, a full stop is
    // added. So '/' (47) and '7' (55) get one, while '!' (33), ')' (41), ',' (44), '-' (45) and
    // '.' itself do not. An empty message has no last character and stays empty.
    const Row rows[] = {
        {"Cannot create file /tmp/a.tst", "Cannot create file /tmp/a.tst."},
        {"Stream write error", "Stream write error."},
        {"Unknown picture file extension (.jpg)", "Unknown picture file extension (.jpg)"},
        {"Ends with a full stop.", "Ends with a full stop."},
        {"Ends with an exclamation!", "Ends with an exclamation!"},
        {"Ends with a slash/", "Ends with a slash/."},
        {"Ends with a digit 7", "Ends with a digit 7."},
        {"Ends with a comma,", "Ends with a comma,"},
        {"Ends with a hyphen-", "Ends with a hyphen-"},
        {"", ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(errorBoxText(row.message), row.text) << row.message;
}

TEST(ErrorBoxText, KeepsTheSystemsReasonAsTheConverterDoes)
{
    struct Row {
        std::exception_ptr error;
        QString text;
    };
    // A reason from the system follows in brackets and always ends with a full stop, although a
    // plain message that ends in ')' gets none, as the .jpg row shows. Errors without a reason
    // follow the rule for plain messages. For std::bad_alloc a fixed text is used, since what()
    // differs between libraries.
    const Row rows[] = {
        {std::make_exception_ptr(PlatformError("Cannot create file /x/autotiles_a-f1.tst", "Read-only file system", EROFS)),
         "Cannot create file /x/autotiles_a-f1.tst (Read-only file system)."},
        {std::make_exception_ptr(PlatformError("Stream write error", "No space left on device", ENOSPC)),
         "Stream write error (No space left on device)."},
        {std::make_exception_ptr(PlatformError("Unknown picture file extension (.jpg)")),
         "Unknown picture file extension (.jpg)"},
        {std::make_exception_ptr(PlatformError::outOfMemory("Out of memory for a raster of 9 x 9 pixels")),
         "Out of memory for a raster of 9 x 9 pixels."},
        {std::make_exception_ptr(std::bad_alloc()), "Out of memory."},
    };
    // The exception_ptr selects the other overload of errorBoxText, the one that has to find out
    // the exception's type before it can build the text.
    for (const Row &row : rows)
        EXPECT_EQ(errorBoxText(row.error), row.text);
}
