// The tools that draw committed files still draw them byte for byte: each runs into a temporary folder
// laid out as the source tree, and every file it writes is compared with the committed file of that
// path. A picture changed by hand, or a tool changed without its pictures, fails here.
#include "support/files.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tessaroll {
namespace {

namespace fs = std::filesystem;

const fs::path Source = TESSAROLL_SOURCE_DIR;

// Every regular file under `root`, as a path relative to it, sorted.
std::vector<std::string> filesUnder(const fs::path &root)
{
    std::vector<std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            files.push_back(entry.path().lexically_relative(root).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Runs a program to its end: empty when it exited with status 0, otherwise what went wrong.
std::string run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000))
        return program.toStdString() + ": " + process.errorString().toStdString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program.toStdString() + " ended with status " + std::to_string(process.exitCode()) + ": " +
               process.readAllStandardError().toStdString();
    return {};
}

QString argument(const fs::path &path) { return QString::fromStdString(path.string()); }

// Reports each written file that is not the committed file of the same path, with the first byte (and
// for the XPM text, the line) where they part.
void expectCommitted(const fs::path &written, const std::vector<std::string> &files)
{
    for (const std::string &file : files) {
        const std::string committed = test::fileText((Source / file).string());
        const std::string drawn = test::fileText((written / file).string());
        if (drawn == committed)
            continue;
        const auto at = std::mismatch(committed.begin(), committed.end(), drawn.begin(), drawn.end()).first;
        const std::string line = fs::path(file).extension() == ".xpm"
                                     ? ", line " + std::to_string(std::count(committed.begin(), at, '\n') + 1)
                                     : std::string();
        ADD_FAILURE() << file << " is not what the tool writes: they part at byte " << (at - committed.begin())
                      << line << " (" << committed.size() << " bytes committed, " << drawn.size() << " written)";
    }
}

TEST(ToolOutputs, DrawPicturesDrawsTheCommittedXpmFiles)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path out(scratch.path().toStdString());
    const std::vector<std::string> folders{"src/tileset", "src/app/pictures", "packaging/icons"};
    std::vector<std::string> committed;
    for (const std::string &folder : folders) {
        fs::create_directories(out / folder);
        for (const auto &entry : fs::directory_iterator(Source / folder)) {
            if (entry.path().extension() == ".xpm")
                committed.push_back(folder + "/" + entry.path().filename().string());
        }
    }
    std::sort(committed.begin(), committed.end());
    ASSERT_EQ(run(TESSAROLL_DRAW_PICTURES, {argument(out / folders[0]), argument(out / folders[1]),
                                            argument(out / folders[2])}), "");

    // Every committed XPM file is drawn, and nothing else.
    const std::vector<std::string> written = filesUnder(out);
    EXPECT_EQ(written, committed);
    expectCommitted(out, written);
}

TEST(ToolOutputs, GoldenInputsWritesTheCommittedPictures)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path out(scratch.path().toStdString());
    // The pictures of the golden cases: every file of a case folder but its commands.
    const std::string cases = "tests/data/golden";
    std::vector<std::string> committed;
    for (const auto &folder : fs::directory_iterator(Source / cases)) {
        if (!folder.is_directory())
            continue;
        for (const auto &entry : fs::directory_iterator(folder.path())) {
            if (entry.is_regular_file() && entry.path().filename() != "commands")
                committed.push_back(cases + "/" + folder.path().filename().string() + "/" +
                                    entry.path().filename().string());
        }
    }
    std::sort(committed.begin(), committed.end());
    // -I -B: no user site or PYTHON* settings, and no byte code written beside the standard library.
    ASSERT_EQ(run(TESSAROLL_PYTHON, {"-I", "-B", argument(Source / "tools/golden_inputs.py"), argument(out / cases)}),
              "");

    const std::vector<std::string> written = filesUnder(out);
    EXPECT_EQ(written, committed);
    expectCommitted(out, written);
}

TEST(ToolOutputs, DrawExamplesDrawsTheCommittedSamplePictures)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path out(scratch.path().toStdString());
    const std::string examples = "docs/examples";
    std::vector<std::string> committed;
    for (const std::string &file : filesUnder(Source / examples))
        committed.push_back(examples + "/" + file);
    ASSERT_EQ(run(TESSAROLL_PYTHON, {"-I", "-B", argument(Source / "tools/draw_examples.py"), argument(out / examples)}),
              "");

    const std::vector<std::string> written = filesUnder(out);
    EXPECT_EQ(written, committed);
    expectCommitted(out, written);
}

} // namespace
} // namespace tessaroll
