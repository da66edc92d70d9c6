// Long work off the window's thread: its progress shown with the picture's name, and an Open that
// is cancelled leaving the picture shown before as it was.
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tessaroll;

namespace {

// Records what the window shows of long work, and cancels it when told to.
class ScriptedProgress : public ProgressDisplay {
public:
    struct Seen {
        bool cancelOnShow = false;
        QString cancelFrom;   // with cancelOnShow: the first label shown that is cancelled starts so
        std::vector<QString> shown;
        std::vector<QString> labels;
        int closed = 0;
    };
    explicit ScriptedProgress(Seen &seen) : m_seen(seen) {}

    void show(QWidget *, const QString &label) override
    {
        m_seen.shown.push_back(label);
        m_showing = label;
    }
    void update(const QString &label, int, int) override { m_seen.labels.push_back(label); }
    void finishing(const QString &label) override { m_seen.labels.push_back(label); }
    bool cancelled() const override
    {
        return m_seen.cancelOnShow && !m_seen.shown.empty() && m_showing.startsWith(m_seen.cancelFrom);
    }
    void close() override { ++m_seen.closed; }

private:
    Seen &m_seen;
    QString m_showing;
};

// The window's long work shows its progress at once, and a Cancel is pressed once it is writing.
void cancelWhileWriting(ImportWindow &window, ScriptedProgress::Seen &seen)
{
    seen.cancelOnShow = true;
    seen.cancelFrom = QStringLiteral("Writing");
    window.setProgressDisplay(std::make_unique<ScriptedProgress>(seen));
    window.setProgressDelay(0);
}

} // namespace

TEST_F(WindowTest, AnOpenShowsItsProgressWithThePicturesName)
{
    ScriptedProgress::Seen seen;
    form->setProgressDisplay(std::make_unique<ScriptedProgress>(seen));
    form->setProgressDelay(0);
    open(writePicture("water.png", test::uniqueImage(288, 128)));
    EXPECT_EQ(seen.shown, std::vector<QString>{QStringLiteral("Opening water.png…")});
    EXPECT_EQ(seen.closed, 1);
    EXPECT_EQ(state().loadState, lsReady);
    EXPECT_EQ(state().setCount, 3);
}

TEST_F(WindowTest, ACancelledOpenLeavesThePictureShownBefore)
{
    const QString water = writePicture("water.png", test::uniqueImage(288, 128));
    open(water);
    QTest::mouseClick(paintBox1(), Qt::LeftButton, {}, QPoint(96 + 10, 10));
    const Raster strip = form->importer().setStrip();
    const QString text = staticText1()->text();

    ScriptedProgress::Seen seen;
    seen.cancelOnShow = true;
    form->setProgressDisplay(std::make_unique<ScriptedProgress>(seen));
    form->setProgressDelay(0);
    open(writePicture("stone.png", test::uniqueImage(96, 128)));
    EXPECT_EQ(seen.shown, std::vector<QString>{QStringLiteral("Opening stone.png…")});
    const Importer::WorkingState s = state();
    EXPECT_EQ(s.loadState, lsReady);
    EXPECT_EQ(s.setCount, 3);
    EXPECT_EQ(s.selectedSet, 1);
    EXPECT_EQ(s.baseName, "water");
    EXPECT_TRUE(speedButton2()->isEnabled());
    EXPECT_EQ(staticText1()->text(), text);
    EXPECT_EQ(form->importer().setStrip(), strip);

    // The picture shown is still the one a change of the settings reads again.
    seen.cancelOnShow = false;
    choose(rightPress(10), "Transparency > Top-left colour is transparent");
    EXPECT_EQ(state().baseName, "water");
    EXPECT_EQ(state().loadState, lsReady);
    EXPECT_EQ(seen.shown.back(), QStringLiteral("Opening water.png…"));
}

TEST_F(WindowTest, AFolderExportCountsItsFilesAndACancelWritesNone)
{
    open(writePicture("water.png", test::uniqueImage(288, 128)));
    const QString out = folder.filePath("out");
    ASSERT_TRUE(QDir().mkdir(out));
    const QString old = out + "/autotiles_water-f2.tst";
    test::writeFile(old, QByteArray("an older tileset"));

    ScriptedProgress::Seen seen;
    cancelWhileWriting(*form, seen);
    dialogs->answers.push_back(out);
    questions->answers.push_back(true);
    choose(rightPress(10), "Import every set…");
    EXPECT_EQ(seen.shown, (std::vector<QString>{QStringLiteral("Looking at the folder…"),
                                                QStringLiteral("Writing 1 of 3 tilesets")}));
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{QStringLiteral("autotiles_water-f2.tst")});
    EXPECT_EQ(fileBytes(old), QByteArray("an older tileset"));
    EXPECT_EQ(statusBar1()->currentMessage(), QStringLiteral("Cancelled: nothing was written"));
    EXPECT_TRUE(errors->shown.empty());

    // Let run, the export writes them all.
    seen.cancelOnShow = false;
    dialogs->answers.push_back(out);
    questions->answers.push_back(true);
    choose(rightPress(10), "Import every set…");
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(fileBytes(old).size(), TilesetFileSize);
    EXPECT_EQ(staticText1()->text(), QStringLiteral("3 tilesets exported successfully!"));
}

// No success of an earlier export stands once another is cancelled, declined or fails.
TEST_F(WindowTest, NoSuccessOfAnEarlierExportStands)
{
    open(writePicture("water.png", test::uniqueImage(288, 128)));
    const QString ready = staticText1()->text();
    const QString out = folder.filePath("out");
    ASSERT_TRUE(QDir().mkdir(out));
    dialogs->answers.push_back(out);
    choose(rightPress(10), "Import every set…");
    ASSERT_EQ(staticText1()->text(), QStringLiteral("3 tilesets exported successfully!"));
    ASSERT_EQ(statusBar1()->currentMessage(), QStringLiteral("Saved 3 tilesets in ") + out);

    // Declined: nothing is said of the export, and the picture's instruction is back.
    dialogs->answers.push_back(out);
    questions->answers.push_back(false);
    choose(rightPress(10), "Import every set…");
    EXPECT_EQ(staticText1()->text(), ready);
    EXPECT_TRUE(statusBar1()->currentMessage().isEmpty()) << statusBar1()->currentMessage().toStdString();

    // Written, then cancelled: the status bar says the cancel, the instruction the picture's text.
    dialogs->answers.push_back(out);
    questions->answers.push_back(true);
    choose(rightPress(10), "Import every set…");
    ASSERT_EQ(staticText1()->text(), QStringLiteral("3 tilesets exported successfully!"));
    ScriptedProgress::Seen seen;
    cancelWhileWriting(*form, seen);
    dialogs->answers.push_back(out);
    questions->answers.push_back(true);
    choose(rightPress(10), "Import every set…");
    EXPECT_EQ(staticText1()->text(), ready);
    EXPECT_EQ(statusBar1()->currentMessage(), QStringLiteral("Cancelled: nothing was written"));

    // Refused for a folder under a target's name: the error box says why, and no success stands.
    seen.cancelOnShow = false;
    dialogs->answers.push_back(out);
    questions->answers.push_back(true);
    choose(rightPress(10), "Import every set…");
    ASSERT_EQ(statusBar1()->currentMessage(), QStringLiteral("Saved 3 tilesets in ") + out);
    ASSERT_TRUE(QFile::remove(out + "/autotiles_water-f2.tst"));
    ASSERT_TRUE(QDir().mkdir(out + "/autotiles_water-f2.tst"));
    dialogs->answers.push_back(out);
    choose(rightPress(10), "Import every set…");
    EXPECT_EQ(errors->shown.size(), 1u);
    EXPECT_EQ(staticText1()->text(), ready);
    EXPECT_TRUE(statusBar1()->currentMessage().isEmpty()) << statusBar1()->currentMessage().toStdString();
}
