// The importer without a window: the gate, the tile cursor of its own tile sheet, the files of the
// exports and the folder export's one question.
#include "app/importer.h"

#include "platform/pictures/picture_loader.h"
#include "platform/platform_error.h"
#include "tileset/output_names.h"

#include "support/call_log.h"
#include "support/files.h"
#include "support/library_results.h"
#include "support/picture_files.h"
#include "support/pictures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

// The picture as the 2000/2003 layout flattens it with the default settings, read apart from the intake.
Raster flattenedChipset(const std::string &path)
{
    return preparePicture(test::readPicture(path), sfRpgMaker2k, {}).flattened;
}

// A format of the test's own that gives two text files of each set, named after its tileset and
// holding the set's number; one that fails makes the second of them throw when it is written.
class TwoFilesOfASet final : public OutputFormat {
public:
    explicit TwoFilesOfASet(bool failing = false) : m_failing(failing) {}

    std::string_view shortName() const override { return "two-test-files"; }
    OutputUse use() const override { return OutputUse::Tiles; }
    std::string_view description() const override { return "Test files"; }
    std::string_view extension() const override { return "txt"; }
    Nouns fileNouns() const override { return {"test file", "test files"}; }

    std::vector<OutputFile> filesOfSet(const ConvertedPicture &picture, int set) const override
    {
        std::string stem = proposedFileName(picture.baseName, picture.setCount, set);
        stem.resize(stem.size() - 4);
        std::vector<OutputFile> files;
        for (const char *part : {"a", "b"}) {
            const bool fails = m_failing && std::string(part) == "b";
            files.push_back({this, stem + "-" + part + ".txt", [set, part, fails](OutputBuffer &buffer) {
                                 if (fails)
                                     throw PlatformError("Cannot make the test file");
                                 const std::string text = std::string(part) + " of set " + std::to_string(set + 1);
                                 buffer.bytes.assign(text.begin(), text.end());
                                 return std::span<const std::uint8_t>(buffer.bytes);
                             }});
        }
        return files;
    }

private:
    bool m_failing;
};

class ImporterTest : public ::testing::Test {
protected:
    std::string picture(const QString &name, int width, int height, int salt = 0)
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(uniqueImage(width, height, salt).save(path, "PNG"));
        return path.toStdString();
    }

    // The Open command as the window runs it.
    Intake open(const std::string &path)
    {
        importer.closeGate();
        Intake intake;
        takeInPicture(path, importer.request(false), intake);
        importer.taken(intake);
        if (intake.accepted())
            importer.accept(std::move(intake));
        return intake;
    }

    // The Import! command as the window runs it once the save dialog has chosen `path`.
    void importSet(const std::vector<OutputFile> &files, const std::string &path)
    {
        Importer::FolderExport plan = importer.prepareSetExport(path, files);
        importer.writeSetExport(plan, files);
    }

    static std::vector<std::string> namesOf(const std::vector<OutputFile> &files)
    {
        std::vector<std::string> names;
        for (const OutputFile &file : files)
            names.push_back(file.name);
        return names;
    }

    QTemporaryDir folder;
    Importer importer;
};

TEST_F(ImporterTest, TheTileCursorCountsAnAutotileSetsVariantsAndABlockSetLeavesIt)
{
    const std::string frames = picture("frames.png", 192, 128);
    open(frames);
    importer.select(1);
    const std::vector<OutputFile> files = importer.selectedSetFiles();
    ASSERT_EQ(files.size(), 1u);
    importSet(files, folder.filePath("a.tst").toStdString());
    EXPECT_EQ(importer.workingState().tileCursor, 47);
    EXPECT_EQ(importer.tileSheet(), librarySheet(frames, sfRpgMakerXP, 1));
    EXPECT_EQ(fileBytes(folder.filePath("a.tst").toStdString()), libraryTileset(frames, sfRpgMakerXP, 1));

    ASSERT_TRUE(importer.chooseFormat(sfOtherImage));
    const std::string blocks = picture("blocks.png", 256, 384, 3);
    open(blocks);
    importSet(importer.selectedSetFiles(), folder.filePath("b.tst").toStdString());
    EXPECT_EQ(importer.workingState().tileCursor, 47);
    EXPECT_EQ(importer.tileSheet(), librarySheet(blocks, sfOtherImage, 0));
}

TEST_F(ImporterTest, ExportsListTheirFilesOnlyWhileAStripIsReady)
{
    EXPECT_TRUE(importer.selectedSetFiles().empty());
    EXPECT_TRUE(importer.everySetFiles().empty());

    open(picture("water.png", 288, 128));
    EXPECT_EQ(namesOf(importer.selectedSetFiles()), std::vector<std::string>{"autotiles_water-f1.tst"});
    EXPECT_EQ(namesOf(importer.everySetFiles()),
              (std::vector<std::string>{"autotiles_water-f1.tst", "autotiles_water-f2.tst", "autotiles_water-f3.tst"}));
    const std::vector<std::string> animated = namesOf(importer.animationFiles(2));
    ASSERT_EQ(animated.size(), 3u + 47u);
    EXPECT_EQ(animated[2], "autotiles_water-f3.tst");
    EXPECT_EQ(animated[3], "autotiles_water-f1-01.tan");
    EXPECT_EQ(animated.back(), "autotiles_water-f1-52.tan");

    // A refused picture closes the gate: nothing is exported, but its base name is taken.
    const Intake refused = open(picture("odd.size.png", 100, 128));
    EXPECT_EQ(refused.outcome, IntakeOutcome::WrongSize);
    EXPECT_FALSE(importer.ready());
    EXPECT_EQ(importer.baseName(), "odd");
    EXPECT_TRUE(importer.selectedSetFiles().empty());
    EXPECT_TRUE(importer.animationFiles(0).empty());

    // Block sets animate nowhere.
    importer.chooseFormat(sfSimRpgMaker);
    open(picture("sim.png", 384, 1024));
    EXPECT_EQ(importer.everySetFiles().size(), 4u);
    EXPECT_FALSE(importer.groupOf(0).has_value());
    EXPECT_TRUE(importer.animationFiles(0).empty());
}

// The window asks once, with the count the export's plan gives, before anything is written.
TEST_F(ImporterTest, AFolderExportCountsTheFilesItWouldReplaceBeforeItWritesAny)
{
    const std::string water = picture("water.png", 288, 128);
    open(water);
    const QString out = folder.filePath("out");
    ASSERT_TRUE(QDir().mkdir(out));
    const std::string old = "old";
    writeFile((out + "/autotiles_water-f2.tst").toStdString(), {reinterpret_cast<const std::uint8_t *>(old.data()), 3});

    const std::vector<OutputFile> files = importer.everySetFiles();
    const Importer::FolderExport plan = importer.prepareFolderExport(out.toStdString(), files);
    EXPECT_EQ(plan.existing, 1);
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(fileText((out + "/autotiles_water-f2.tst").toStdString()), old);

    EXPECT_TRUE(importer.writeFolderExport(plan, files, [](int) { return true; }));
    for (int set = 0; set < 3; ++set) {
        const std::string name = "/autotiles_water-f" + std::to_string(set + 1) + ".tst";
        EXPECT_EQ(fileBytes(out.toStdString() + name), libraryTileset(water, sfRpgMakerXP, set)) << name;
    }
}

// Import! writes every file the registry's formats give of the selected set, as one group: the first
// under the name the save dialog chose, the others beside it, all of them or none.
TEST_F(ImporterTest, ImportWritesAllOfASetsFilesAsOneGroup)
{
    const std::string water = picture("water.png", 288, 128);
    const TwoFilesOfASet twoFiles;
    const OutputFormatRegistration registered(twoFiles);
    open(water);
    importer.select(1);
    const std::vector<OutputFile> files = importer.selectedSetFiles();
    EXPECT_EQ(namesOf(files), (std::vector<std::string>{"autotiles_water-f2.tst", "autotiles_water-f2-a.txt",
                                                        "autotiles_water-f2-b.txt"}));

    // One beside it is there already: counted for the window's question, then replaced.
    const QString out = folder.filePath("out");
    ASSERT_TRUE(QDir().mkdir(out));
    writeText((out + "/autotiles_water-f2-b.txt").toStdString(), "old");
    Importer::FolderExport plan = importer.prepareSetExport((out + "/chosen.tst").toStdString(), files);
    EXPECT_EQ(plan.existing, 1);
    importer.writeSetExport(plan, files);
    EXPECT_EQ(fileBytes((out + "/chosen.tst").toStdString()), libraryTileset(water, sfRpgMakerXP, 1));
    EXPECT_EQ(fileText((out + "/autotiles_water-f2-a.txt").toStdString()), "a of set 2");
    EXPECT_EQ(fileText((out + "/autotiles_water-f2-b.txt").toStdString()), "b of set 2");
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 3);

    // A target beside it that cannot be a file refuses the set before anything is written.
    const QString blocked = folder.filePath("blocked");
    ASSERT_TRUE(QDir().mkpath(blocked + "/autotiles_water-f2-a.txt"));
    EXPECT_THROW(importer.prepareSetExport((blocked + "/chosen.tst").toStdString(), files), PlatformError);
    EXPECT_EQ(QDir(blocked).entryList(QDir::Files).size(), 0);
}

TEST_F(ImporterTest, AFailureAtAnyFileOfASetLeavesNoneOfThem)
{
    const std::string water = picture("water.png", 288, 128);
    const TwoFilesOfASet failing(true);
    const OutputFormatRegistration registered(failing);
    open(water);
    const std::vector<OutputFile> files = importer.selectedSetFiles();
    ASSERT_EQ(files.size(), 3u);
    const QString out = folder.filePath("out");
    ASSERT_TRUE(QDir().mkdir(out));
    writeText((out + "/chosen.tst").toStdString(), "old");
    Importer::FolderExport plan = importer.prepareSetExport((out + "/chosen.tst").toStdString(), files);
    EXPECT_THROW(importer.writeSetExport(plan, files), PlatformError);
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"chosen.tst"});
    EXPECT_EQ(fileText((out + "/chosen.tst").toStdString()), "old");
}

TEST_F(ImporterTest, AFolderExportOfManyFilesWritesEachOnceWithItsOwnBytes)
{
    // Enough sets for the export to be shared among threads, each with a sheet of its own.
    ASSERT_TRUE(importer.chooseFormat(sfOtherImage));
    constexpr int Sets = 150;
    const std::string blocks = picture("blocks.png", 256, 192 * Sets, 5);
    open(blocks);
    const QString out = folder.filePath("out");
    ASSERT_TRUE(QDir().mkdir(out));
    const std::vector<OutputFile> files = importer.everySetFiles();
    ASSERT_EQ(files.size(), std::size_t(Sets));
    const Importer::FolderExport plan = importer.prepareFolderExport(out.toStdString(), files);
    std::vector<int> heard;
    EXPECT_TRUE(importer.writeFolderExport(plan, files, [&](int done) {
        heard.push_back(done);
        return true;
    }));
    // Asked before each file and once at the end, never with fewer files done than before.
    EXPECT_EQ(heard.size(), std::size_t(Sets + 1));
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_EQ(heard.back(), Sets);
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), Sets);
    const Raster strip = libraryStrip(blocks, sfOtherImage);
    for (int set = 0; set < Sets; ++set) {
        const std::string name = out.toStdString() + "/" + files[std::size_t(set)].name;
        EXPECT_EQ(fileBytes(name), libraryTileset(sfOtherImage, strip, set)) << name;
    }

    // Given up halfway: nothing at all.
    const QString later = folder.filePath("later");
    ASSERT_TRUE(QDir().mkdir(later));
    const Importer::FolderExport second = importer.prepareFolderExport(later.toStdString(), files);
    EXPECT_FALSE(importer.writeFolderExport(second, files, [](int done) { return done < Sets / 2; }));
    EXPECT_EQ(QDir(later).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 0);
}

// Read again as another kind of sheet (an A1 of 44 sets as an A2 of 32), a picture keeps no selection
// past its last set: the first is selected.
TEST_F(ImporterTest, AReopenThatChangesTheCountOfSetsSelectsTheFirst)
{
    ASSERT_TRUE(importer.chooseFormat(sfRpgMakerVX));
    const std::string sheet = picture("sheet.png", 512, 384, 3);
    importer.chooseSheet(SheetKind::A1);
    open(sheet);
    ASSERT_EQ(importer.setCount(), 44);
    importer.select(43);
    ASSERT_EQ(importer.selectedSet(), 43);
    ASSERT_TRUE(importer.chooseSheet(SheetKind::A2));
    // Read again as the window reads it, asking to keep the selection.
    importer.closeGate();
    Intake intake;
    takeInPicture(sheet, importer.request(false), intake);
    importer.taken(intake);
    ASSERT_TRUE(intake.accepted());
    EXPECT_FALSE(importer.accept(std::move(intake), 43));
    EXPECT_EQ(importer.setCount(), 32);
    EXPECT_EQ(importer.selectedSet(), 0);
    EXPECT_EQ(namesOf(importer.selectedSetFiles()), std::vector<std::string>{"autotiles_sheet-f1.tst"});
}

// The window's folder exports make every file durable before they name it: checked under the fault
// shim's call log (tests/cli/fault_shim.cpp), this test running itself again with the shim preloaded
// and TESSAROLL_EXPORT_INTO naming the folder to export into, for every file system sync there is
// (one sync of the file system, and a file system synced file by file).
TEST_F(ImporterTest, AFolderExportNamesNoFileBeforeItIsDurable)
{
    ASSERT_TRUE(importer.chooseFormat(sfOtherImage));
    if (const char *into = std::getenv("TESSAROLL_EXPORT_INTO")) {
        // The run under the shim: a folder export of many sets, shared among threads, and one that
        // replaces them.
        const std::string blocks = picture("blocks.png", 256, 192 * 80, 5);
        open(blocks);
        const std::vector<OutputFile> files = importer.everySetFiles();
        for (int round = 0; round < 2; ++round) {
            const Importer::FolderExport plan = importer.prepareFolderExport(into, files);
            ASSERT_TRUE(importer.writeFolderExport(plan, files, [](int) { return true; }));
        }
        return;
    }
#if defined(TESSAROLL_SANITIZE) || !defined(TESSAROLL_FAULT_SHIM)
    GTEST_SKIP() << "the fault shim is built with the converter's tests, and not preloaded under the sanitizers";
#else
    for (const char *faults : {"", "other-file-system"}) {
        SCOPED_TRACE(*faults ? faults : "one sync of the file system");
        const QString out = folder.filePath(QString("out-") + faults);
        ASSERT_TRUE(QDir().mkdir(out));
        const std::string log = folder.filePath(QString("calls-") + faults + ".log").toStdString();
        std::vector<std::string> settings{"TESSAROLL_EXPORT_INTO=" + out.toStdString(), "TESSAROLL_CALL_LOG=" + log,
                                          std::string("TESSAROLL_FAULTS=") + faults,
                                          std::string("LD_PRELOAD=") + TESSAROLL_FAULT_SHIM};
        for (char **at = environ; *at; ++at) {
            const std::string entry(*at);
            if (entry.rfind("TESSAROLL_", 0) != 0 && entry.rfind("LD_PRELOAD=", 0) != 0)
                settings.push_back(entry);
        }
        std::vector<char *> envp;
        for (std::string &setting : settings)
            envp.push_back(setting.data());
        envp.push_back(nullptr);
        std::string self = "/proc/self/exe";
        std::string filter = "--gtest_filter=ImporterTest.AFolderExportNamesNoFileBeforeItIsDurable";
        char *argv[] = {self.data(), filter.data(), nullptr};
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::execve(argv[0], argv, envp.data());
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

        // Each name given to a tileset: the file it names was synced after its last write, or the
        // file system was.
        const Durability durability = readCallLog(log);
        EXPECT_EQ(durability.named, 160);
        EXPECT_EQ(durability.namedBeforeDurable, std::vector<std::string>{});
        EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 80);
    }
#endif
}

// The rest of a chipset is there only while a 2000/2003 picture is ready, made of that picture as
// the reading settings flattened it, and its deep water played as the chipset's waters.
TEST_F(ImporterTest, TheRestOfAChipsetFollowsThePictureShown)
{
    EXPECT_TRUE(importer.chipsetRestFiles().empty());
    open(picture("water.png", 288, 128));
    EXPECT_FALSE(importer.hasChipsetRest());
    EXPECT_TRUE(importer.chipsetRestFiles().empty());

    ASSERT_TRUE(importer.chooseFormat(sfRpgMaker2k));
    const std::string chips = picture("chips.png", 480, 256, 4);
    open(chips);
    ASSERT_TRUE(importer.hasChipsetRest());
    IntakeRequest request{sfRpgMaker2k};
    request.keepChipset = true;
    Intake intake;
    takeInPicture(chips, request, intake);
    ASSERT_EQ(intake.chipset.width(), 480);
    EXPECT_EQ(intake.chipset, flattenedChipset(chips));
    const std::vector<OutputFile> expected = chipsetRestFiles(intake.chipset, "chips", importer.guidePicture(),
                                                              {AnimationCycle::pingpong, 3});
    const std::vector<OutputFile> files = importer.chipsetRestFiles();
    ASSERT_EQ(namesOf(files), namesOf(expected));
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(outputBytes(files[i]), outputBytes(expected[i])) << files[i].name;

    // Only what is asked for is kept: no chipset without keepChipset, nor of another layout.
    Intake plain;
    takeInPicture(chips, IntakeRequest{sfRpgMaker2k}, plain);
    EXPECT_TRUE(plain.accepted());
    EXPECT_TRUE(plain.chipset.isEmpty());

    importer.dropStrip();
    EXPECT_TRUE(importer.chipsetRestFiles().empty());
    open(chips);
    EXPECT_FALSE(importer.chipsetRestFiles().empty());
    ASSERT_TRUE(importer.chooseFormat(sfRpgMakerXP));
    EXPECT_TRUE(importer.chipsetRestFiles().empty());
}

} // namespace
