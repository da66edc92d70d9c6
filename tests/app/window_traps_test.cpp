// The places where a user could lose work or be misled: Enter on the strip, the wheel over the
// format list, a status bar naming a set that is gone, the set menu's keys and greyed entries, the
// folder dialogs' titles, and the hint about a chipset's background.
#include "window_fixture.h"

#include <QMenu>
#include <QSet>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTest>
#include <QWheelEvent>

using namespace tessaroll;

namespace {

// A turn of the wheel over a control, as the control receives it.
void turnWheel(QWidget *control, int delta)
{
    const QPointF at(5, 5);
    QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(control, &wheel);
}

// The mnemonic letters of a menu's entries, one for each entry that has one.
QStringList mnemonicsOf(const QMenu &menu)
{
    QStringList letters;
    for (const QAction *action : menu.actions()) {
        const qsizetype mark = action->text().indexOf(QLatin1Char('&'));
        if (!action->isSeparator() && mark >= 0 && mark + 1 < action->text().size())
            letters << action->text().mid(mark + 1, 1).toLower();
    }
    return letters;
}

} // namespace

TEST_F(WindowTest, EnterOnTheStripImportsTheSelectedSet)
{
    activate();
    open(writePicture("water.png", test::uniqueImage(288, 128)));
    scrollBox1()->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Right);
    const QString target = folder.filePath("second.tst");
    dialogs->answers.push_back(target);
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(dialogs->calls.size(), 2u);
    EXPECT_TRUE(dialogs->calls[1].settings.forSaving);
    EXPECT_EQ(dialogs->calls[1].offered, QStringLiteral("autotiles_water-f2.tst"));
    EXPECT_EQ(fileBytes(target.toStdString()), libraryTileset(sfRpgMakerXP, form->importer().setStrip(), 1));
    // The keypad's Enter too; a cancelled dialog leaves the window open.
    pressKey(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dialogs->calls.size(), 3u);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WindowTest, TheWheelOverTheClosedFormatListChangesNothing)
{
    open(writePicture("water.png", test::uniqueImage(288, 128)));
    for (const int delta : {-120, 120, -120}) {
        turnWheel(comboBox1(), delta);
        EXPECT_EQ(comboBox1()->currentIndex(), 0);
        EXPECT_EQ(state().loadState, lsReady);
    }
}

TEST_F(WindowTest, TheStatusBarNamesNoSetOfAStripThatIsGone)
{
    const QString water = writePicture("water.png", test::uniqueImage(288, 128));
    open(water);
    QTest::mouseMove(paintBox1(), QPoint(96 + 40, 60));
    ASSERT_EQ(statusBar1()->currentMessage(), QStringLiteral("Set 2 of 3: frame 2 (autotiles_water-f2.tst)"));
    open(writePicture("stone.png", test::uniqueImage(192, 128)));
    EXPECT_EQ(statusBar1()->currentMessage(), QString());

    QTest::mouseMove(paintBox1(), QPoint(10, 60));
    QTest::mouseMove(paintBox1(), QPoint(96 + 40, 60));
    ASSERT_EQ(statusBar1()->currentMessage(), QStringLiteral("Set 2 of 2: frame 2 (autotiles_stone-f2.tst)"));
    chooseFormat(sfRpgMakerVX);
    EXPECT_FALSE(statusBar1()->currentMessage().contains(QStringLiteral("Set 2")))
        << statusBar1()->currentMessage().toStdString();
}

TEST_F(WindowTest, ShiftF10OpensTheSetMenuWhoseEntriesHaveMnemonics)
{
    activate();
    open(writePicture("water.png", test::uniqueImage(288, 128)));
    scrollBox1()->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_F10, Qt::ShiftModifier);
    QMenu *menu = form->setMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    // Every entry of every level has a letter of its own.
    std::vector<const QMenu *> levels{menu};
    for (const QAction *action : menu->actions())
        if (action->menu())
            levels.push_back(action->menu());
    for (const QMenu *level : levels) {
        qsizetype entries = 0;
        for (const QAction *action : level->actions())
            entries += action->isSeparator() ? 0 : 1;
        const QStringList letters = mnemonicsOf(*level);
        EXPECT_EQ(letters.size(), entries) << level->title().toStdString();
        EXPECT_EQ(QSet<QString>(letters.begin(), letters.end()).size(), letters.size()) << level->title().toStdString();
    }
    menu->hide();
}

TEST_F(WindowTest, AGreyedAnimatedExportSaysWhy)
{
    struct Row {
        int format;
        QSize size;
        const char *why;
    };
    const Row rows[] = {
        {sfSimRpgMaker, {384, 1024}, "This layout has no animated sets"},
        {sfRpgMakerXP, {96, 128}, "This set is not a frame of an animated autotile"},
    };
    for (const Row &row : rows) {
        chooseFormat(row.format);
        open(writePicture("art.png", test::uniqueImage(row.size.width(), row.size.height())));
        QMenu *menu = rightPress(10);
        ASSERT_NE(menu, nullptr);
        const QAction *animated = entryAt(*menu, "Import as animated tiles…");
        ASSERT_NE(animated, nullptr);
        EXPECT_FALSE(animated->isEnabled());
        EXPECT_EQ(animated->statusTip(), QString::fromUtf8(row.why));
        menu->hide();
    }
}

TEST_F(WindowTest, TheFolderDialogsSayWhatTheyAreFor)
{
    open(writePicture("water.png", test::uniqueImage(288, 128)));
    dialogs->calls.clear();
    choose(rightPress(10), "Import every set…");
    choose(rightPress(10), "Import as animated tiles…");
    ASSERT_EQ(dialogs->calls.size(), 2u);
    EXPECT_TRUE(dialogs->calls[0].forFolder);
    EXPECT_EQ(dialogs->calls[0].offered, QStringLiteral("Import every set into…"));
    EXPECT_EQ(dialogs->calls[1].offered, QStringLiteral("Import the animated tiles into…"));
}

// RPG Maker 2000/2003 chipsets mark their background with palette index 0: a chipset with a palette
// opened without that key is told where the setting is, and one opened with it is not.
TEST_F(WindowTest, AChipsetWithAPaletteIsToldOfTheIndexKey)
{
    const QString hint = QStringLiteral(
        "RPG Maker 2000/2003 chipsets mark their background with palette index 0: \"Palette index 0 is "
        "transparent\", under Transparency in a set's menu, makes it transparent.");
    chooseFormat(sfRpgMaker2k);
    const QString palette = writePicture("chips.png", test::uniqueImage(480, 256).convertToFormat(QImage::Format_Indexed8));
    open(palette);
    ASSERT_EQ(state().loadState, lsReady);
    EXPECT_EQ(statusBar1()->currentMessage(), hint);

    choose(rightPress(10), "Transparency > Palette index 0 is transparent");
    EXPECT_EQ(statusBar1()->currentMessage(), QString());
    choose(rightPress(10), "Transparency > Palette index 0 is transparent");
    EXPECT_EQ(statusBar1()->currentMessage(), hint);

    // Neither a chipset without a palette nor another layout's palette picture.
    open(writePicture("rgb.png", test::uniqueImage(480, 256)));
    EXPECT_EQ(statusBar1()->currentMessage(), QString());
    chooseFormat(sfRpgMakerXP);
    open(writePicture("frames.png", test::uniqueImage(192, 128).convertToFormat(QImage::Format_Indexed8)));
    EXPECT_EQ(statusBar1()->currentMessage(), QString());
}

// The focus shows on every control from the start, without a Tab first, and the default OK button
// looks otherwise when it has the focus than when it has not.
TEST_F(WindowTest, TheFocusIsVisibleFromTheStartAndOnEveryControl)
{
    activate();
    QApplication::processEvents();
    ASSERT_EQ(focused(), QStringLiteral("formatList"));
    const QImage listFocused = grabbed(comboBox1());
    auto *ok = form->findChild<QWidget *>("okButton");
    ok->setFocus(Qt::MouseFocusReason);
    const QImage okFocused = grabbed(ok);
    EXPECT_NE(grabbed(comboBox1()), listFocused);
    speedButton1()->setFocus(Qt::MouseFocusReason);
    EXPECT_NE(grabbed(ok), okFocused);
    const QImage openFocused = grabbed(speedButton1());
    comboBox1()->setFocus(Qt::MouseFocusReason);
    EXPECT_NE(grabbed(speedButton1()), openFocused);
}

// In a dark palette the ring around the selected set is light enough to be seen at once.
TEST_F(WindowTest, TheSelectedSetStandsOutInADarkPalette)
{
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::Highlight, QColor(21, 83, 158));
    QApplication::setPalette(dark);
    open(writePicture("water.png", test::uniqueImage(288, 128)));
    QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(100, 10));
    const QImage view = grabbed(paintBox1());
    QApplication::setPalette(before);
    EXPECT_GE(qGray(view.pixel(96, 60)), 159);
    EXPECT_GE(qGray(view.pixel(96 + 40, 0)), 159);
}
