// The script the benchmarks measure the converter against writes the converter's own files: the same
// names and the same bytes, for pictures with every opacity, without an alpha channel and with a
// palette. Skipped where /usr/bin/python3 has no Pillow or numpy.
#include "support/files.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs a program to its end: empty when it exited with status 0, otherwise what went wrong.
std::string run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(120000))
        return program.toStdString() + ": " + process.errorString().toStdString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program.toStdString() + " ended with status " + std::to_string(process.exitCode()) + ": "
               + process.readAllStandardError().toStdString();
    return {};
}

bool scriptCanRun()
{
    QProcess process;
    process.start(TESSAROLL_PYTHON, {"-c", "import PIL, numpy"});
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Blocks of 8 x 8 of their own colour, the opacity running through all 256 values, and some opaque
// blocks of exactly the blank colour (0, 1, 2).
QImage everyOpacity(int frames)
{
    QImage image(96 * frames, 128, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int block = (y / 8) * (image.width() / 8) + x / 8;
            const int alpha = (x + 3 * y) % 256;
            const QRgb colour = block % 11 == 0 ? qRgba(0, 1, 2, 255)
                                                : qRgba((block * 37 + x) & 255, (block * 91 + y) & 255,
                                                        (block * 13 + x * y) & 255, alpha);
            image.setPixel(x, y, colour);
        }
    }
    return image;
}

QImage opaque(int frames)
{
    return everyOpacity(frames).convertToFormat(QImage::Format_RGB32);
}

// A palette of 16 entries, the last eight of them partly or wholly transparent.
QImage paletted(int frames)
{
    QImage image(96 * frames, 128, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int i = 0; i < 16; ++i)
        colours.append(qRgba(i * 16, 255 - i * 9, (i * 77) & 255, i < 8 ? 255 : (i - 8) * 36));
    image.setColorTable(colours);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, uint(((x / 8) * 5 + (y / 8) * 3) % 16));
    }
    return image;
}

struct Picture {
    const char *name;
    QImage image;
};

std::vector<std::string> namesIn(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ScriptConverter, WritesTheConvertersFilesByteForByte)
{
    if (!scriptCanRun())
        GTEST_SKIP() << TESSAROLL_PYTHON << " cannot import PIL and numpy";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const fs::path root(scratch.path().toStdString());
    const std::vector<Picture> pictures{
        {"alpha.png", everyOpacity(4)},
        {"one.frame.png", everyOpacity(1)},
        {"opaque.png", opaque(2)},
        {"palette.png", paletted(3)},
    };
    QStringList inputs;
    for (const Picture &picture : pictures) {
        const QString path = QString::fromStdString((root / picture.name).string());
        ASSERT_TRUE(picture.image.save(path, "PNG")) << picture.name;
        inputs << path;
    }
    const fs::path byCli = root / "cli";
    const fs::path byScript = root / "script";
    ASSERT_EQ(run(TESSAROLL_CLI_PROGRAM, QStringList{"convert", "--quiet", "--output-dir",
                                                     QString::fromStdString(byCli.string())} + inputs), "");
    ASSERT_EQ(run(TESSAROLL_PYTHON, QStringList{TESSAROLL_SCRIPT, "--table", TESSAROLL_QUARTER_TABLE, "--workers", "2",
                                                "--output-dir", QString::fromStdString(byScript.string())} + inputs),
              "");

    const std::vector<std::string> names = namesIn(byCli);
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(namesIn(byScript), names);
    for (const std::string &name : names) {
        const std::vector<std::uint8_t> expected = tessaroll::test::fileBytes((byCli / name).string());
        const std::vector<std::uint8_t> written = tessaroll::test::fileBytes((byScript / name).string());
        if (written == expected)
            continue;
        const auto at = std::mismatch(expected.begin(), expected.end(), written.begin(), written.end()).first;
        ADD_FAILURE() << name << ": the script's file parts from the converter's at byte " << (at - expected.begin())
                      << " (" << expected.size() << " bytes from the converter, " << written.size()
                      << " from the script)";
    }
}

} // namespace
