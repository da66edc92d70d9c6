// Qt's file and folder dialogs as the window's dialog runner sets them up, read back from real
// QFileDialog objects that are never run.
#include "window_fixture.h"

#include <QDir>
#include <QFileDialog>
#include <QTest>

using namespace tessaroll;

TEST_F(WindowTest, TheOpenDialogIsQtsWithTheWindowsSettings)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir("pictures"));
    const QString picture = writePicture("pictures/grass.png", test::uniqueImage(96, 128));
    open(picture);
    open(std::nullopt);
    ASSERT_EQ(dialogs->calls.size(), 2u);

    for (const ScriptedDialogs::Call &call : dialogs->calls) {
        QFileDialog dialog;
        configureFileDialog(dialog, call.settings, call.offered, call.folder);
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
        EXPECT_EQ(dialog.defaultSuffix(), QString());
        EXPECT_EQ(dialog.nameFilters(), QStringList{"Supported Image Files (*.bmp;*.png) (*.bmp *.png)"});
        EXPECT_TRUE(dialog.testOption(QFileDialog::HideNameFilterDetails));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open"));
    }
    // The second one opens in the folder of the picture opened, offering that picture.
    QFileDialog dialog;
    configureFileDialog(dialog, dialogs->calls[1].settings, dialogs->calls[1].offered, dialogs->calls[1].folder);
    EXPECT_EQ(dialog.directory().absolutePath(), folder.filePath("pictures"));
    EXPECT_EQ(dialog.selectedFiles(), QStringList{picture});
}

TEST_F(WindowTest, TheSaveDialogIsQtsWithTheWindowsSettings)
{
    const QString picture = writePicture("water.png", test::uniqueImage(384, 128));
    open(picture);
    QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(2 * 96 + 5, 5));
    exportTo(std::nullopt);
    ASSERT_EQ(dialogs->calls.size(), 2u);
    const ScriptedDialogs::Call &call = dialogs->calls[1];

    QFileDialog dialog;
    configureFileDialog(dialog, call.settings, call.offered, call.folder);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("tst"));
    EXPECT_EQ(dialog.nameFilters(), QStringList{"RPG Toolkit Tileset (*.tst)"});
    // Asks before it returns the name of a file that exists; no read-only box in Qt's dialogs.
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_FALSE(dialog.testOption(QFileDialog::ReadOnly));
    // The proposed name, in the folder of the picture.
    EXPECT_EQ(dialog.directory().absolutePath(), folder.path());
    EXPECT_EQ(dialog.selectedFiles(), QStringList{folder.filePath("autotiles_water-f3.tst")});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save As"));
}

TEST_F(WindowTest, TheFolderDialogShowsFoldersOnlyUnderItsTitle)
{
    QFileDialog dialog;
    configureFolderDialog(dialog, QStringLiteral("Import every set into…"), folder.path());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import every set into…"));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog.testOption(QFileDialog::ShowDirsOnly));
    EXPECT_EQ(dialog.directory().absolutePath(), folder.path());
}
