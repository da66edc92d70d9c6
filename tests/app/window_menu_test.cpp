// The strip's context menu: how it is built for a set, its entries for each kind of strip, and its
// commands "Import this set…", "Import every set…", "Import as animated tiles…" and "Import the rest of
// the chipset…", whose files are compared byte for byte with the library's.
#include "window_fixture.h"

#include "app/set_menu.h"
#include "convert/intake.h"
#include "convert/intake.h"
#include "platform/pictures/picture_loader.h"
#include "tileset/animated_tile.h"
#include "tileset/chipset_rest_output.h"
#include "tileset/output_names.h"
#include "tileset/tile_sheet.h"
#include "view/scroll_box.h"

#include <QAccessible>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

#include <functional>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace tessaroll;

// Fills a menu from hand-made entries, with no window or picture. Each command records the set it
// was given plus an offset of its own, so one number tells both which entry ran and for which set.
TEST(SetMenu, BuildsCommandsSubmenusAndSeparatorsForTheSet)
{
    std::vector<int> ran;
    // The offset is captured by value because the inner lambda outlives this call, while `ran` is
    // captured by reference so all commands write to one list. With offsets 100 apart, 203 can
    // only be "Inner" run for set 3.
    auto runs = [&ran](int offset) { return [&ran, offset](int set) { ran.push_back(offset + set); }; };
    auto evenSets = [](int set) { return set % 2 == 0; };
    // The entry with nothing in it becomes a separator, which entriesOf() lists as "-". An entry
    // without `enabled` can be chosen for every set.
    const std::vector<SetMenuEntry> entries = {
        {.text = "First", .command = runs(0)},
        {.text = "Even only", .command = runs(100), .enabled = evenSets},
        {},
        {.text = "More", .submenu = {{.text = "Inner", .command = runs(200)}, {.text = "Inner even", .command = runs(300), .enabled = evenSets}}},
    };
    QMenu menu;
    fillSetMenu(menu, entries, 3);
    // Set 3 is odd, so evenSets() turns off "Even only" and "Inner even", the second one inside
    // the submenu.
    EXPECT_EQ(entriesOf(menu), QStringList({"First", "Even only (off)", "-", "More > Inner, Inner even (off)"}));
    entryAt(menu, "First")->trigger();
    entryAt(menu, "More > Inner")->trigger();
    EXPECT_EQ(ran, (std::vector<int>{3, 203}));

    // Filling again replaces everything, the submenus included.
    fillSetMenu(menu, entries, 4);
    EXPECT_EQ(entriesOf(menu), QStringList({"First", "Even only", "-", "More > Inner, Inner even"}));
    // Looks only at the menu's own children: a first "More" submenu left behind by the second
    // filling would make this 2.
    EXPECT_EQ(menu.findChildren<QMenu *>(Qt::FindDirectChildrenOnly).size(), 1);
    entryAt(menu, "Even only")->trigger();
    // 100 + 4: the command gets the set of the latest filling, not the 3 of the first.
    EXPECT_EQ(ran.back(), 104);
}

// The state lives in two locals that the entries read through `checked` and change through
// `command`. The marks are compared after a first filling, then after clicks and a second filling,
// so they have to come from the state and not from the menu.
TEST(SetMenu, CheckItemsShowTheirStateAndExclusiveNeighboursAreAChoiceOfOne)
{
    int colour = 1;   // the choice among "Red", "Green", "Blue"
    bool bold = true;
    // Builds one entry of the choice. `value` is copied into the lambdas, since the parameter is
    // gone when they run; `colour` is shared by reference, so a click on one entry changes what
    // the others answer.
    auto pick = [&colour](int value) -> SetMenuEntry {
        return {.text = QStringList({"Red", "Green", "Blue"})[value],
                .command = [&colour, value](int) { colour = value; },
                .checked = [&colour, value](int) { return colour == value; },
                .exclusive = true};
    };
    // The three exclusive entries stand side by side and the separator ends their run. "Bold" has
    // a mark but is not exclusive, so it toggles alone; the last entry shows that an item can
    // carry a mark and be off at once.
    const std::vector<SetMenuEntry> entries = {
        pick(0), pick(1), pick(2), {},
        {.text = "Bold", .command = [&bold](int) { bold = !bold; }, .checked = [&bold](int) { return bold; }},
        {.text = "Not on set 3", .command = [](int) {}, .enabled = [](int set) { return set != 3; },
         .checked = [](int) { return false; }},
    };
    QMenu menu;
    fillSetMenu(menu, entries, 3);
    EXPECT_EQ(entriesOf(menu),
              QStringList({"[ ] Red", "[x] Green", "[ ] Blue", "-", "[x] Bold", "[ ] Not on set 3 (off)"}));
    // Taken before the second filling, which replaces the actions; the pointer must not be used
    // after that.
    QActionGroup *choice = entryAt(menu, "Red")->actionGroup();
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->isExclusive());
    EXPECT_EQ(choice->actions().size(), 3);
    EXPECT_EQ(entryAt(menu, "Bold")->actionGroup(), nullptr);

    // A click checks one of the choice and runs its command; a check item toggles.
    entryAt(menu, "Blue")->trigger();
    // The command of "Blue" stored its own value, 2. Unchecking "Green" is the work of the
    // exclusive group, as the menu has not been filled again yet.
    EXPECT_EQ(colour, 2);
    EXPECT_FALSE(entryAt(menu, "Green")->isChecked());
    entryAt(menu, "Bold")->trigger();
    EXPECT_FALSE(bold);

    // Filled again, the marks follow the state, and the old choice is gone.
    fillSetMenu(menu, entries, 4);
    EXPECT_EQ(entriesOf(menu), QStringList({"[ ] Red", "[ ] Green", "[x] Blue", "-", "[ ] Bold", "[ ] Not on set 3"}));
    // Group objects are children of the menu, so one left over from the first filling would be
    // counted here although no entry belongs to it any more.
    EXPECT_EQ(menu.findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly).size(), 1);
}

class SetMenuTest : public WindowTest {
protected:
    // The names of files written, sorted.
    static QStringList namesOf(const std::vector<std::pair<QString, QByteArray>> &files)
    {
        QStringList names;
        for (const auto &file : files)
            names << file.first;
        // Sorted like the folder listings these names are compared with.
        names.sort();
        return names;
    }

    // Opens a picture of the 2000/2003 layout, "chips.png": 18 sets.
    void openChipset()
    {
        chooseFormat(1);
        open(writePicture("chips.png", test::uniqueImage(480, 256)));
        ASSERT_EQ(state().setCount, 18);
    }

    // Gives null both when there is no menu yet and when the last one has been hidden, so a test
    // can tell an open menu from one that merely exists.
    QMenu *shownMenu() const
    {
        QMenu *menu = form->setMenu();
        return menu && menu->isVisible() ? menu : nullptr;
    }

    // Sets count from 0 and file names from 1: set 5 is "autotiles_chips-f6.tst".
    QString proposed(int set) const { return QStringLiteral("autotiles_chips-f%1.tst").arg(set + 1); }

    // Puts an older file under each name into the test's folder, runs `entry` into that folder and
    // answers No to the one question it asks: nothing is written, nothing replaced.
    void expectDeclining(const QString &entry, const QStringList &names, const QString &question)
    {
        const QByteArray old("an older file");
        for (const QString &name : names)
            test::writeFile(folder.filePath(name), old);
        staticText1()->setText(QStringLiteral("earlier text"));
        dialogs->answers.push_back(folder.path());
        questions->answers.push_back(false);
        choose(rightPress(10), entry);
        ASSERT_EQ(questions->asked.size(), 1u);
        EXPECT_EQ(questions->asked[0].caption, QStringLiteral("Tessaroll"));
        // The question names the files, in the order they are written.
        EXPECT_EQ(questions->asked[0].text, question + QStringLiteral("\n\n") + names.join(QLatin1Char('\n')));
        EXPECT_EQ(QDir(folder.path()).entryList({"*.tst", "*.tan"}, QDir::Files).size(), names.size());
        for (const QString &name : names)
            EXPECT_EQ(fileBytes(folder.filePath(name)), old) << name.toStdString();
        EXPECT_EQ(staticText1()->text(), QStringLiteral("earlier text"));
    }

    // Puts a folder, a FIFO and (as root) a device of the test's own in turn under the name one file of
    // `entry` would take, with an older file under `older`, then runs `entry` into the test's folder: it
    // is refused before anything is asked or written, the error box naming it and why, the text unchanged.
    void expectRefusedBeforeAsking(const QString &entry, const QString &blocked, const QString &older)
    {
        const QString node = folder.filePath(blocked);
        test::writeFile(folder.filePath(older), "an older file");
        struct Kind {
            const char *what;
            std::function<bool()> make;
            QString reason;
        };
        const Kind kinds[] = {
            {"folder", [&] { return QDir(folder.path()).mkdir(blocked); }, "Is a directory"},
            {"FIFO", [&] { return ::mkfifo(node.toLocal8Bit().constData(), 0600) == 0; }, "not a regular file"},
            {"device", [&] { return ::geteuid() == 0 && ::mknod(node.toLocal8Bit().constData(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
             "not a regular file"},
        };
        for (const Kind &kind : kinds) {
            SCOPED_TRACE(kind.what);
            if (!kind.make())
                continue;   // a device needs root
            staticText1()->setText(QStringLiteral("earlier text"));
            errors->shown.clear();
            questions->asked.clear();
            dialogs->answers.push_back(folder.path());
            questions->answers.push_back(true);
            choose(rightPress(10), entry);
            EXPECT_TRUE(questions->asked.empty());
            ASSERT_EQ(errors->shown.size(), 1u);
            EXPECT_EQ(errors->shown[0].text, QStringLiteral("Cannot create file %1 (%2).").arg(node, kind.reason));
            EXPECT_EQ(staticText1()->text(), QStringLiteral("earlier text"));
            EXPECT_EQ(QDir(folder.path()).entryList({"*.tst", "*.tan"}, QDir::Files), QStringList{older});
            EXPECT_EQ(fileBytes(folder.filePath(older)), QByteArray("an older file"));
            questions->answers.clear();
            if (QFileInfo(node).isDir())
                QDir(folder.path()).rmdir(blocked);
            else
                QFile::remove(node);
        }
    }
};

TEST_F(SetMenuTest, ARightPressSelectsTheSetAndOpensTheMenuThere)
{
    // Nothing before a strip is ready.
    EXPECT_EQ(rightPress(10), nullptr);

    openChipset();
    QMenu *menu = rightPress(2 * 96 + 10);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(state().selectedSet, 2);
    EXPECT_EQ(entriesOf(*menu).mid(0, 2), QStringList({"Import this set…", "Import every set…"}));
    EXPECT_LE((menu->pos() - paintBox1()->mapToGlobal(QPoint(2 * 96 + 10, 40))).manhattanLength(), 2);
    menu->hide();

    // The Menu key (a context menu request from the keyboard) opens it at the selected set.
    activate();
    scrollBox1()->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Right);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), scrollBox1()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(scrollBox1(), &request);
    ASSERT_NE(shownMenu(), nullptr);
    EXPECT_EQ(state().selectedSet, 3);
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
    EXPECT_EQ(fileBytes(target.toStdString()), libraryTileset(sfRpgMaker2k, form->importer().setStrip(), 5));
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
        EXPECT_EQ(fileBytes((out + "/" + proposed(set)).toStdString()),
                  libraryTileset(sfRpgMaker2k, form->importer().setStrip(), set))
            << proposed(set).toStdString();
    }
    EXPECT_EQ(staticText1()->text(), QStringLiteral("18 tilesets exported successfully!"));
    EXPECT_EQ(statusBar1()->currentMessage(), QStringLiteral("Saved 18 tilesets in ") + QDir::toNativeSeparators(out));
    EXPECT_EQ(state().selectedSet, 0);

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
    expectDeclining("Import every set…", {proposed(0), proposed(7), proposed(17)},
                    "Replace 3 existing files in this folder?");

    // Yes: every set is written, the three replaced, with one question only.
    dialogs->answers.push_back(folder.path());
    questions->answers.push_back(true);
    choose(rightPress(10), "Import every set…");
    EXPECT_EQ(questions->asked.size(), 2u);
    EXPECT_EQ(QDir(folder.path()).entryList({"*.tst"}, QDir::Files).size(), 18);
    EXPECT_EQ(fileBytes(folder.filePath(proposed(7)).toStdString()),
              libraryTileset(sfRpgMaker2k, form->importer().setStrip(), 7));
    EXPECT_EQ(staticText1()->text(), QStringLiteral("18 tilesets exported successfully!"));
}

TEST_F(SetMenuTest, ImportEverySetRefusesWhatIsNotAFileBeforeAsking)
{
    openChipset();
    // The sixth set's name is taken by something that is not a file; the third set's file is there.
    expectRefusedBeforeAsking("Import every set…", proposed(5), proposed(2));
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
    // 96 x 128 pixels make a single set, whose proposed name carries no "-f1"; the message counts
    // in the singular too.
    open(writePicture("water.png", test::uniqueImage(96, 128)));
    dialogs->answers.push_back(folder.path());
    choose(rightPress(10), "Import every set…");
    EXPECT_EQ(QDir(folder.path()).entryList({"*.tst"}, QDir::Files), QStringList{"autotiles_water.tst"});
    EXPECT_EQ(staticText1()->text(), QStringLiteral("1 tileset exported successfully!"));
}

namespace {

const QString DefaultTransparency = QStringLiteral(
    "Transparency > [x] Blend edges onto the blank colour, [ ] Cut edges at half opacity, -, "
    "[ ] Palette index 0 is transparent, [ ] Top-left colour is transparent, [ ] Keep opaque (0, 1, 2) pixels");
const QString DefaultReduce = QStringLiteral("Reduce MV/MZ art > [x] Smooth, [ ] Sharp");
const QString DefaultSheet = QStringLiteral("Sheet > [x] From the file name, [ ] A1: water and waterfalls, [ ] A2: ground");

} // namespace

TEST_F(SetMenuTest, EntriesFollowTheStripAndTheSelectedSet)
{
    struct Row {
        int format;
        QSize size;
        int set;
        bool animated;   // whether "Import as animated tiles…" is enabled
        bool anyAnimated = animated;   // whether "Import every animated tile…" is
        bool sheet = false;            // whether the Sheet submenu is: a sheet of the A1 and A2 sheets' size
    };
    const Row rows[] = {
        {sfRpgMakerXP, {384, 128}, 0, true},    {sfRpgMakerXP, {384, 128}, 3, true},
        {sfRpgMakerXP, {96, 128}, 0, false},    // one frame: no animation
        {sfRpgMaker2k, {480, 256}, 0, true},    {sfRpgMaker2k, {480, 256}, 5, true},
        {sfRpgMaker2k, {480, 256}, 6, false, true},   // set 7, past the two waters
        {sfRpgMaker2k, {480, 256}, 17, false, true},
        {sfSimRpgMaker, {384, 1024}, 0, false}, {sfSimRpgMaker, {384, 1024}, 3, false},
        {sfRpgMakerMV, {768, 576}, 8, false, false, true},   // an A2 sheet by its name
        {sfRpgMakerVX, {512, 384}, 8, false, false, true},
        {sfRpgMakerVX, {512, 256}, 1, false},   // an A3 sheet, whose size no other sheet has
        {sfRpgMakerVX, {128, 96}, 1, false},
    };
    const QString recent = QStringLiteral("Recent pictures > 1 ") + QDir::toNativeSeparators(folder.filePath("art.png"));
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "format " << row.format << ", set " << row.set);
        chooseFormat(row.format);
        open(writePicture("art.png", test::uniqueImage(row.size.width(), row.size.height())));
        ASSERT_EQ(state().loadState, lsReady);
        const int pitch = row.format == sfSimRpgMaker ? 256 : 96;
        scrollBox1()->scrollIntoView(QRect(row.set * pitch, 0, pitch, 10));
        QMenu *menu = rightPress(row.set * pitch + 10);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(state().selectedSet, row.set);
        // Reducing applies to MV/MZ art only.
        // Only a 2000/2003 chipset has a rest beside its sets, for every set.
        QStringList expected{"Import this set…", "Import every set…",
                             row.animated ? "Import as animated tiles…" : "Import as animated tiles… (off)",
                             row.anyAnimated ? "Import every animated tile…" : "Import every animated tile… (off)"};
        if (row.format == sfRpgMaker2k)
            expected << "Import the rest of the chipset…";
        expected << "-" << DefaultTransparency << (row.format == sfRpgMakerMV ? DefaultReduce : DefaultReduce + " (off)")
                 << (row.sheet ? DefaultSheet : DefaultSheet + " (off)") << "-" << recent;
        EXPECT_EQ(entriesOf(*menu), expected);
        menu->hide();
    }
}

TEST_F(SetMenuTest, ThePreviewOffersTheTransparencySettingsBeforeAnyPicture)
{
    QMenu *menu = rightPressPreview();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entriesOf(*menu), QStringList({DefaultTransparency, DefaultSheet + " (off)"}));
    const QActionGroup *alpha = entryAt(*menu, "Transparency > Cut edges at half opacity")->actionGroup();
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->isExclusive());
    EXPECT_EQ(alpha->actions().size(), 2);

    // With no picture open, a setting changes only the setting.
    const std::vector<QString> paints = paintsDuring([&] { choose(menu, "Transparency > Cut edges at half opacity"); });
    EXPECT_TRUE(paints.empty());
    EXPECT_EQ(form->importer().intakeOptions().transparency.alpha, (AlphaRule{AlphaMode::Cut, 128}));
    choose(rightPressPreview(), "Transparency > Top-left colour is transparent");
    choose(rightPressPreview(), "Transparency > Keep opaque (0, 1, 2) pixels");
    choose(rightPressPreview(), "Transparency > Palette index 0 is transparent");
    EXPECT_EQ(form->importer().intakeOptions().transparency.keys, (std::vector<TransparencyKey>{topLeftKey(), indexKey(0)}));
    EXPECT_TRUE(form->importer().intakeOptions().transparency.keepBlank);
    EXPECT_TRUE(dialogs->calls.empty());
    EXPECT_TRUE(errors->shown.empty());
    EXPECT_EQ(state().loadState, lsEmpty);
    EXPECT_EQ(staticText1()->text(), XpInstruction);

    // Both menus show the settings as they now stand.
    const QString changed = QStringLiteral(
        "Transparency > [ ] Blend edges onto the blank colour, [x] Cut edges at half opacity, -, "
        "[x] Palette index 0 is transparent, [x] Top-left colour is transparent, [x] Keep opaque (0, 1, 2) pixels");
    EXPECT_EQ(entriesOf(*rightPressPreview()), QStringList({changed, DefaultSheet + " (off)"}));
    form->previewMenu()->hide();
    openChipset();
    const QString recent = QStringLiteral("Recent pictures > 1 ") + QDir::toNativeSeparators(folder.filePath("chips.png"));
    EXPECT_EQ(entriesOf(*rightPress(10)).mid(6),
              QStringList({changed, DefaultReduce + " (off)", DefaultSheet + " (off)", "-", recent}));
    form->setMenu()->hide();

    // Unchecking takes a key out again.
    choose(rightPressPreview(), "Transparency > Top-left colour is transparent");
    EXPECT_EQ(form->importer().intakeOptions().transparency.keys, (std::vector<TransparencyKey>{indexKey(0)}));
}

// An A1 sheet has the A2 sheet's size: the name tells them apart, or the Sheet menu, whose choice
// holds for every picture of that size until it is changed. A change reads the picture again.
TEST_F(SetMenuTest, TheSheetMenuChoosesBetweenA1AndA2)
{
    chooseFormat(sfRpgMakerVX);
    const QString water = writePicture("World_A1.png", test::uniqueImage(512, 384));
    const QString ground = writePicture("ground.png", test::uniqueImage(512, 384, 1));
    const QString roofs = writePicture("roofs.png", test::uniqueImage(512, 256, 2));
    auto sheetEntry = [this](int x) {
        scrollBox1()->scrollIntoView(QRect(x, 0, 96, 10));
        QMenu *menu = rightPress(x + 10);
        const QString entry = menu ? entriesOf(*menu).filter(QStringLiteral("Sheet >")).value(0) : QString();
        if (menu)
            menu->hide();
        return entry;
    };
    auto stripAs = [](const QString &path, std::optional<SheetKind> sheet) {
        return test::libraryStrip(path.toStdString(), {.format = sfRpgMakerVX, .sheet = sheet});
    };

    open(water);
    EXPECT_EQ(state().setCount, 44);
    EXPECT_EQ(staticText1()->text(), SeveralSetsText);
    EXPECT_EQ(sheetEntry(0), DefaultSheet);

    choose(rightPress(10), "Sheet > A2: ground");
    ASSERT_TRUE(errors->shown.empty()) << errors->shown[0].text.toStdString();
    EXPECT_EQ(state().setCount, 32);
    EXPECT_EQ(paintBox1()->size(), QSize(32 * 96, 128));
    EXPECT_EQ(form->importer().setStrip(), stripAs(water, SheetKind::A2));
    EXPECT_EQ(sheetEntry(0), QStringLiteral("Sheet > [ ] From the file name, [ ] A1: water and waterfalls, [x] A2: ground"));

    choose(rightPress(10), "Sheet > A1: water and waterfalls");
    EXPECT_EQ(state().setCount, 44);
    open(ground);
    EXPECT_EQ(state().setCount, 44);
    EXPECT_EQ(form->importer().setStrip(), stripAs(ground, SheetKind::A1));
    // A picture of another size is read as its size says.
    open(roofs);
    EXPECT_EQ(state().loadState, lsReady);
    EXPECT_EQ(state().setCount, 32);
    EXPECT_EQ(form->importer().setStrip(), stripAs(roofs, SheetKind::A3));
    // There the choice cannot apply, and the submenu is greyed.
    EXPECT_EQ(sheetEntry(0), QStringLiteral("Sheet > [ ] From the file name, [x] A1: water and waterfalls, [ ] A2: ground (off)"));

    open(ground);
    choose(rightPress(10), "Sheet > From the file name");
    EXPECT_EQ(state().setCount, 32);
    EXPECT_EQ(form->importer().setStrip(), stripAs(ground, SheetKind::A2));
    EXPECT_TRUE(errors->shown.empty());
}

// The Sheet submenu is enabled only where the choice can change how the picture shown is read, and
// says why not elsewhere; a choice still held from before (the last run's) is shown in the status bar
// and in the set names wherever it changes how a picture is read.
TEST_F(SetMenuTest, TheSheetIsOfferedOnlyWhereItAppliesAndAForcedSheetSaysSo)
{
    QMenu *preview = rightPressPreview();
    ASSERT_NE(preview, nullptr);
    QAction *sheet = entryAt(*preview, "Sheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isEnabled());
    EXPECT_EQ(sheet->statusTip(), QStringLiteral("Only an RPG Maker VX/Ace or MV/MZ picture of the A1 and A2 sheets' "
                                                 "size can be read as either sheet"));
    EXPECT_EQ(sheet->toolTip(), sheet->statusTip());
    // The reason shows in the status bar while the greyed entry is under the pointer or the keys.
    preview->setActiveAction(sheet);
    EXPECT_EQ(statusBar1()->currentMessage(), sheet->statusTip());
    preview->hide();

    // An XP picture: greyed there too.
    open(writePicture("water.png", test::uniqueImage(384, 128)));
    EXPECT_FALSE(entryAt(*rightPress(10), "Sheet")->isEnabled());
    form->setMenu()->hide();

    // A ground sheet read as A1 by a choice held from before: the status bar and the set names say so.
    chooseFormat(sfRpgMakerVX);
    const QString ground = writePicture("ground.png", test::uniqueImage(512, 384));
    open(ground);
    ASSERT_EQ(state().setCount, 32);
    EXPECT_TRUE(entryAt(*rightPress(10), "Sheet")->isEnabled());
    choose(form->setMenu(), "Sheet > A1: water and waterfalls");
    EXPECT_EQ(state().setCount, 44);
    EXPECT_EQ(statusBar1()->currentMessage(),
              QStringLiteral("Read as an A1 sheet, as chosen under Sheet in a set's menu, whatever its name says"));
    auto setName = [this](int set) {
        QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(paintBox1());
        QAccessibleInterface *item = strip ? strip->child(set) : nullptr;
        return item ? item->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(setName(8), QStringLiteral("Set 9 of 44, read as A1: water 1, frame 1 (autotiles_ground-f9.tst)"));

    // A sheet whose name makes it an A1 sheet is not forced by the same choice: its names say nothing
    // of a choice.
    const QString water = writePicture("World_A1.png", test::uniqueImage(512, 384, 1));
    open(water);
    EXPECT_EQ(state().setCount, 44);
    EXPECT_TRUE(statusBar1()->currentMessage().isEmpty()) << statusBar1()->currentMessage().toStdString();
    EXPECT_EQ(setName(5), QStringLiteral("Set 6 of 44: deep sea, frame 3 (autotiles_World_A1-f6.tst)"));
    EXPECT_EQ(setName(6), QStringLiteral("Set 7 of 44: rocks and reefs (autotiles_World_A1-f7.tst)"));
    EXPECT_EQ(setName(43), QStringLiteral("Set 44 of 44: waterfall 6, frame 3 (autotiles_World_A1-f44.tst)"));
}

class AnimatedExportTest : public SetMenuTest {
protected:
    // What the library writes for a group of a picture: the frames' tilesets, then the 47 animated
    // tiles, by file name.
    std::vector<std::pair<QString, QByteArray>> libraryFiles(const QString &picture, SourceFormat format,
                                                             const AnimationGroup &group, SheetKind sheet = SheetKind::None)
    {
        const Raster strip = test::libraryStrip(picture.toStdString(), format);
        const std::string base = QFileInfo(picture).completeBaseName().toStdString();
        const QImage image(picture);
        const int sets = acceptedSetCount(format, image.width(), image.height());
        std::vector<std::pair<QString, QByteArray>> files;
        for (int set = group.firstSet; set < group.firstSet + group.frameCount; ++set) {
            const QString name = QString::fromStdString(proposedFileName(base, sets, set));
            const std::vector<std::uint8_t> bytes = libraryTileset(format, strip, set);
            files.emplace_back(name, QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
        }
        for (int variant = 0; variant < AnimatedVariantCount; ++variant) {
            const std::vector<std::uint8_t> bytes = encodeAnimatedTile(
                groupAnimatedTile(base, sets, group, defaultCycle(format, sheet, group), defaultSpeed(format, sheet, group),
                                  variant));
            files.emplace_back(QString::fromStdString(animatedTileFileName(base, sets, group, variant)),
                               QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
        }
        return files;
    }

    QString makeFolder(const QString &name)
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(QDir(folder.path()).mkdir(name));
        return folder.filePath(name);
    }
};

TEST_F(AnimatedExportTest, WritesTheGroupsFramesAndItsAnimatedTilesAsTheLibraryDoes)
{
    struct Row {
        int format;
        QSize size;
        const char *name;
        int press;   // the set pressed
        AnimationGroup group;
    };
    const Row rows[] = {
        {sfRpgMakerXP, {384, 128}, "water.png", 2, {0, 4}},
        {sfRpgMakerXP, {192, 128}, "pond.png", 0, {0, 2}},
        {sfRpgMaker2k, {480, 256}, "chips.png", 4, {3, 3}},
        {sfRpgMaker2k, {480, 256}, "chips.png", 0, {0, 3}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.name << ", set " << row.press);
        chooseFormat(row.format);
        const QString picture = writePicture(row.name, test::uniqueImage(row.size.width(), row.size.height()));
        open(picture);
        const QString out = makeFolder(QStringLiteral("out%1-%2").arg(row.format).arg(row.press));
        dialogs->answers.push_back(out);
        dialogs->calls.clear();
        choose(rightPress(row.press * 96 + 10), "Import as animated tiles…");

        ASSERT_EQ(dialogs->calls.size(), 1u);
        EXPECT_TRUE(dialogs->calls[0].forFolder);
        EXPECT_TRUE(questions->asked.empty());
        ASSERT_TRUE(errors->shown.empty()) << errors->shown[0].text.toStdString();
        const auto expected = libraryFiles(picture, SourceFormat(row.format), row.group);
        ASSERT_EQ(expected.size(), std::size_t(row.group.frameCount + 47));
        EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), namesOf(expected));
        for (const auto &[name, bytes] : expected)
            EXPECT_EQ(fileBytes(out + "/" + name), bytes) << name.toStdString();
        EXPECT_EQ(staticText1()->text(), QStringLiteral("Animated tiles exported successfully!"));
        EXPECT_EQ(statusBar1()->currentMessage(),
                  QStringLiteral("Saved %1 tilesets and 47 animated tiles in %2").arg(row.group.frameCount).arg(out));
        EXPECT_EQ(state().selectedSet, row.press);
    }
}

// "Import every animated tile…" writes every group of an A1 sheet, each as its editor plays it, into
// one folder with one question, and its Cancel writes none.
TEST_F(AnimatedExportTest, EveryGroupOfAnA1SheetGoesIntoOneFolderWithOneQuestion)
{
    chooseFormat(sfRpgMakerVX);
    const QString picture = writePicture("World_A1.png", test::uniqueImage(512, 384));
    open(picture);
    ASSERT_EQ(state().setCount, 44);
    const std::vector<AnimationGroup> groups = animationGroups(sfRpgMakerVX, 44, SheetKind::A1);
    ASSERT_EQ(groups.size(), 14u);
    std::vector<std::pair<QString, QByteArray>> expected;
    for (const AnimationGroup &group : groups) {
        const auto more = libraryFiles(picture, sfRpgMakerVX, group, SheetKind::A1);
        expected.insert(expected.end(), more.begin(), more.end());
    }
    ASSERT_EQ(expected.size(), 14u * (3 + 47));
    const QString out = makeFolder("out");
    test::writeFile(out + "/" + expected[5].first, QByteArray("an older file"));

    dialogs->answers.push_back(out);
    questions->answers.push_back(true);
    choose(rightPress(10), "Import every animated tile…");
    ASSERT_TRUE(errors->shown.empty()) << errors->shown[0].text.toStdString();
    ASSERT_EQ(dialogs->calls.size(), 2u);   // the Open dialog, then the one folder dialog
    EXPECT_EQ(dialogs->calls[1].offered, QStringLiteral("Import every animated tile into…"));
    ASSERT_EQ(questions->asked.size(), 1u);
    EXPECT_EQ(questions->asked[0].text, QStringLiteral("Replace 1 existing file in this folder?\n\n") + expected[5].first);
    QStringList names;
    for (const auto &[name, bytes] : expected)
        names << name;
    names.sort();
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), names);
    for (const auto &[name, bytes] : expected)
        EXPECT_EQ(fileBytes(out + "/" + name), bytes) << name.toStdString();
    EXPECT_EQ(staticText1()->text(), QStringLiteral("Animated tiles exported successfully!"));
    EXPECT_EQ(statusBar1()->currentMessage(), QStringLiteral("Saved 42 tilesets and 658 animated tiles in ") + out);

    // An A2 sheet has no animated autotiles: the entry is greyed and says why.
    chooseFormat(sfRpgMakerVX);
    open(writePicture("ground.png", test::uniqueImage(512, 384, 1)));
    QAction *every = entryAt(*rightPress(10), "Import every animated tile…");
    ASSERT_NE(every, nullptr);
    EXPECT_FALSE(every->isEnabled());
    EXPECT_EQ(every->statusTip(), QStringLiteral("This picture has no animated autotiles"));
    form->setMenu()->hide();
}

// Spells out one file byte by byte instead of asking the library, so a mistake shared by the
// window and the library's encoder would still show.
TEST_F(AnimatedExportTest, TheSecondWaterPlaysItsThreeFramesForthAndBack)
{
    openChipset();
    const QString out = makeFolder("out");
    dialogs->answers.push_back(out);
    choose(rightPress(5 * 96 + 10), "Import as animated tiles…");
    ASSERT_TRUE(errors->shown.empty()) << errors->shown[0].text.toStdString();

    // Variant 8 is tile 10 of each frame's tileset, in the order 4, 5, 6, 5 at 3 frames a second.
    QByteArray expected("RPGTLKIT TILEANIM", 17);
    // The length of 17 given above leaves out the literal's closing zero, so it is appended by
    // itself.
    expected.append('\0');
    // The numbers are stored low byte first: 03000000 is the speed of 3, 04000000 is 4, as many as
    // the names that follow.
    expected.append(QByteArray::fromHex("0200" "0000" "03000000" "04000000"));
    for (const char *frame : {"autotiles_chips-f4.tst10", "autotiles_chips-f5.tst10", "autotiles_chips-f6.tst10",
                              "autotiles_chips-f5.tst10"}) {
        // Each frame name is closed by a zero byte; append() with a C string does not add it.
        expected.append(frame);
        expected.append('\0');
    }
    EXPECT_EQ(fileBytes(out + "/autotiles_chips-f4-10.tan"), expected);
    // Rows have nine tiles, of which eight are variants, so the last variant, 46, is in row 5 at
    // column 6: 5 * 9 + 6 + 1 = tile 52. Set f3 belongs to the first water and must not be
    // written.
    for (const char *name : {"autotiles_chips-f4.tst", "autotiles_chips-f6.tst", "autotiles_chips-f4-01.tan",
                             "autotiles_chips-f4-52.tan"})
        EXPECT_TRUE(QFileInfo(out + "/" + name).isFile()) << name;
    EXPECT_FALSE(QFileInfo(out + "/autotiles_chips-f3.tst").exists());
    EXPECT_FALSE(QFileInfo(out + "/autotiles_chips-f4-09.tan").exists());   // tile 9 is column 8, never a variant
}

// In an A1 sheet the seas and waters play forth and back, the waterfalls in a loop, each frame for
// 500 ms; the decorations on the sea, sets 7 and 8, are still.
TEST_F(AnimatedExportTest, AnA1SheetsGroupsPlayAsTheEditorsDo)
{
    chooseFormat(sfRpgMakerVX);
    open(writePicture("World_A1.png", test::uniqueImage(512, 384)));
    ASSERT_EQ(state().setCount, 44);
    auto menuAt = [this](int set) {
        scrollBox1()->scrollIntoView(QRect(96 * set, 0, 96, 10));
        return rightPress(96 * set + 10);
    };
    for (const int set : {6, 7}) {
        QMenu *menu = menuAt(set);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(entriesOf(*menu).at(2), QStringLiteral("Import as animated tiles… (off)")) << set;
        menu->hide();
    }

    struct Row {
        int press;                      // the set pressed, from 0
        std::vector<int> frames;        // one round, 1-based
    };
    const Row rows[] = {
        {12, {12, 13, 14}},             // the second frame of the first waterfall
        {8, {9, 10, 11, 10}},           // the first water
        {43, {42, 43, 44}},             // the last waterfall's last frame
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.press);
        const QString out = makeFolder(QStringLiteral("out%1").arg(row.press));
        dialogs->answers.push_back(out);
        choose(menuAt(row.press), "Import as animated tiles…");
        ASSERT_TRUE(errors->shown.empty()) << errors->shown[0].text.toStdString();
        EXPECT_EQ(QDir(out).entryList({"*.tst"}, QDir::Files).size(), 3);
        EXPECT_EQ(QDir(out).entryList({"*.tan"}, QDir::Files).size(), 47);
        // Variant 8 is tile 10 of each frame's tileset, at 2 frames a second.
        QByteArray expected("RPGTLKIT TILEANIM", 17);
        expected.append('\0');
        expected.append(QByteArray::fromHex("0200" "0000" "02000000"));
        const char count[] = {char(row.frames.size()), 0, 0, 0};
        expected.append(count, 4);
        for (const int frame : row.frames) {
            expected.append(QStringLiteral("autotiles_World_A1-f%1.tst10").arg(frame).toLatin1());
            expected.append('\0');
        }
        EXPECT_EQ(fileBytes(out + QStringLiteral("/autotiles_World_A1-f%1-10.tan").arg(row.frames[0])), expected);
        EXPECT_EQ(fileBytes(out + QStringLiteral("/autotiles_World_A1-f%1.tst").arg(row.frames[0])),
                  QByteArray(reinterpret_cast<const char *>(
                                 libraryTileset(sfRpgMakerVX, form->importer().setStrip(), row.frames[0] - 1).data()),
                             TilesetFileSize));
    }
}

TEST_F(AnimatedExportTest, AsksOnceBeforeReplacingFiles)
{
    chooseFormat(sfRpgMakerXP);
    const QString picture = writePicture("water.png", test::uniqueImage(288, 128));
    open(picture);
    expectDeclining("Import as animated tiles…",
                    {"autotiles_water-f2.tst", "autotiles_water-f1-01.tan", "autotiles_water-f1-52.tan"},
                    "Replace 3 existing files in this folder?");

    // Yes: everything is written, the three replaced, with one question only.
    dialogs->answers.push_back(folder.path());
    questions->answers.push_back(true);
    choose(rightPress(10), "Import as animated tiles…");
    EXPECT_EQ(questions->asked.size(), 2u);
    ASSERT_TRUE(errors->shown.empty()) << errors->shown[0].text.toStdString();
    const auto expected = libraryFiles(picture, sfRpgMakerXP, {0, 3});
    EXPECT_EQ(QDir(folder.path()).entryList({"*.tst", "*.tan"}, QDir::Files, QDir::Name), namesOf(expected));
    for (const auto &[name, bytes] : expected)
        EXPECT_EQ(fileBytes(folder.filePath(name)), bytes) << name.toStdString();
    EXPECT_EQ(staticText1()->text(), QStringLiteral("Animated tiles exported successfully!"));

    // One file there: the question says so.
    ASSERT_TRUE(QFile::remove(folder.filePath("autotiles_water-f1.tst")));
    const QString out = makeFolder("out");
    test::writeFile(out + "/autotiles_water-f3.tst", {});
    dialogs->answers.push_back(out);
    choose(rightPress(10), "Import as animated tiles…");
    EXPECT_EQ(questions->asked.back().text,
              QStringLiteral("Replace 1 existing file in this folder?\n\nautotiles_water-f3.tst"));
}

TEST_F(AnimatedExportTest, AFileThatAppearsWhileTheQuestionIsUpStopsTheWholeExport)
{
    chooseFormat(sfRpgMakerXP);
    open(writePicture("water.png", test::uniqueImage(192, 128)));
    test::writeFile(folder.filePath("autotiles_water-f1.tst"), "an older file");
    const QString late = folder.filePath("autotiles_water-f1-30.tan");
    questions->whileAsking = [&late] { test::writeFile(late, "made meanwhile"); };
    dialogs->answers.push_back(folder.path());
    questions->answers.push_back(true);
    choose(rightPress(10), "Import as animated tiles…");

    EXPECT_EQ(questions->asked.back().text,
              QStringLiteral("Replace 1 existing file in this folder?\n\nautotiles_water-f1.tst"));
    ASSERT_EQ(errors->shown.size(), 1u);
    EXPECT_EQ(errors->shown[0].text, QStringLiteral("Cannot create file %1 (File exists).").arg(late));
    // The files put in place before it are taken away again, and the replaced one is back.
    EXPECT_EQ(fileBytes(late), QByteArray("made meanwhile"));
    EXPECT_EQ(fileBytes(folder.filePath("autotiles_water-f1.tst")), QByteArray("an older file"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::AllDirs | QDir::NoDotAndDotDot,
                                            QDir::Name),
              QStringList({"autotiles_water-f1-30.tan", "autotiles_water-f1.tst", "water.png"}));
}

TEST_F(AnimatedExportTest, RefusesWhatIsNotAFileBeforeAskingAndWritesNothing)
{
    chooseFormat(sfRpgMakerXP);
    open(writePicture("water.png", test::uniqueImage(384, 128)));
    // Variant 8's animated tile has something that is not a file under its name; a frame's file is there.
    expectRefusedBeforeAsking("Import as animated tiles…", "autotiles_water-f1-10.tan", "autotiles_water-f2.tst");
}

TEST_F(AnimatedExportTest, DoesNothingForASetOutsideEveryGroup)
{
    openChipset();
    ASSERT_NE(rightPress(6 * 96 + 10), nullptr);
    form->setMenu()->hide();
    ASSERT_EQ(state().selectedSet, 6);
    dialogs->calls.clear();
    form->importAsAnimatedTiles();
    EXPECT_TRUE(dialogs->calls.empty());
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.tst", "*.tan"}, QDir::Files).isEmpty());
}

class ChipsetRestExportTest : public SetMenuTest {
protected:
    static constexpr const char *Entry = "Import the rest of the chipset…";

    // What the library writes of the rest of the picture, taken in with the window's reading settings.
    std::vector<std::pair<QString, QByteArray>> libraryFiles(const QString &picture)
    {
        IntakeRequest request{sfRpgMaker2k, form->importer().intakeOptions()};
        request.keepChipset = true;
        Intake intake;
        takeInPicture(picture.toStdString(), request, intake);
        EXPECT_TRUE(intake.accepted());
        std::vector<std::pair<QString, QByteArray>> files;
        OutputBuffer buffer;
        for (const OutputFile &file : chipsetRestFiles(intake.chipset, QFileInfo(picture).completeBaseName().toStdString(),
                                                       form->importer().guidePicture(), {AnimationCycle::pingpong, 3})) {
            const std::span<const std::uint8_t> bytes = file.write(buffer);
            files.emplace_back(QString::fromStdString(file.name),
                               QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
        }
        return files;
    }
};

TEST_F(ChipsetRestExportTest, WritesEveryPartWithTheTransparencySettingsAsTheLibraryDoes)
{
    // The first lower tile holds the picture's top-left colour, which the settings make transparent.
    QImage art = test::uniqueImage(480, 256);
    for (int y = 0; y < 16; ++y)
        for (int x = 192; x < 208; ++x)
            art.setPixel(x, y, art.pixel(0, 0));
    chooseFormat(sfRpgMaker2k);
    const QString picture = writePicture("chips.png", art);
    open(picture);
    choose(rightPressPreview(), "Transparency > Top-left colour is transparent");
    ASSERT_TRUE(QDir(folder.path()).mkdir("out"));
    const QString out = folder.filePath("out");
    dialogs->answers.push_back(out);
    dialogs->calls.clear();
    choose(rightPress(7 * 96 + 10), Entry);

    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_TRUE(dialogs->calls[0].forFolder);
    EXPECT_EQ(dialogs->calls[0].offered, QStringLiteral("Import the rest of the chipset into…"));
    EXPECT_TRUE(questions->asked.empty());
    ASSERT_TRUE(errors->shown.empty()) << errors->shown[0].text.toStdString();
    const auto expected = libraryFiles(picture);
    ASSERT_EQ(expected.size(), 9u + 47u);
    QStringList names = namesOf(expected);
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), names);
    for (const char *name : {"tiles_chips-lower.tst", "tiles_chips-upper.tst", "tiles_chips-animated.tst",
                                "tiles_chips-animated-1.tan", "tiles_chips-animated-3.tan", "autotiles_chips-f19.tst",
                                "autotiles_chips-f21.tst", "autotiles_chips-f19-01.tan", "autotiles_chips-f19-52.tan"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    for (const auto &[name, bytes] : expected)
        EXPECT_EQ(fileBytes(out + "/" + name), bytes) << name.toStdString();
    // The first record of the lower tiles is blank throughout.
    const QByteArray lower = fileBytes(out + "/tiles_chips-lower.tst");
    ASSERT_EQ(lower.size(), 6 + 144 * 3072);
    QByteArray blank;
    for (int i = 0; i < 1024; ++i)
        blank += QByteArray::fromHex("000102");
    EXPECT_EQ(lower.mid(6, 3072), blank);
    EXPECT_EQ(staticText1()->text(), QStringLiteral("The rest of the chipset exported successfully!"));
    EXPECT_EQ(statusBar1()->currentMessage(), QStringLiteral("Saved 6 tilesets and 50 animated tiles in ") + out);
    EXPECT_EQ(state().selectedSet, 7);
}

TEST_F(ChipsetRestExportTest, AsksOnceBeforeReplacingFilesAndNoWritesNothing)
{
    openChipset();
    const QString picture = folder.filePath("chips.png");
    expectDeclining(Entry, {"tiles_chips-lower.tst", "autotiles_chips-f20.tst", "autotiles_chips-f19-52.tan"},
                    "Replace 3 existing files in this folder?");

    // Yes: everything is written, the three replaced, with one question only.
    dialogs->answers.push_back(folder.path());
    questions->answers.push_back(true);
    choose(rightPress(10), Entry);
    EXPECT_EQ(questions->asked.size(), 2u);
    ASSERT_TRUE(errors->shown.empty()) << errors->shown[0].text.toStdString();
    const auto expected = libraryFiles(picture);
    EXPECT_EQ(QDir(folder.path()).entryList({"*.tst", "*.tan"}, QDir::Files, QDir::Name), namesOf(expected));
    for (const auto &[name, bytes] : expected)
        EXPECT_EQ(fileBytes(folder.filePath(name)), bytes) << name.toStdString();
}

TEST_F(ChipsetRestExportTest, CancellingTheFolderOrRefusingATargetWritesNothing)
{
    openChipset();
    dialogs->answers.push_back(std::nullopt);
    choose(rightPress(10), Entry);
    EXPECT_TRUE(questions->asked.empty());
    EXPECT_TRUE(errors->shown.empty());
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.tst", "*.tan"}, QDir::Files).isEmpty());

    // The second animated tile's name is taken by something that is not a file; the upper tiles' file is there.
    expectRefusedBeforeAsking(Entry, "tiles_chips-animated-2.tan", "tiles_chips-upper.tst");
}
