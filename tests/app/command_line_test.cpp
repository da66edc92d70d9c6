// `tessaroll [--format NAME] [FILE]`: what the arguments ask for, the window opening the file as the
// Open dialog would (with the format found from the picture's size), and help and version printed by
// the program without a display.
#include "window_fixture.h"

#include "app/command_line.h"
#include "convert/source_format.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>

using namespace tessaroll;

namespace {

// The names --format takes, in the order of the window's list, joined by `separator`.
QString layoutNames(const QString &separator)
{
    QStringList names;
    for (const SourceFormatInfo &info : SourceFormats)
        names << QString::fromUtf8(info.name.data(), qsizetype(info.name.size()));
    return names.join(separator);
}

const QString UsageLine = QStringLiteral("Usage: tessaroll [--format %1] [FILE]\n").arg(layoutNames("|"));

// Starts the window program on the X11 platform with no display to open.
void startWithoutDisplay(QProcess &program, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TESSAROLL_WINDOW_PROGRAM), arguments);
}

} // namespace

TEST(CommandLine, ReadsTheFormatAndTheFile)
{
    const QString here = QDir::currentPath();
    struct Row {
        QStringList arguments;
        CommandLine::Outcome outcome;
        std::optional<SourceFormat> format;
        QString file;
        QString text;   // what the printed text starts with
    };
    const Row rows[] = {
        {{}, CommandLine::StartWindow, std::nullopt, "", ""},
        {{"grass.png"}, CommandLine::StartWindow, std::nullopt, here + "/grass.png", ""},
        {{"/pictures/grass.png"}, CommandLine::StartWindow, std::nullopt, "/pictures/grass.png", ""},
        {{"--format", "xp", "a.png"}, CommandLine::StartWindow, sfRpgMakerXP, here + "/a.png", ""},
        {{"--format=2k", "a.bmp"}, CommandLine::StartWindow, sfRpgMaker2k, here + "/a.bmp", ""},
        {{"a.png", "--format", "sim"}, CommandLine::StartWindow, sfSimRpgMaker, here + "/a.png", ""},
        {{"--format", "other"}, CommandLine::StartWindow, sfOtherImage, "", ""},
        {{"--", "--format"}, CommandLine::StartWindow, std::nullopt, here + "/--format", ""},
        {{"--version"}, CommandLine::PrintAndExit, std::nullopt, "", "Tessaroll v1.0.0\n"},
        {{"--help"}, CommandLine::PrintAndExit, std::nullopt, "", UsageLine},
        {{"-h"}, CommandLine::PrintAndExit, std::nullopt, "", UsageLine},
        // Help and version win over anything else, Qt's own options included.
        {{"-style", "fusion", "--help"}, CommandLine::PrintAndExit, std::nullopt, "", "Usage: tessaroll"},
        {{"--format", "bogus", "--version"}, CommandLine::PrintAndExit, std::nullopt, "", "Tessaroll v1.0.0\n"},
        {{"--format", "XP", "a.png"}, CommandLine::UsageError, std::nullopt, "",
         "tessaroll: unknown format 'XP'; choose one of " + layoutNames(", ") + "\n"},
        {{"--format"}, CommandLine::UsageError, std::nullopt, "", "tessaroll: Missing value after '--format'.\n"},
        {{"--bogus"}, CommandLine::UsageError, std::nullopt, "", "tessaroll: Unknown option 'bogus'.\n"},
        {{"a.png", "b.png"}, CommandLine::UsageError, std::nullopt, "", "tessaroll: one picture at a time, not 2\n"},
        {{""}, CommandLine::UsageError, std::nullopt, "", "tessaroll: the file name is empty\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        const CommandLine line = readCommandLine(QStringList{"tessaroll"} + row.arguments);
        EXPECT_EQ(line.outcome, row.outcome);
        EXPECT_EQ(line.format, row.format);
        EXPECT_EQ(line.file, row.file);
        EXPECT_TRUE(row.text.isEmpty() ? line.text.isEmpty() : line.text.startsWith(row.text)) << line.text.toStdString();
        if (row.outcome == CommandLine::UsageError) {
            EXPECT_TRUE(line.text.endsWith("Try 'tessaroll --help' for more information.\n"));
        }
    }
    // Before the application takes them out, Qt's own options and their values are passed over and
    // everything else is judged as above; after, they are refused.
    const Row early[] = {
        {{"-style", "fusion", "a.png"}, CommandLine::StartWindow, std::nullopt, here + "/a.png", ""},
        {{"--platform", "offscreen", "-reverse", "--format", "vx"}, CommandLine::StartWindow, sfRpgMakerVX, "", ""},
        {{"-display", ":1", "-title", "T", "-nograb", "a.bmp"}, CommandLine::StartWindow, std::nullopt, here + "/a.bmp", ""},
        {{"-platform", "offscreen", "--bogus"}, CommandLine::UsageError, std::nullopt, "",
         "tessaroll: Unknown option 'bogus'.\n"},
        {{"-style", "fusion", "--format", "XP"}, CommandLine::UsageError, std::nullopt, "",
         "tessaroll: unknown format 'XP'"},
        {{"-reverse", "a.png", "b.png"}, CommandLine::UsageError, std::nullopt, "", "tessaroll: one picture at a time, not 2\n"},
    };
    for (const Row &row : early) {
        SCOPED_TRACE("with Qt's options: " + row.arguments.join(' ').toStdString());
        const CommandLine line = readCommandLine(QStringList{"tessaroll"} + row.arguments, QtOptions::Allowed);
        EXPECT_EQ(line.outcome, row.outcome);
        EXPECT_EQ(line.format, row.format);
        EXPECT_EQ(line.file, row.file);
        EXPECT_TRUE(row.text.isEmpty() ? line.text.isEmpty() : line.text.startsWith(row.text)) << line.text.toStdString();
        if (row.outcome == CommandLine::StartWindow) {
            EXPECT_EQ(readCommandLine(QStringList{"tessaroll"} + row.arguments).outcome, CommandLine::UsageError);
        }
    }

    // The help names every option, none of Qt's, and every layout --format takes.
    const QString help = readCommandLine({"tessaroll", "--help"}).text;
    EXPECT_EQ(readCommandLine({"tessaroll", "--help"}, QtOptions::Allowed).text, help);
    for (const QString &option : {"--format <" + layoutNames("|") + ">", QStringLiteral("-h, --help"),
                                  QStringLiteral("--version"), QStringLiteral("FILE")})
        EXPECT_TRUE(help.contains(option)) << option.toStdString();
    // Each of them opens the window in its layout.
    for (const SourceFormatInfo &info : SourceFormats) {
        const QString name = QString::fromUtf8(info.name.data(), qsizetype(info.name.size()));
        const CommandLine line = readCommandLine({"tessaroll", "--format", name});
        EXPECT_EQ(line.outcome, CommandLine::StartWindow) << name.toStdString();
        EXPECT_EQ(line.format, info.format) << name.toStdString();
    }
}

TEST(CommandLine, HelpAndVersionNeedNoDisplay)
{
    struct Row {
        QStringList arguments;
        QString output;   // what standard output starts with
    };
    const Row rows[] = {
        {{"--version"}, "Tessaroll v1.0.0\n"},
        {{"--help"}, UsageLine},
    };
    for (const Row &row : rows) {
        QProcess program;
        // The program must answer before it tries to open a display.
        startWithoutDisplay(program, row.arguments);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_TRUE(QString::fromLocal8Bit(program.readAllStandardOutput()).startsWith(row.output));
    }

    // Refused arguments are told on standard error with the usage and the converter's usage status,
    // also where there is no display to open.
    const QStringList refusedRows[] = {{"--bogus"}, {"-style", "fusion", "--format", "bogus", "a.png"}, {"a.png", "b.png"}};
    for (const QStringList &arguments : refusedRows) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess program;
        startWithoutDisplay(program, arguments);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), UsageErrorStatus);
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
        const QString error = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_TRUE(error.startsWith("tessaroll: ")) << error.toStdString();
        EXPECT_TRUE(error.contains("\n" + UsageLine)) << error.toStdString();
        EXPECT_FALSE(error.contains("platform plugin")) << error.toStdString();
    }

    // With a display, as the application reads what Qt leaves.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TESSAROLL_WINDOW_PROGRAM), {"--format", "bogus", "a.png"});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), UsageErrorStatus);
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    // (Qt may warn on standard error first.)
    const QStringList errorLines = QString::fromLocal8Bit(program.readAllStandardError()).split('\n');
    EXPECT_TRUE(errorLines.contains("tessaroll: unknown format 'bogus'; choose one of " + layoutNames(", ")))
        << errorLines.join('\n').toStdString();
}

// The version the program prints is the one the window shows.
TEST_F(WindowTest, VersionIsTheWindowsOwn)
{
    EXPECT_EQ(form->findChild<QLabel *>("versionLabel")->text() + "\n", readCommandLine({"tessaroll", "--version"}).text);
}

TEST_F(WindowTest, TheFileArgumentOpensAsTheOpenDialogWould)
{
    struct Row {
        int listBefore;                       // the format list's item before the argument
        std::optional<SourceFormat> format;   // --format, or found from the size
        QSize picture;
        SourceFormat formatAfter;
        bool ready;
        int setCount;
        QString text;
    };
    const Row rows[] = {
        {0, std::nullopt, {96, 128}, sfRpgMakerXP, true, 1, OneFrameText},
        {0, std::nullopt, {480, 256}, sfRpgMaker2k, true, 18, SeveralSetsText},
        {3, std::nullopt, {384, 1024}, sfSimRpgMaker, true, 4, SeveralSetsText},
        {1, std::nullopt, {256, 576}, sfOtherImage, true, 3, BlockStackText},
        {2, std::nullopt, {192, 128}, sfRpgMakerXP, true, 2, SeveralFramesText},
        {0, std::nullopt, {512, 256}, sfRpgMakerVX, true, 32, SeveralSetsText},
        {0, std::nullopt, {512, 480}, sfRpgMakerVX, true, 48, SeveralSetsText},
        {1, std::nullopt, {768, 384}, sfRpgMakerMV, true, 32, SeveralSetsText},
        {4, std::nullopt, {768, 720}, sfRpgMakerMV, true, 48, SeveralSetsText},
        // No format accepts the size: the list stays as it is and the rejection shows.
        {1, std::nullopt, {100, 100}, sfRpgMaker2k, false, 0, Rejected2kText},
        {2, std::nullopt, {100, 100}, sfSimRpgMaker, false, 0, RejectedText},
        // A format given is kept, also when the size fits another.
        {0, sfRpgMaker2k, {96, 128}, sfRpgMaker2k, false, 0, Rejected2kText},
        {1, sfOtherImage, {256, 384}, sfOtherImage, true, 2, BlockStackText},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE("row " + std::to_string(n));
        auto window = std::make_unique<tessaroll::ImportWindow>();
        auto scripted = std::make_unique<ScriptedDialogs>();
        ScriptedDialogs *asked = scripted.get();
        window->setFileDialogRunner(std::move(scripted));
        auto box = std::make_unique<RecordingErrorBox>();
        RecordingErrorBox *shown = box.get();
        window->setErrorBox(std::move(box));
        window->findChild<QComboBox *>("formatList")->setCurrentIndex(row.listBefore);
        const QString path = writePicture(QStringLiteral("picture%1.png").arg(n++),
                                          test::uniqueImage(row.picture.width(), row.picture.height()));

        window->openFromCommandLine(row.format, path);
        const tessaroll::Importer::WorkingState s = window->workingState();
        EXPECT_TRUE(shown->shown.empty());
        EXPECT_EQ(s.format, row.formatAfter);
        EXPECT_EQ(window->findChild<QComboBox *>("formatList")->currentIndex(), int(row.formatAfter));
        EXPECT_EQ(s.loadState, row.ready ? lsReady : lsEmpty);
        if (row.ready) {
            EXPECT_EQ(s.setCount, row.setCount);
            EXPECT_EQ(s.selectedSet, 0);
        }
        EXPECT_EQ(window->findChild<QLabel *>("instructions")->text(), row.text);
        // As if chosen in the Open dialog: the next one offers it, in its folder.
        EXPECT_EQ(window->openDialog().fileName(), path);
        EXPECT_EQ(window->openDialog().folder(), folder.path());
        EXPECT_TRUE(asked->calls.empty());
    }
}

TEST_F(WindowTest, TheFormatArgumentAloneChoosesTheFormat)
{
    form->openFromCommandLine(sfSimRpgMaker, QString());
    EXPECT_EQ(state().format, sfSimRpgMaker);
    EXPECT_EQ(staticText1()->text(), QStringLiteral("Click Open to select a Sim RPG Maker Tileset."));
    EXPECT_TRUE(dialogs->calls.empty());
}

TEST_F(WindowTest, AFileArgumentThatCannotBeReadShowsTheErrorBox)
{
    const QString missing = folder.filePath("missing.png");
    form->openFromCommandLine(std::nullopt, missing);
    ASSERT_EQ(errors->shown.size(), 1u);
    EXPECT_EQ(errors->shown[0].caption, QStringLiteral("Tessaroll"));
    EXPECT_EQ(errors->shown[0].text, QStringLiteral("Cannot open file %1 (No such file or directory).").arg(missing));
    EXPECT_EQ(state().loadState, lsEmpty);
    EXPECT_EQ(state().format, sfRpgMakerXP);
    EXPECT_EQ(staticText1()->text(), XpInstruction);
}
