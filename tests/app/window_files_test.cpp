// File names and files that are not what a picture usually is: names that are not UTF-8 keep their
// bytes from the command line or a drop to the files written, and a FIFO is refused without waiting;
// and a set whose formats give it several files, which "Import!" writes together.
#include "window_fixture.h"

#include "app/file_names.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

using namespace tessaroll;

namespace {

TEST(FileNames, BytesRoundTripThroughTheirText)
{
    struct Case {
        std::string bytes;
        QString text;   // what the name reads as; empty: only the round trip is checked
    };
    const Case cases[] = {
        {"grass.png", QStringLiteral("grass.png")},
        {"caf\xc3\xa9.png", QStringLiteral(u"café.png")},
        {"\xf0\x9f\x8c\xb2.png", QStringLiteral(u"🌲.png")},
        {"caf\xe9.png", QStringLiteral(u"caf\xdce9.png")},            // Latin-1 é
        {"\xff\xfe", QStringLiteral(u"\xdcff\xdcfe")},
        {"\xc0\xaf", QStringLiteral(u"\xdcc0\xdcaf")},                // an overlong '/'
        {"\xed\xa0\x80", QStringLiteral(u"\xdced\xdca0\xdc80")},      // an encoded surrogate
        {"\xe2\x82", QStringLiteral(u"\xdce2\xdc82")},                // a character cut short
        {"a\xf4\x90\x80\x80z", QStringLiteral(u"a\xdcf4\xdc90\xdc80\xdc80z")},   // beyond U+10FFFF
        {"", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        const QString text = fileNameText(c.bytes);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(fileNameBytes(text), c.bytes);
    }
    // Text that never came from bytes (an astral character is a surrogate pair) is plain UTF-8.
    EXPECT_EQ(fileNameBytes(QStringLiteral(u"🌲")), "\xf0\x9f\x8c\xb2");
}

class WindowFilesTest : public WindowTest {
protected:
    // A picture written under a name that is raw bytes, in the test's folder.
    std::string writeUnder(const std::string &name, const QImage &picture)
    {
        const QString plain = writePicture(QStringLiteral("plain.png"), picture);
        const std::string path = folder.path().toStdString() + "/" + name;
        EXPECT_EQ(::rename(plain.toStdString().c_str(), path.c_str()), 0);
        return path;
    }

    bool drop(const QByteArray &encodedUrl)
    {
        QMimeData data;
        data.setUrls({QUrl::fromEncoded(encodedUrl)});
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &dropped);
        return enter.isAccepted();
    }

    static bool exists(const std::string &path)
    {
        struct stat status {};
        return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    }
};

TEST_F(WindowFilesTest, ANameThatIsNotUtf8KeepsItsBytesFromTheCommandLineToTheTilesets)
{
    const std::string path = writeUnder("caf\xe9.png", test::uniqueImage(192, 128));
    form->openFromCommandLine(std::nullopt, fileNameText(path));
    ASSERT_TRUE(errors->shown.empty()) << errors->shown[0].text.toStdString();
    EXPECT_EQ(state().loadState, lsReady);
    EXPECT_EQ(state().baseName, "caf\xe9");

    // Import!: the dialog offers the name, and the name it returns is written as those bytes.
    const std::string target = folder.path().toStdString() + "/autotiles_caf\xe9-f2.tst";
    ASSERT_TRUE(form->workingState().setCount == 2);
    form->stripPressed(100);
    dialogs->answers.push_back(fileNameText(target));
    form->importSelectedSet();
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(fileNameBytes(dialogs->calls[0].offered), "autotiles_caf\xe9-f2.tst");
    EXPECT_TRUE(exists(target));
    EXPECT_FALSE(exists(folder.path().toStdString() + "/autotiles_caf\xef\xbf\xbd-f2.tst"));

    // Every set, into a folder that already holds set 2: the question counts it, and nothing else
    // beside the exact names is written.
    questions->answers.push_back(true);
    dialogs->answers.push_back(folder.path());
    form->importEverySet();
    ASSERT_EQ(questions->asked.size(), 1u);
    EXPECT_EQ(questions->asked[0].text,
              QStringLiteral("Replace 1 existing file in this folder?\n\n") + fileNameText("autotiles_caf\xe9-f2.tst"));
    EXPECT_TRUE(exists(folder.path().toStdString() + "/autotiles_caf\xe9-f1.tst"));
    EXPECT_TRUE(errors->shown.empty());
}

TEST_F(WindowFilesTest, ADroppedNameThatIsNotUtf8OpensAndBitmapsOfEitherExtensionAreTaken)
{
    writeUnder("caf\xe9.png", test::uniqueImage(96, 128));
    const QByteArray url = QUrl::fromLocalFile(folder.path()).toEncoded() + "/caf%E9.png";
    EXPECT_TRUE(drop(url));
    ASSERT_TRUE(errors->shown.empty()) << errors->shown[0].text.toStdString();
    EXPECT_EQ(state().loadState, lsReady);
    EXPECT_EQ(state().baseName, "caf\xe9");

    // A drop takes what Open takes: .dib is a bitmap too.
    const QString bitmap = writePicture(QStringLiteral("stone.bmp"), test::uniqueImage(192, 128));
    const QString dib = folder.filePath(QStringLiteral("stone.DIB"));
    ASSERT_TRUE(QFile::rename(bitmap, dib));
    EXPECT_TRUE(drop(QUrl::fromLocalFile(dib).toEncoded()));
    EXPECT_EQ(state().setCount, 2);
    EXPECT_TRUE(errors->shown.empty());
}

// Opening a FIFO would wait for a writer forever; it is refused as a file that cannot be opened.
TEST_F(WindowFilesTest, AFifoIsRefusedWithoutWaiting)
{
    const std::string fifo = folder.path().toStdString() + "/pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct stat status {};
    ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
    ASSERT_TRUE(S_ISFIFO(status.st_mode));

    open(QString::fromStdString(fifo));
    ASSERT_EQ(errors->shown.size(), 1u);
    EXPECT_EQ(errors->shown[0].text, QStringLiteral("Cannot open file %1 (not a regular file).").arg(QString::fromStdString(fifo)));
    EXPECT_EQ(state().loadState, lsEmpty);
}

// A format of the test's own that gives a second file of every set, beside its tileset: "Import!"
// writes both, under the name the save dialog chose and beside it, and asks before it replaces the
// second, which the dialog did not name.
class ExtraFileOfASet final : public OutputFormat {
public:
    std::string_view shortName() const override { return "extra-test-file"; }
    OutputUse use() const override { return OutputUse::Tiles; }
    std::string_view description() const override { return "Test file"; }
    std::string_view extension() const override { return "txt"; }
    Nouns fileNouns() const override { return {"test file", "test files"}; }
    std::vector<OutputFile> filesOfSet(const ConvertedPicture &picture, int set) const override
    {
        return {{this, picture.baseName + "-extra.txt", [set](OutputBuffer &buffer) {
                     const std::string text = "set " + std::to_string(set + 1);
                     buffer.bytes.assign(text.begin(), text.end());
                     return std::span<const std::uint8_t>(buffer.bytes);
                 }}};
    }
};

TEST_F(WindowFilesTest, ImportWritesEveryFileOfTheSetAndAsksBeforeReplacingOneBesideIt)
{
    const ExtraFileOfASet extra;
    const OutputFormatRegistration registered(extra);
    open(writePicture("water.png", test::uniqueImage(96, 128)));
    const QString chosen = folder.filePath("chosen.tst");
    const QString beside = folder.filePath("water-extra.txt");
    test::writeFile(beside, QByteArray("old"));

    questions->answers = {false};
    exportTo(chosen);
    ASSERT_EQ(dialogs->calls.size(), 2u);   // the Open dialog, then the save dialog
    EXPECT_EQ(dialogs->calls.back().settings.filterLabel, QStringLiteral("RPG Toolkit Tileset"));
    EXPECT_EQ(dialogs->calls.back().offered, QStringLiteral("autotiles_water.tst"));
    ASSERT_EQ(questions->asked.size(), 1u);
    EXPECT_EQ(questions->asked[0].text, QStringLiteral("Replace 1 existing file in this folder?\n\nwater-extra.txt"));
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_EQ(test::fileBytes(beside), QByteArray("old"));

    questions->answers = {true};
    exportTo(chosen);
    EXPECT_TRUE(errors->shown.empty());
    EXPECT_EQ(questions->asked.size(), 2u);
    EXPECT_EQ(test::fileBytes(chosen).size(), 165894);
    EXPECT_EQ(test::fileBytes(beside), QByteArray("set 1"));
    EXPECT_EQ(staticText1()->text(), ExportedText);
}

} // namespace
