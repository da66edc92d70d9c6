// The strip's context menu: how it is built for a set, and its two commands, "Import this set…" and
// "Import every set…", whose files are compared byte for byte with the library's.
#include "window_fixture.h"

#include "app/set_menu.h"
#include "view/scroll_box.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

using namespace tessaroll;

namespace {

// The texts of a menu's entries, "-" for a separator, a submenu's entries after "title >".
QStringList entriesOf(const QMenu &menu)
{
    QStringList entries;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else if (action->menu())
            entries << action->text() + " > " + entriesOf(*action->menu()).join(", ");
        else
            entries << action->text() + (action->isEnabled() ? "" : " (off)");
    }
    return entries;
}

QAction *entryNamed(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

TEST(SetMenu, BuildsCommandsSubmenusAndSeparatorsForTheSet)
{
    std::vector<int> ran;
    auto runs = [&ran](int offset) { return [&ran, offset](int set) { ran.push_back(offset + set); }; };
    auto evenSets = [](int set) { return set % 2 == 0; };
    const std::vector<SetMenuEntry> entries = {
        {.text = "First", .command = runs(0)},
        {.text = "Even only", .command = runs(100), .enabled = evenSets},
        {},
        {.text = "More", .submenu = {{.text = "Inner", .command = runs(200)}, {.text = "Inner even", .command = runs(300), .enabled = evenSets}}},
    };
    QMenu menu;
    fillSetMenu(menu, entries, 3);
    EXPECT_EQ(entriesOf(menu), QStringList({"First", "Even only (off)", "-", "More > Inner, Inner even (off)"}));
    entryNamed(menu, "First")->trigger();
    entryNamed(*entryNamed(menu, "More")->menu(), "Inner")->trigger();
    EXPECT_EQ(ran, (std::vector<int>{3, 203}));

    // Filling again replaces everything, the submenus included.
    fillSetMenu(menu, entries, 4);
    EXPECT_EQ(entriesOf(menu), QStringList({"First", "Even only", "-", "More > Inner, Inner even"}));
    EXPECT_EQ(menu.findChildren<QMenu *>(Qt::FindDirectChildrenOnly).size(), 1);
    entryNamed(menu, "Even only")->trigger();
    EXPECT_EQ(ran.back(), 104);
}

class SetMenuTest : public WindowTest {
protected:
    // Opens a picture of the 2000/2003 layout, "chips.png": 18 sets.
    void openChipset()
    {
        chooseFormat(1);
        open(writePicture("chips.png", patternPicture(480, 256)));
        ASSERT_EQ(state().SetCount, 18);
    }

    // A right press on the strip at x and the context menu request that Qt's window makes of it;
    // the menu as it is then shown.
    QMenu *rightPress(int x)
    {
        const QPoint at(x, 40);
        QTest::mousePress(paintBox1(), Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, paintBox1()->mapToGlobal(at));
        QApplication::sendEvent(paintBox1(), &request);
        QTest::mouseRelease(paintBox1(), Qt::RightButton, {}, at);
        return shownMenu();
    }

    QMenu *shownMenu() const
    {
        QMenu *menu = form->setMenu();
        return menu && menu->isVisible() ? menu : nullptr;
    }

    // Runs an entry of the open menu as a click on it does: the menu closes, the command runs.
    void choose(QMenu *menu, const QString &text)
    {
        QAction *action = entryNamed(*menu, text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        menu->hide();
        action->trigger();
    }

    QString proposed(int set) const { return QStringLiteral("autotiles_chips-f%1.tst").arg(set + 1); }
};

TEST_F(SetMenuTest, ARightPressSelectsTheSetAndOpensTheMenuThere)
{
    // Nothing before a strip is ready.
    EXPECT_EQ(rightPress(10), nullptr);

    openChipset();
    QMenu *menu = rightPress(2 * 96 + 10);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(state().SelectedSet, 2);
    EXPECT_EQ(entriesOf(*menu), QStringList({"Import this set…", "Import every set…"}));
    EXPECT_LE((menu->pos() - paintBox1()->mapToGlobal(QPoint(2 * 96 + 10, 40))).manhattanLength(), 2);
    menu->hide();

    // The Menu key (a context menu request from the keyboard) opens it at the selected set.
    activate();
    scrollBox1()->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Right);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), scrollBox1()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(scrollBox1(), &request);
    ASSERT_NE(shownMenu(), nullptr);
    EXPECT_EQ(state().SelectedSet, 3);
    const QRect set = QRect(paintBox1()->mapToGlobal(QPoint(3 * 96, 0)), QSize(96, 128));
    EXPECT_TRUE(set.contains(form->setMenu()->pos()));
    form->setMenu()->hide();
}

TEST_F(SetMenuTest, ImportThisSetIsImport)
{
    openChipset();
    QMenu *menu = rightPress(5 * 96 + 1);
    ASSERT_NE(menu, nullptr);
    const QString target = folder.filePath("one.tst");
    dialogs->answers.push_back(target);
    dialogs->calls.clear();
    choose(menu, "Import this set…");
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_TRUE(dialogs->calls[0].settings.forSaving);
    EXPECT_EQ(dialogs->calls[0].offered, proposed(5));
    EXPECT_EQ(fileBytes(target), libraryTileset(folder.filePath("expected.tst"), sfRpgMaker2k, form->image2Picture(), 5,
                                                form->image1Picture()));
    EXPECT_EQ(staticText1()->text(), ExportedText);
}

TEST_F(SetMenuTest, ImportEverySetWritesEachUnderItsProposedName)
{
    openChipset();
    ASSERT_TRUE(QDir(folder.path()).mkdir("out"));
    const QString out = folder.filePath("out");
    QMenu *menu = rightPress(10);
    ASSERT_NE(menu, nullptr);
    dialogs->answers.push_back(out);
    dialogs->calls.clear();
    choose(menu, "Import every set…");

    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_TRUE(dialogs->calls[0].forFolder);
    EXPECT_EQ(dialogs->calls[0].folder, folder.path());   // beside the picture
    EXPECT_TRUE(questions->asked.empty());
    ASSERT_TRUE(errors->shown.empty()) << errors->shown[0].text.toStdString();
    QStringList expectedNames;
    for (int set = 0; set < 18; ++set)
        expectedNames << proposed(set);
    expectedNames.sort();
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), expectedNames);
    for (int set = 0; set < 18; ++set) {
        EXPECT_EQ(fileBytes(out + "/" + proposed(set)),
                  libraryTileset(folder.filePath("expected.tst"), sfRpgMaker2k, form->image2Picture(), set,
                                 form->image1Picture()))
            << proposed(set).toStdString();
    }
    EXPECT_EQ(staticText1()->text(), QStringLiteral("18 tilesets exported successfully!"));
    EXPECT_EQ(statusBar1()->currentMessage(), QStringLiteral("Saved 18 tilesets in ") + QDir::toNativeSeparators(out));
    EXPECT_EQ(state().SelectedSet, 0);

    // The next folder dialog, and the next save dialog, start where the sets went.
    menu = rightPress(10);
    ASSERT_NE(menu, nullptr);
    choose(menu, "Import every set…");
    EXPECT_EQ(dialogs->calls.back().folder, out);
    exportTo(std::nullopt);
    EXPECT_EQ(dialogs->calls.back().folder, out);
}

TEST_F(SetMenuTest, ImportEverySetAsksOnceBeforeReplacingFiles)
{
    openChipset();
    const QByteArray old("an older file");
    for (int set : {0, 7, 17}) {
        QFile file(folder.filePath(proposed(set)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    staticText1()->setText(QStringLiteral("earlier text"));

    // No: nothing is written, nothing replaced.
    dialogs->answers.push_back(folder.path());
    questions->answers.push_back(false);
    choose(rightPress(10), "Import every set…");
    ASSERT_EQ(questions->asked.size(), 1u);
    EXPECT_EQ(questions->asked[0].caption, QStringLiteral("Tessaroll"));
    EXPECT_EQ(questions->asked[0].text, QStringLiteral("Replace 3 existing tilesets in this folder?"));
    EXPECT_EQ(QDir(folder.path()).entryList({"*.tst"}, QDir::Files).size(), 3);
    EXPECT_EQ(fileBytes(folder.filePath(proposed(7))), old);
    EXPECT_EQ(staticText1()->text(), QStringLiteral("earlier text"));

    // Yes: every set is written, the three replaced, with one question only.
    dialogs->answers.push_back(folder.path());
    questions->answers.push_back(true);
    choose(rightPress(10), "Import every set…");
    EXPECT_EQ(questions->asked.size(), 2u);
    EXPECT_EQ(QDir(folder.path()).entryList({"*.tst"}, QDir::Files).size(), 18);
    EXPECT_EQ(fileBytes(folder.filePath(proposed(7))),
              libraryTileset(folder.filePath("expected.bin"), sfRpgMaker2k, form->image2Picture(), 7, form->image1Picture()));
    EXPECT_EQ(staticText1()->text(), QStringLiteral("18 tilesets exported successfully!"));
}

TEST_F(SetMenuTest, ImportEverySetStopsAtAFailureAndKeepsWhatItWrote)
{
    openChipset();
    // A folder where the sixth set's file would go: it cannot be written.
    ASSERT_TRUE(QDir(folder.path()).mkdir(proposed(5)));
    staticText1()->setText(QStringLiteral("earlier text"));
    dialogs->answers.push_back(folder.path());
    questions->answers.push_back(true);
    choose(rightPress(10), "Import every set…");

    EXPECT_EQ(questions->asked.size(), 1u);
    ASSERT_EQ(errors->shown.size(), 1u);
    EXPECT_EQ(errors->shown[0].text, QStringLiteral("Cannot create file %1.").arg(folder.filePath(proposed(5))));
    for (int set = 0; set < 18; ++set)
        EXPECT_EQ(QFileInfo(folder.filePath(proposed(set))).isFile(), set < 5) << set;
    EXPECT_EQ(staticText1()->text(), QStringLiteral("earlier text"));
}

TEST_F(SetMenuTest, CancellingTheFolderWritesNothing)
{
    openChipset();
    dialogs->answers.push_back(std::nullopt);
    choose(rightPress(10), "Import every set…");
    EXPECT_TRUE(questions->asked.empty());
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.tst"}, QDir::Files).isEmpty());
    EXPECT_TRUE(errors->shown.empty());

    // A picture of one set is written under its one name, and counted as one.
    chooseFormat(0);
    open(writePicture("water.png", patternPicture(96, 128)));
    dialogs->answers.push_back(folder.path());
    choose(rightPress(10), "Import every set…");
    EXPECT_EQ(QDir(folder.path()).entryList({"*.tst"}, QDir::Files), QStringList{"autotiles_water.tst"});
    EXPECT_EQ(staticText1()->text(), QStringLiteral("1 tileset exported successfully!"));
}
