// What the window keeps between runs: a second window starts where the first left off, and a damaged
// settings file counts as none.
#include "window_fixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QFile>
#include <QSettings>

using namespace tessaroll;

TEST_F(WindowTest, ASecondRunStartsWhereTheFirstLeftOff)
{
    const QString pictures = folder.filePath("pictures");
    const QString out = folder.filePath("out");
    ASSERT_TRUE(QDir().mkpath(pictures));
    ASSERT_TRUE(QDir().mkpath(out));
    // The sheet is chosen where the choice applies, on a sheet of the A1 and A2 sheets' size.
    chooseFormat(sfRpgMakerVX);
    open(writePicture("pictures/ground.png", test::uniqueImage(512, 384)));
    ASSERT_TRUE(entryAt(*rightPress(10), "Sheet")->isEnabled());
    choose(form->setMenu(), "Sheet > A1: water and waterfalls");
    chooseFormat(sfRpgMaker2k);
    open(writePicture("pictures/chips.png", test::uniqueImage(480, 256)));
    choose(rightPress(10), "Transparency > Cut edges at half opacity");
    choose(rightPress(10), "Transparency > Palette index 0 is transparent");
    choose(rightPress(10), "Transparency > Keep opaque (0, 1, 2) pixels");
    const QPoint position = form->frameGeometry().topLeft() + QPoint(7, 5);
    form->move(position);
    exportTo(out + "/chips.tst");
    ASSERT_TRUE(errors->shown.empty()) << errors->shown[0].text.toStdString();
    form.reset();

    ImportWindow next;
    EXPECT_EQ(next.workingState().format, sfRpgMaker2k);
    EXPECT_EQ(next.findChild<QComboBox *>("formatList")->currentIndex(), int(sfRpgMaker2k));
    EXPECT_EQ(next.findChild<QLabel *>("instructions")->text(),
              QStringLiteral("Click Open to select an RPG Maker 2000/2003 Chipset."));
    const IntakeOptions &options = next.importer().intakeOptions();
    EXPECT_EQ(options.transparency.alpha, (AlphaRule{AlphaMode::Cut, 128}));
    EXPECT_EQ(options.transparency.keys, std::vector<TransparencyKey>{indexKey(0)});
    EXPECT_TRUE(options.transparency.keepBlank);
    EXPECT_EQ(options.scale, MvScale::Smooth);
    EXPECT_EQ(next.importer().sheetChoice(), SheetKind::A1);
    EXPECT_EQ(next.openDialog().folder(), pictures);
    // Nothing is open in the new run: the strip waits for a picture.
    EXPECT_EQ(next.workingState().loadState, lsEmpty);
    // The window stands where the last run left it, and the last pictures are at hand, the latest
    // first, in the preview's menu and in the Open dialog's sidebar.
    EXPECT_EQ(next.frameGeometry().topLeft(), position);
    next.show();
    QMenu *recent = nullptr;
    {
        QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(10, 10), next.mapToGlobal(QPoint(330, 160)));
        QApplication::sendEvent(next.findChild<QWidget *>("previewView"), &press);
        recent = next.previewMenu();
    }
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(entriesOf(*recent).last(),
              QStringLiteral("Recent pictures > 1 %1, 2 %2")
                  .arg(QDir::toNativeSeparators(pictures + "/chips.png"), QDir::toNativeSeparators(pictures + "/ground.png")));
    recent->hide();

    // Saving starts where the last run saved.
    auto scripted = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs &asked = *scripted;
    next.setFileDialogRunner(std::move(scripted));
    next.openChosenFile(pictures + "/chips.png");
    next.importSelectedSet();
    ASSERT_EQ(asked.calls.size(), 1u);
    EXPECT_EQ(asked.calls[0].folder, out);
    next.findChild<QToolButton *>("openButton")->click();
    ASSERT_EQ(asked.calls.size(), 2u);
    EXPECT_EQ(asked.calls[1].settings.recentFiles, QStringList({pictures + "/chips.png", pictures + "/ground.png"}));
}

TEST_F(WindowTest, ADamagedSettingsFileCountsAsNone)
{
    form.reset();
    const QString file = settingsFolder.filePath("tessaroll/tessaroll.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("[General]\nformat=zx81\n[transparency]\nalpha=cut:999\nkeys=index:300, FFFFFFFF, top-left, "
                  "top-left\nkeepBlank=maybe\n[reduce]\nscale=blurry\n[sheet]\nkind=a9\n[folders]\npicture=\x01\xff\n\0\0garbage");
    damaged.close();

    ImportWindow window;
    EXPECT_EQ(window.workingState().format, sfRpgMakerXP);
    const IntakeOptions &options = window.importer().intakeOptions();
    EXPECT_EQ(options.transparency.alpha.mode, AlphaMode::Blend);
    EXPECT_EQ(options.transparency.keys, std::vector<TransparencyKey>{topLeftKey()});
    EXPECT_FALSE(options.transparency.keepBlank);
    EXPECT_EQ(options.scale, MvScale::Smooth);
    EXPECT_EQ(window.importer().sheetChoice(), std::nullopt);
}
