// The golden cases: every folder of tests/data/golden holds a picture, the tessaroll-cli commands in
// its file `commands`, and under expected/ the files those commands must write, byte for byte. Each
// case is its own test, GoldenCases.<folder>, run in its own temporary folder; each file that differs
// is reported with its case and the first byte that differs. The program runs the cases named on its
// command line (CTest gives each entry one), or every folder when none is named.
#include "cli_support.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tessaroll::clitest {
namespace {

const fs::path CaseTree = fs::path(TESSAROLL_TEST_DATA) / "golden";

// The file layouts, as the RPG Toolkit reads them: a tileset is three words, then 54 records of 32 x 32
// RGB pixels stored column by column; an animated tile is a 30-byte header, then references ended by
// a 0 byte each.
constexpr std::size_t TilesetHeaderSize = 6;
constexpr std::size_t TilesetRecordSize = 32 * 32 * 3;
constexpr std::size_t AnimatedTileHeaderSize = 30;

// The commands of a case, one a line, split at spaces; blank lines and lines from '#' on are left out.
std::vector<std::vector<std::string>> readCommands(const fs::path &file)
{
    std::vector<std::vector<std::string>> commands;
    for (const std::string &line : lines(readText(file))) {
        std::istringstream in(line.substr(0, line.find('#')));
        std::vector<std::string> args;
        for (std::string word; in >> word;)
            args.push_back(word);
        if (!args.empty())
            commands.push_back(args);
    }
    return commands;
}

std::string joined(const std::vector<std::string> &args)
{
    std::string text = "tessaroll-cli";
    for (const std::string &arg : args)
        text += " " + arg;
    return text;
}

// The first pixel that differs between two PNG files, which their bytes cannot show.
std::string pixelDifference(const std::string &expected, const std::string &actual)
{
    const QImage want = QImage::fromData(QByteArray::fromStdString(expected)).convertToFormat(QImage::Format_ARGB32);
    const QImage got = QImage::fromData(QByteArray::fromStdString(actual)).convertToFormat(QImage::Format_ARGB32);
    if (got.isNull())
        return "not a picture";
    if (got.size() != want.size())
        return "a " + std::to_string(got.width()) + "x" + std::to_string(got.height()) + " picture, expected " +
               std::to_string(want.width()) + "x" + std::to_string(want.height());
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "the same pixels, encoded otherwise";
}

// What byte `at` of the expected file belongs to, by the file's kind.
std::string placeOf(const fs::path &file, const std::string &expected, const std::string &actual, std::size_t at)
{
    const std::string kind = file.extension().string();
    if (kind == ".tst") {
        if (at < TilesetHeaderSize)
            return "the header";
        const std::size_t inRecord = (at - TilesetHeaderSize) % TilesetRecordSize;
        return "record " + std::to_string((at - TilesetHeaderSize) / TilesetRecordSize) + ", tile pixel (" +
               std::to_string(inRecord / 96) + ", " + std::to_string(inRecord % 96 / 3) + ")";
    }
    if (kind == ".tan") {
        if (at < AnimatedTileHeaderSize)
            return "the header";
        const auto references = std::count(expected.begin() + AnimatedTileHeaderSize, expected.begin() + at, '\0');
        return "reference " + std::to_string(references + 1);
    }
    if (kind == ".png")
        return pixelDifference(expected, actual);
    return {};
}

std::string hexByte(char byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", unsigned(static_cast<unsigned char>(byte)));
    return text;
}

// Empty when the files are the same; otherwise where they part.
std::string difference(const fs::path &file, const std::string &expected, const std::string &actual)
{
    if (actual == expected)
        return {};
    const std::size_t at =
        std::size_t(std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first - expected.begin());
    std::string text;
    if (at < expected.size() && at < actual.size())
        text = "byte " + std::to_string(at) + " is " + hexByte(actual[at]) + ", expected " + hexByte(expected[at]);
    else
        text = "the first " + std::to_string(at) + " bytes agree";
    if (actual.size() != expected.size())
        text += "; " + std::to_string(actual.size()) + " bytes, expected " + std::to_string(expected.size());
    if (at < expected.size()) {
        const std::string place = placeOf(file, expected, actual, at);
        if (!place.empty())
            text += " (" + place + ")";
    }
    return text;
}

// Runs one case: its pictures copied into a scratch folder, its commands in order, then each expected
// file compared. Files the commands write beyond the expected ones are not looked at.
void runCase(const fs::path &folder)
{
    const std::string name = folder.filename().string();
    if (!fs::is_directory(folder)) {
        ADD_FAILURE() << name << ": no case folder " << folder;
        return;
    }
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        ADD_FAILURE() << name << ": no temporary folder";
        return;
    }
    const fs::path work(scratch.path().toStdString());
    for (const std::string &entry : entries(folder)) {
        if (entry != "commands" && fs::is_regular_file(folder / entry))
            fs::copy_file(folder / entry, work / entry);
    }

    const std::vector<std::vector<std::string>> commands = readCommands(folder / "commands");
    if (commands.empty())
        ADD_FAILURE() << name << ": no commands in " << (folder / "commands");
    for (const std::vector<std::string> &args : commands) {
        RunOptions options;
        options.workingDirectory = work;
        const Outcome outcome = Child(args, options).finish();
        EXPECT_EQ(outcome.status, 0) << name << ": " << joined(args) << "\n" << outcome.err;
    }

    const fs::path expected = folder / "expected";
    const std::vector<std::string> files = fs::is_directory(expected) ? entries(expected) : std::vector<std::string>{};
    if (files.empty())
        ADD_FAILURE() << name << ": no expected files in " << expected;
    for (const std::string &file : files) {
        if (!fs::is_regular_file(work / file)) {
            ADD_FAILURE() << name << ": " << file << " was not written";
            continue;
        }
        const std::string differs = difference(file, readText(expected / file), readText(work / file));
        if (!differs.empty())
            ADD_FAILURE() << name << ": " << file << " differs: " << differs;
    }
}

class GoldenCase : public ::testing::Test {
public:
    explicit GoldenCase(fs::path folder) : m_folder(std::move(folder)) {}
    void TestBody() override { runCase(m_folder); }

private:
    fs::path m_folder;
};

// Stands in for the cases when there are none, so that an empty tree fails instead of passing.
class NoCases : public ::testing::Test {
public:
    void TestBody() override { ADD_FAILURE() << "no case folders in " << CaseTree; }
};

std::vector<std::string> caseNames()
{
    std::vector<std::string> names;
    for (const std::string &entry : entries(CaseTree)) {
        if (fs::is_directory(CaseTree / entry))
            names.push_back(entry);
    }
    return names;
}

} // namespace
} // namespace tessaroll::clitest

int main(int argc, char **argv)
{
    using namespace tessaroll::clitest;
    ::testing::InitGoogleTest(&argc, argv);
    std::vector<std::string> names(argv + 1, argv + argc);
    if (names.empty())
        names = caseNames();
    if (names.empty())
        ::testing::RegisterTest("GoldenCases", "EveryCaseFolder", nullptr, nullptr, __FILE__, __LINE__,
                                [] { return new NoCases; });
    for (const std::string &name : names) {
        ::testing::RegisterTest("GoldenCases", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                [folder = CaseTree / name] { return new GoldenCase(folder); });
    }
    return RUN_ALL_TESTS();
}
