// The export flow and the reading of a picture without the window, on a bare widget: a Cancel is
// honoured until the first name is given and refused after, the progress shows while a sync hangs,
// and no file call runs on the window's thread.
#include "app/export_flow.h"
#include "app/long_work.h"
#include "app/picture_reading.h"
#include "app/question_box.h"

#include "platform/system_call_hooks.h"
#include "support/files.h"
#include "support/pictures.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace tessaroll;
using test::CallHook;

namespace {

// Waits, on a thread of the work, until `flag` is set; false when it never was.
bool waitFor(const std::atomic<bool> &flag)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!flag) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A progress display that records what it was told; a Cancel is pressed from the moment `pressFrom`
// is set (by the test's hooks, on the work's thread), or once it was told the work is finishing.
class WatchedProgress final : public ProgressDisplay {
public:
    std::atomic<bool> shown{false};
    std::atomic<bool> toldFinishing{false};
    std::atomic<bool> pressFrom{false};
    std::atomic<bool> pressedCancel{false};
    bool pressWhenFinishing = false;
    std::vector<QString> labels;

    void show(QWidget *, const QString &label) override
    {
        labels.push_back(label);
        shown = true;
    }
    void update(const QString &label, int, int) override
    {
        if (toldFinishing)
            labels.push_back(QStringLiteral("(updated after finishing) ") + label);
    }
    void finishing(const QString &label) override
    {
        labels.push_back(label);
        toldFinishing = true;
    }
    bool cancelled() const override
    {
        const bool pressed = pressFrom || (pressWhenFinishing && toldFinishing);
        if (pressed)
            const_cast<std::atomic<bool> &>(pressedCancel) = true;
        return pressed;
    }
    void close() override {}
};

class Yes final : public QuestionBox {
public:
    bool ask(QWidget *, const QString &, const QString &) override { return true; }
};

// The entries that put a file in place, and those that make one durable.
struct PutHooks {
    CallHook<&SystemCalls::renameat2> rename2;
    CallHook<&SystemCalls::renameat> rename;
    CallHook<&SystemCalls::linkat> link;

    void onEach(const std::function<void()> &action)
    {
        rename2.only([action](int, const char *, int, const char *, unsigned) { action(); return false; });
        rename.only([action](int, const char *, int, const char *) { action(); return false; });
        link.only([action](int, const char *, int, const char *, int) { action(); return false; });
    }
};

struct SyncHooks {
    CallHook<&SystemCalls::syncfs> syncfs;
    CallHook<&SystemCalls::fdatasync> fdatasync;
    CallHook<&SystemCalls::fsync> fsync;

    void onEach(const std::function<void()> &action)
    {
        syncfs.only([action](int) { action(); return false; });
        fdatasync.only([action](int) { action(); return false; });
        fsync.only([action](int) { action(); return false; });
    }
};

// Every entry of the table, each call noted on the thread it came from.
class ThreadWatch {
public:
    std::atomic<int> onWindowThread{0};
    std::atomic<int> elsewhere{0};

private:
    template <auto Entry>
    struct Watch : CallHook<Entry> {
        explicit Watch(ThreadWatch &watch)
        {
            this->only([&watch](auto...) {
                ++(std::this_thread::get_id() == watch.m_window ? watch.onWindowThread : watch.elsewhere);
                return false;
            });
        }
    };

    std::thread::id m_window = std::this_thread::get_id();

public:
    Watch<&SystemCalls::open> open{*this};
    Watch<&SystemCalls::openat> openat{*this};
    Watch<&SystemCalls::close> close{*this};
    Watch<&SystemCalls::write> write{*this};
    Watch<&SystemCalls::pread> pread{*this};
    Watch<&SystemCalls::fchmod> fchmod{*this};
    Watch<&SystemCalls::stat> stat{*this};
    Watch<&SystemCalls::fstat> fstat{*this};
    Watch<&SystemCalls::fstatat> fstatat{*this};
    Watch<&SystemCalls::fstatfs> fstatfs{*this};
    Watch<&SystemCalls::fsync> fsync{*this};
    Watch<&SystemCalls::fdatasync> fdatasync{*this};
    Watch<&SystemCalls::syncfs> syncfs{*this};
    Watch<&SystemCalls::sync_file_range> syncFileRange{*this};
    Watch<&SystemCalls::linkat> linkat{*this};
    Watch<&SystemCalls::renameat> renameat{*this};
    Watch<&SystemCalls::renameat2> renameat2{*this};
    Watch<&SystemCalls::unlinkat> unlinkat{*this};
    Watch<&SystemCalls::mkdirat> mkdirat{*this};
    Watch<&SystemCalls::flock> flock{*this};
};

class ExportFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        out = folder.filePath("out");
        ASSERT_TRUE(QDir().mkdir(out));
    }

    // A picture of `sets` XP frames, read and shown by the importer as the window would.
    void openFrames(int sets)
    {
        const QString path = folder.filePath("water.png");
        ASSERT_TRUE(test::uniqueImage(96 * sets, 128).save(path, "PNG"));
        importer.closeGate();
        const std::optional<Intake> intake = PictureReading(owner, progress, 0).read(path, importer.request(false));
        ASSERT_TRUE(intake && intake->accepted());
        importer.taken(*intake);
        importer.accept(*intake);
    }

    QStringList written() const
    {
        return QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir folder;
    QString out;
    QWidget owner;
    WatchedProgress progress;
    Yes yes;
    Importer importer;
};

} // namespace

TEST(WorkProgressTest, ACancelIsTakenUntilTheWorkBeginsToFinishAndRefusedAfter)
{
    WorkProgress early;
    EXPECT_TRUE(early.cancel());
    EXPECT_TRUE(early.stop);
    EXPECT_FALSE(early.beginFinishing());
    EXPECT_FALSE(early.finishing());

    WorkProgress late;
    EXPECT_TRUE(late.beginFinishing());
    EXPECT_FALSE(late.cancel());
    EXPECT_FALSE(late.stop);
    EXPECT_TRUE(late.finishing());
}

TEST_F(ExportFlowTest, ALateCancelIsRefusedAndTheReportSaysWhatWasWritten)
{
    openFrames(3);
    // The first name waits until the progress has said "Finishing…"; the user then presses Cancel.
    std::atomic<bool> waited{true};
    PutHooks put;
    put.onEach([&] { waited = waited && waitFor(progress.toldFinishing); });
    progress.pressWhenFinishing = true;
    ExportFlow flow(owner, yes, progress, 0);
    const std::vector<OutputFile> files = importer.everySetFiles();
    EXPECT_EQ(flow.intoFolder(importer, out, files, "tilesets"), ExportFlow::Outcome::Written);
    EXPECT_TRUE(waited);
    EXPECT_EQ(written(), (QStringList{"autotiles_water-f1.tst", "autotiles_water-f2.tst", "autotiles_water-f3.tst"}));
    EXPECT_EQ(flow.report(), QStringLiteral("Saved 3 tilesets in ") + QDir::toNativeSeparators(out));
    ASSERT_FALSE(progress.labels.empty());
    EXPECT_EQ(progress.labels.back(), QStringLiteral("Finishing…"));
}

TEST_F(ExportFlowTest, ACancelWhileTheFilesAreMadeDurableIsHonouredAndLeavesNothing)
{
    openFrames(3);
    test::writeFile(out + "/autotiles_water-f2.tst", QByteArray("an older tileset"));
    // Cancel is pressed while the first sync runs, which waits until the display has been asked.
    std::atomic<bool> waited{true};
    SyncHooks syncs;
    syncs.onEach([&] {
        progress.pressFrom = true;
        waited = waited && waitFor(progress.pressedCancel);
    });
    ExportFlow flow(owner, yes, progress, 0);
    EXPECT_EQ(flow.intoFolder(importer, out, importer.everySetFiles(), "tilesets"), ExportFlow::Outcome::Cancelled);
    EXPECT_TRUE(waited);
    EXPECT_EQ(written(), QStringList{"autotiles_water-f2.tst"});
    EXPECT_EQ(test::fileBytes(out + "/autotiles_water-f2.tst"), QByteArray("an older tileset"));
    EXPECT_EQ(flow.report(), QStringLiteral("Cancelled: nothing was written"));
    EXPECT_FALSE(progress.toldFinishing);
}

TEST_F(ExportFlowTest, TheProgressShowsAfterItsDelayWhileASyncHangs)
{
    openFrames(2);
    std::atomic<bool> waited{true};
    SyncHooks syncs;
    syncs.onEach([&] { waited = waited && waitFor(progress.shown); });
    for (const bool oneFile : {false, true}) {
        progress.shown = false;
        progress.labels.clear();
        ExportFlow flow(owner, yes, progress, 500);
        const ExportFlow::Outcome outcome =
            oneFile ? flow.asSet(importer, out + "/one.tst", importer.selectedSetFiles())
                    : flow.intoFolder(importer, out, importer.everySetFiles(), "tilesets");
        EXPECT_EQ(outcome, ExportFlow::Outcome::Written) << oneFile;
        EXPECT_TRUE(waited) << oneFile;
        ASSERT_FALSE(progress.labels.empty()) << oneFile;
        EXPECT_TRUE(progress.labels.front().startsWith(QStringLiteral("Writing"))) << progress.labels.front().toStdString();
    }
}

TEST_F(ExportFlowTest, NoFileCallRunsOnTheWindowsThread)
{
    ThreadWatch watch;
    openFrames(2);
    test::writeFile(out + "/autotiles_water-f1.tst", QByteArray("an older tileset"));
    ExportFlow flow(owner, yes, progress, 500);
    EXPECT_EQ(flow.intoFolder(importer, out, importer.everySetFiles(), "tilesets"), ExportFlow::Outcome::Written);
    EXPECT_EQ(flow.intoFolder(importer, out, importer.animationFiles(0), "files"), ExportFlow::Outcome::Written);
    EXPECT_EQ(flow.asSet(importer, out + "/one.tst", importer.selectedSetFiles()), ExportFlow::Outcome::Written);
    EXPECT_EQ(written().size(), 2 + 47 + 1);
    EXPECT_EQ(watch.onWindowThread, 0);
    EXPECT_GT(watch.elsewhere, 0);
}

// Qt's progress dialog stays up until the work has returned: Escape asks to cancel and the dialog says
// "Cancelling…" without a Cancel of its own; closed by the work's end, it goes.
TEST(QtProgressDisplayTest, ACancelKeepsItUpUntilTheWorkHasStopped)
{
    QWidget owner;
    owner.show();
    const std::unique_ptr<ProgressDisplay> display = makeQtProgressDisplay();
    display->show(&owner, QStringLiteral("Writing 1 of 3 tilesets"));
    auto *dialog = owner.findChild<QProgressDialog *>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->findChild<QPushButton *>(), nullptr);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(display->cancelled());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Cancelling…"));
    EXPECT_EQ(dialog->findChild<QPushButton *>(), nullptr);
    display->update(QStringLiteral("Writing 2 of 3 tilesets"), 1, 3);
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Cancelling…"));
    display->close();
    EXPECT_FALSE(dialog->isVisible());
}

// Once told that the work is finishing, it offers no Cancel, and neither Escape nor its close box
// cancels.
TEST(QtProgressDisplayTest, OnceFinishingNothingCancelsIt)
{
    QWidget owner;
    owner.show();
    const std::unique_ptr<ProgressDisplay> display = makeQtProgressDisplay();
    display->show(&owner, QStringLiteral("Writing 3 of 3 tilesets"));
    auto *dialog = owner.findChild<QProgressDialog *>();
    ASSERT_NE(dialog, nullptr);
    display->finishing(QStringLiteral("Finishing…"));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Finishing…"));
    EXPECT_EQ(dialog->findChild<QPushButton *>(), nullptr);
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    EXPECT_FALSE(display->cancelled());
    EXPECT_TRUE(dialog->isVisible());
    display->close();
    EXPECT_FALSE(dialog->isVisible());
}
