// The window driven from the keyboard and the mouse beyond clicks: the tab order, keys on buttons,
// shortcuts, keys and the wheel on the strip, the hints and status texts of the sets, the dialogs'
// folders and the "Saved" message.
#include "window_fixture.h"

#include "app/hints.h"
#include "platform/pictures/qimage_bridge.h"
#include "tileset/set_preview.h"
#include "view/paint_box.h"
#include "view/scroll_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using namespace tessaroll;

namespace {

// Records the hints shown instead of showing them, for as long as it lives.
class RecordedHints {
public:
    // One call of the hint display. The position is left out, since the tests check the control,
    // text, area and duration.
    struct Hint {
        QWidget *control;
        QString text;
        QRect area;
        int duration;
    };
    std::vector<Hint> shown;

    RecordedHints()
    {
        // The handler captures `this`, so the recorder must stay where it was built until its
        // destructor takes the handler out again.
        setHintDisplay([this](QWidget *control, const QPoint &, const QString &text, const QRect &area, int duration) {
            shown.push_back({control, text, area, duration});
        });
    }
    // An empty function puts the normal display back, so hints after this point appear as Qt
    // tooltips again.
    ~RecordedHints() { setHintDisplay({}); }
};

void sendHintRequest(QWidget *widget, const QPoint &at)
{
    // Sent directly, so the widget handles the request before this returns and no test has to wait
    // out the tooltip delay.
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
}

// A turn of the mouse wheel over the strip, as the scroll box's viewport receives it once the paint
// box, which takes no wheel, has passed it on.
void sendWheel(ScrollBox *box, const QPoint &at, int delta)
{
    QWidget *viewport = box->viewport();
    // The turn is given as an angle in eighths of a degree: 120 is one notch of a common wheel,
    // and a negative value turns it toward the user. The pixel distance stays empty.
    QWheelEvent wheel(QPointF(at), QPointF(viewport->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

} // namespace

TEST_F(WindowTest, TabVisitsTheControlsInOrderAndNeverTheMemo)
{
    activate();
    // A click into the memo leaves no control focused; Tab then starts at the format list.
    QTest::mouseClick(form->findChild<QPlainTextEdit *>("aboutText")->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(focused(), QString());
    // Presses Tab six times and lists where the focus lands. With "Import!" disabled five controls
    // take part, so the sixth press shows the order wrapping round to its start.
    auto tabs = [&](Qt::KeyboardModifiers modifiers) {
        std::vector<QString> visited;
        for (int i = 0; i < 6; ++i) {
            pressKey(Qt::Key_Tab, modifiers);
            visited.push_back(focused());
        }
        return visited;
    };
    // "Import!" is skipped while it is disabled.
    EXPECT_EQ(tabs(Qt::NoModifier),
              (std::vector<QString>{"formatList", "openButton", "okButton", "cancelButton", "stripArea", "formatList"}));

    // A loaded picture enables "Import!", which makes six stops.
    open(writePicture("water.png", test::uniqueImage(96, 128)));
    // Starting on the format list, six presses end on it again, so the Shift run below starts from
    // the same place and must give the reverse order.
    comboBox1()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabs(Qt::NoModifier),
              (std::vector<QString>{"openButton", "importButton", "okButton", "cancelButton", "stripArea", "formatList"}));
    EXPECT_EQ(tabs(Qt::ShiftModifier),
              (std::vector<QString>{"stripArea", "cancelButton", "okButton", "importButton", "openButton", "formatList"}));
}

TEST_F(WindowTest, SpaceOrEnterOnAFocusedButtonPressesIt)
{
    activate();
    const QString picture = writePicture("water.png", test::uniqueImage(96, 128));
    struct Row {
        const char *button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool forSaving;
    };
    // The order matters: the "Import!" rows need the picture that the Open rows before them load,
    // as a disabled button takes no focus.
    const Row rows[] = {
        {"openButton", Qt::Key_Space, Qt::NoModifier, false},
        {"openButton", Qt::Key_Return, Qt::NoModifier, false},
        {"openButton", Qt::Key_Enter, Qt::KeypadModifier, false},
        {"importButton", Qt::Key_Space, Qt::NoModifier, true},
        {"importButton", Qt::Key_Return, Qt::NoModifier, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.button) + " key " + std::to_string(row.key));
        // Each Open answers the picture, so "Import!" is enabled from the second row on.
        dialogs->answers.push_back(row.forSaving ? std::nullopt : std::optional<QString>(picture));
        form->findChild<QToolButton *>(row.button)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(focused(), QString(row.button));
        // Emptied for each row, so that the one call expected below belongs to this key press.
        dialogs->calls.clear();
        pressKey(row.key, row.modifiers);
        // Exactly one dialog: the key is neither ignored nor handled twice.
        ASSERT_EQ(dialogs->calls.size(), 1u);
        EXPECT_EQ(dialogs->calls[0].settings.forSaving, row.forSaving);
        if (row.forSaving) {
            EXPECT_EQ(dialogs->calls[0].offered, QStringLiteral("autotiles_water.tst"));
        }
        // Enter on these buttons must not also reach the window, where it would close it as the
        // next test shows for other controls.
        EXPECT_TRUE(form->isVisible());
    }
}

TEST_F(WindowTest, EnterOnOtherControlsStillClosesTheWindow)
{
    for (const char *name : {"formatList", "stripArea", "okButton"}) {
        // Each control gets a window of its own, since the key press closes it; the fixture's
        // window stays out of this.
        auto window = std::make_unique<tessaroll::ImportWindow>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        auto *control = window->findChild<QWidget *>(name);
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus()) << name;
        QTest::keyClick(control, Qt::Key_Return);
        EXPECT_FALSE(window->isVisible()) << name;
    }
}

TEST_F(WindowTest, CtrlOOpensAndCtrlSImportsWhileImportIsEnabled)
{
    activate();
    // No picture is loaded yet, so "Import!" is disabled and its shortcut must not bring up a
    // dialog.
    pressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs->calls.empty());

    // A picture 192 wide gives two sets of 96, which is why the name offered below carries the set
    // number "-f1".
    dialogs->answers.push_back(writePicture("water.png", test::uniqueImage(192, 128)));
    pressKey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_FALSE(dialogs->calls[0].settings.forSaving);
    ASSERT_EQ(state().loadState, lsReady);

    const QString target = folder.filePath("water.tst");
    dialogs->answers.push_back(target);
    pressKey(Qt::Key_S, Qt::ControlModifier);
    // The calls were not emptied in between, so the Open dialog is entry 0 and the save dialog
    // entry 1.
    ASSERT_EQ(dialogs->calls.size(), 2u);
    EXPECT_EQ(dialogs->calls[1].offered, QStringLiteral("autotiles_water-f1.tst"));
    // The first set is selected after loading, so the file must match what the library writes for
    // set 0.
    EXPECT_EQ(fileBytes(target.toStdString()), libraryTileset(sfRpgMakerXP, form->importer().setStrip(), 0));
    EXPECT_EQ(staticText1()->text(), ExportedText);
}

TEST_F(WindowTest, AltDownOpensTheFormatList)
{
    activate();
    comboBox1()->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Down, Qt::AltModifier);
    // Polled for a while, as the list need not be visible the moment the key press returns.
    QTRY_VERIFY(comboBox1()->view()->isVisible());
    // Alt+Down has to open the list without moving on to the next format, as Down alone would.
    EXPECT_EQ(comboBox1()->currentIndex(), 0);
    comboBox1()->hidePopup();
    EXPECT_EQ(state().format, sfRpgMakerXP);
}

TEST_F(WindowTest, StripKeysSelectSetsScrollThemIntoViewAndThePreviewFollows)
{
    activate();
    // Before a strip is ready the keys select nothing.
    scrollBox1()->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Right);
    EXPECT_EQ(state().selectedSet, -1);

    chooseFormat(1);
    open(writePicture("chips.png", test::uniqueImage(480, 256)));
    // The strip is 18 * 96 = 1728 pixels wide, far more than the view shows, so most of the keys
    // below have to scroll.
    ASSERT_EQ(state().setCount, 18);
    scrollBox1()->setFocus(Qt::TabFocusReason);
    QScrollBar *across = scrollBox1()->horizontalScrollBar();
    const int visible = scrollBox1()->viewport()->width();
    ASSERT_EQ(visible / 96, 3);   // a page is three sets

    struct Row {
        Qt::Key key;
        int set;
    };
    // Each row starts from the set the row before it left; loading selected set 0. Right at 17 and
    // Left at 0 stay put, and a page moves by three, as from 17 to 14.
    const Row rows[] = {
        {Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 3}, {Qt::Key_Left, 2}, {Qt::Key_End, 17},
        {Qt::Key_Right, 17}, {Qt::Key_PageUp, 14}, {Qt::Key_PageDown, 17}, {Qt::Key_Home, 0}, {Qt::Key_Left, 0},
        {Qt::Key_PageDown, 3}, {Qt::Key_PageDown, 6}, {Qt::Key_PageUp, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("key " + std::to_string(row.key) + " to set " + std::to_string(row.set));
        // The key press is the only thing run here, so both views have to repaint before it
        // returns. This also holds for the rows where the set stays the same.
        const std::vector<QString> order = paintsDuring([&] { pressKey(row.key); });
        EXPECT_EQ(state().selectedSet, row.set);
        // As a click does: the strip, then the preview repaint at once.
        EXPECT_EQ(order, (std::vector<QString>{"strip", "preview"}));
        // Composed afresh from the importer's strip for the expected set, so a preview still
        // showing the former set would fail.
        EXPECT_EQ(grabbed(paintBox2()),
                  imageFromRaster(composePreview(sfRpgMaker2k, form->importer().setStrip(), row.set)).convertToFormat(QImage::Format_RGB32));
        // The whole selected set is in view.
        EXPECT_LE(across->value(), row.set * 96);
        // Together with the check above this puts both edges of the set inside the view: set 17
        // spans 1632 to 1728, so the scroll value may be at most 1632 and the view must reach
        // 1728.
        EXPECT_GE(across->value() + visible, row.set * 96 + 96);
        EXPECT_EQ(focused(), QStringLiteral("stripArea"));
    }
}

TEST_F(WindowTest, FocusShowsOnTheScrollBoxFrameAndNotInTheStrip)
{
    activate();
    open(writePicture("water.png", test::uniqueImage(288, 128)));
    comboBox1()->setFocus(Qt::TabFocusReason);
    // Both pictures are taken while the format list has the focus, to compare with those taken
    // after it moves.
    const QImage unfocused = grabbed(scrollBox1());
    const QImage stripBefore = grabbed(paintBox1());
    scrollBox1()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(scrollBox1()->hasFocus());
    const QImage focusedBox = grabbed(scrollBox1());

    // The alpha is forced to 255 because pixel() returns opaque values for the RGB32 images it is
    // compared with.
    const QRgb highlight = scrollBox1()->palette().color(QPalette::Highlight).rgb() | 0xff000000;
    const int right = focusedBox.width() - 1;
    const int bottom = focusedBox.height() - 1;
    // One point on the outermost pixel of each side: left, right, top and bottom.
    for (const QPoint &edge : {QPoint(0, 150), QPoint(right, 150), QPoint(150, 0), QPoint(150, bottom)}) {
        EXPECT_EQ(focusedBox.pixel(edge), highlight) << edge.x() << "," << edge.y();
        EXPECT_NE(unfocused.pixel(edge), highlight) << edge.x() << "," << edge.y();
    }
    // Inside the frame nothing changes: the strip keeps its pixels.
    EXPECT_EQ(focusedBox.copy(1, 1, focusedBox.width() - 2, focusedBox.height() - 2),
              unfocused.copy(1, 1, unfocused.width() - 2, unfocused.height() - 2));
    EXPECT_EQ(grabbed(paintBox1()), stripBefore);
}

TEST_F(WindowTest, WheelOverTheStripScrollsAlongIt)
{
    chooseFormat(1);
    open(writePicture("chips.png", test::uniqueImage(480, 256)));
    QScrollBar *across = scrollBox1()->horizontalScrollBar();
    ASSERT_EQ(across->value(), 0);
    // Turning the wheel toward the user moves on along the strip, away moves back.
    sendWheel(scrollBox1(), QPoint(50, 50), -120);
    // The distance of one notch is left open; the test asks only that each turn moves further and
    // that the way back ends at the start.
    const int moved = across->value();
    EXPECT_GT(moved, 0);
    sendWheel(scrollBox1(), QPoint(50, 50), -120);
    EXPECT_GT(across->value(), moved);
    // One turn of 240 makes up for the two turns of -120 before it.
    sendWheel(scrollBox1(), QPoint(50, 50), 240);
    EXPECT_EQ(across->value(), 0);
    // Scrolling moves the view only; the selected set stays the first.
    EXPECT_EQ(state().selectedSet, 0);
}

TEST_F(WindowTest, HoveringASetNamesItInItsHintAndTheStatusBar)
{
    // Set up before the first request, so that even a hint shown too early would be recorded.
    RecordedHints hints;
    // Nothing to name before a strip is ready.
    sendHintRequest(paintBox1(), QPoint(10, 10));
    EXPECT_TRUE(hints.shown.empty());

    chooseFormat(1);
    open(writePicture("chips.png", test::uniqueImage(480, 256)));
    // Brings the set with index 6, the seventh, to the left edge, so the pointer positions below
    // lie in the visible part.
    scrollBox1()->horizontalScrollBar()->setValue(6 * 96);
    // Positions are in the paint box's own coordinates, which cover the whole strip: 6 * 96 + 40 =
    // 616, and 616 / 96 gives index 6, shown as "Set 7".
    QTest::mouseMove(paintBox1(), QPoint(6 * 96 + 40, 60));
    EXPECT_EQ(statusBar1()->currentMessage(), QStringLiteral("Set 7 of 18: autotiles_chips-f7.tst"));
    QTest::mouseMove(paintBox1(), QPoint(7 * 96 + 2, 60));
    EXPECT_EQ(statusBar1()->currentMessage(), QStringLiteral("Set 8 of 18: autotiles_chips-f8.tst"));
    // Scrolling brings another set under the resting pointer.
    sendWheel(scrollBox1(), QPoint(50, 50), -240);
    ASSERT_GT(scrollBox1()->horizontalScrollBar()->value(), 6 * 96);
    // Works out the set from the real pointer position, since the scrolling distance is not fixed.
    // The pointer rested at 674 on the strip, so the view has to move at least 94 pixels to bring
    // index 8, which starts at 768, under it.
    const int under = (QCursor::pos() - paintBox1()->mapToGlobal(QPoint(0, 0))).x() / 96;
    EXPECT_EQ(statusBar1()->currentMessage(), QStringLiteral("Set %1 of 18: autotiles_chips-f%1.tst").arg(under + 1));
    EXPECT_GT(under, 7);
    // Scrolled back, so that the set asked about next is in view again.
    scrollBox1()->horizontalScrollBar()->setValue(6 * 96);

    sendHintRequest(paintBox1(), QPoint(6 * 96 + 40, 60));
    ASSERT_EQ(hints.shown.size(), 1u);
    EXPECT_EQ(hints.shown[0].control, paintBox1());
    EXPECT_EQ(hints.shown[0].text, QStringLiteral("Set 7 of 18: autotiles_chips-f7.tst"));
    // The hint belongs to its set: it goes once the pointer leaves the set.
    EXPECT_EQ(hints.shown[0].area, QRect(6 * 96, 0, 96, 128));
    EXPECT_EQ(hints.shown[0].duration, tessaroll::ImportWindow::HintHidePause);

    // Leaving the strip for a control without a hint empties the status bar.
    QTest::mouseMove(form->findChild<QLabel *>("importHeading"), QPoint(5, 5));
    EXPECT_TRUE(statusBar1()->currentMessage().isEmpty());

    // A picture with one set has no set number in its name.
    chooseFormat(0);
    open(writePicture("water.png", test::uniqueImage(96, 128)));
    // The last pixel of a 96 by 128 set still belongs to it.
    sendHintRequest(paintBox1(), QPoint(95, 127));
    // The recorder still holds the earlier hint, so this one is the second.
    ASSERT_EQ(hints.shown.size(), 2u);
    EXPECT_EQ(hints.shown[1].text, QStringLiteral("Set 1 of 1: autotiles_water.tst"));
}

TEST_F(WindowTest, HintsShowForTheHidePauseInTooltipAndStatusBar)
{
    // The delays are read from the application's style, where Qt looks them up when it shows and
    // hides tooltips.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), tessaroll::ImportWindow::HintPause);
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_FallAsleepDelay), tessaroll::ImportWindow::HintHidePause);
    QWidget *combo = comboBox1();

    // Enter and leave are sent by hand, so the status bar is tested without moving the pointer.
    QEnterEvent enter(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), combo->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(combo, &enter);
    EXPECT_EQ(statusBar1()->currentMessage(), QStringLiteral("Select AutoTile format to import"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(combo, &leave);
    EXPECT_TRUE(statusBar1()->currentMessage().isEmpty());

    {
        // The recorder lives in this block only; once it is gone the same request below has to
        // bring up a real tooltip.
        RecordedHints hints;
        sendHintRequest(combo, QPoint(5, 5));
        ASSERT_EQ(hints.shown.size(), 1u);
        EXPECT_EQ(hints.shown[0].control, combo);
        EXPECT_EQ(hints.shown[0].text, QStringLiteral("Select AutoTile format to import"));
        EXPECT_EQ(hints.shown[0].duration, tessaroll::ImportWindow::HintHidePause);
    }
    // And through Qt's own tooltip.
    sendHintRequest(combo, QPoint(5, 5));
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Select AutoTile format to import"));
    // Hidden so that the tooltip does not last beyond this test.
    QToolTip::hideText();
}

TEST_F(WindowTest, ExportShowsThePathSavedUntilTheNextHint)
{
    open(writePicture("grass.png", test::uniqueImage(96, 128)));
    const QString target = folder.filePath("grass.tst");
    exportTo(target);
    ASSERT_TRUE(errors->shown.empty());
    EXPECT_EQ(statusBar1()->currentMessage(), QStringLiteral("Saved ") + QDir::toNativeSeparators(target));
    EXPECT_EQ(staticText1()->text(), ExportedText);

    // The pointer leaving a control empties no "Saved" message; the next hint replaces it.
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(speedButton2(), &none);
    EXPECT_EQ(statusBar1()->currentMessage(), QStringLiteral("Saved ") + QDir::toNativeSeparators(target));
    QStatusTipEvent hint(QStringLiteral("Select AutoTile format to import"));
    QApplication::sendEvent(comboBox1(), &hint);
    EXPECT_EQ(statusBar1()->currentMessage(), QStringLiteral("Select AutoTile format to import"));
    QApplication::sendEvent(comboBox1(), &none);
    EXPECT_TRUE(statusBar1()->currentMessage().isEmpty());

    // A cancelled or failed export saves nothing, and says so nowhere.
    exportTo(std::nullopt);
    EXPECT_TRUE(statusBar1()->currentMessage().isEmpty());
    // The folder does not exist, so the file cannot be written.
    exportTo(folder.filePath("no such folder/grass.tst"));
    // One box in all, which also shows that the cancelled export before it raised none.
    EXPECT_EQ(errors->shown.size(), 1u);
    EXPECT_TRUE(statusBar1()->currentMessage().isEmpty());
}

TEST_F(WindowTest, DialogsOpenInThePicturesFolderThenWhereTheRunLastSaved)
{
    ASSERT_TRUE(QDir(folder.path()).mkpath("pictures"));
    ASSERT_TRUE(QDir(folder.path()).mkpath("out"));
    const QString pictures = folder.filePath("pictures");
    const QString out = folder.filePath("out");
    const QString picture = writePicture("pictures/water.png", test::uniqueImage(192, 128));

    open(picture);
    EXPECT_EQ(dialogs->calls.back().folder, QString());   // the first Open: Qt's own choice
    // Cancelled, yet the call is recorded with the folder it offered: nothing has been saved so
    // far, so that is the picture's.
    exportTo(std::nullopt);
    EXPECT_EQ(dialogs->calls.back().folder, pictures);
    EXPECT_EQ(dialogs->calls.back().offered, QStringLiteral("autotiles_water-f1.tst"));

    exportTo(out + "/first.tst");
    // 100 / 96 gives index 1, so the click selects the second set and the name offered next ends
    // in "-f2".
    QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(100, 10));
    exportTo(std::nullopt);
    EXPECT_EQ(dialogs->calls.back().folder, out);
    EXPECT_EQ(dialogs->calls.back().offered, QStringLiteral("autotiles_water-f2.tst"));

    open(std::nullopt);
    // The save into the other folder has not changed where Open starts: it stays with the loaded
    // picture, whose full path is also the name offered.
    EXPECT_EQ(dialogs->calls.back().folder, pictures);
    EXPECT_EQ(dialogs->calls.back().offered, picture);
}
