// The converter's run of inputs, driven in-process by plans of the test's own: each input's files
// written all together or not at all, claims and reports in input order whatever the workers do, and
// the exit status the largest of the inputs'.
#include "cli/picture_run.h"

#include "platform/platform_error.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace tessaroll;
using namespace tessaroll::cli;

namespace {

namespace fs = std::filesystem;

// The plan of an input named "<kind>:<name>": "files:x" gives x-1.txt to x-3.txt, each holding its
// name; "same:x" gives x-1.txt alone; "fails:x" gives x-1.txt to x-3.txt, of which the second cannot
// be made; "refused:x" is refused with status 1; "unreadable:x" throws as a picture that cannot be
// read does. "slow-files:x" and "slow-fails:x" are planned as the others after a fifth of a second.
class TextPlan final : public InputPlan {
public:
    std::vector<OutputFile> plan(const std::string &input, InputReport &report) override
    {
        std::string kind = input.substr(0, input.find(':'));
        const std::string name = input.substr(input.find(':') + 1);
        if (kind.starts_with("slow-")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            kind = kind.substr(5);
        }
        if (kind == "refused") {
            report.err << input << ": refused by the test\n";
            report.status = ExitRefused;
            return {};
        }
        if (kind == "unreadable")
            throw PlatformError("Cannot open file " + name, "No such file or directory");
        std::vector<OutputFile> files;
        for (int n = 1; n <= (kind == "same" ? 1 : 3); ++n) {
            const std::string file = name + "-" + std::to_string(n) + ".txt";
            const bool fails = kind == "fails" && n == 2;
            files.push_back({nullptr, file, [file, fails](OutputBuffer &buffer) {
                                 if (fails)
                                     throw PlatformError("Cannot make " + file);
                                 buffer.bytes.assign(file.begin(), file.end());
                                 return std::span<const std::uint8_t>(buffer.bytes);
                             }});
        }
        return files;
    }
};

class PictureRunTest : public ::testing::Test {
protected:
    struct Outcome {
        int status;
        std::string out;
        std::string err;
    };

    Outcome run(const std::vector<std::string> &inputs, bool force = false, unsigned workers = 4)
    {
        const RunSettings settings{{}, out.string(), force, false, workers};
        const InputNames names(inputs);
        std::ostringstream printed;
        std::ostringstream errors;
        PictureRun run(names, settings, [] { return std::make_unique<TextPlan>(); }, printed, errors);
        const int status = run.run();
        return {status, printed.str(), errors.str()};
    }

    std::string written(const std::string &name) const { return (out / name).string(); }

    QTemporaryDir dir;
    fs::path out = fs::path(dir.path().toStdString()) / "out";

    void SetUp() override { fs::create_directories(out); }
};

TEST_F(PictureRunTest, EachInputIsReportedInInputOrderWithTheLargestStatus)
{
    const Outcome outcome =
        run({"files:a", "refused:b", "files:c", "unreadable:d", "fails:e", "files:f"});
    EXPECT_EQ(outcome.status, ExitUnwritable);
    std::string listed;
    for (const char *input : {"a", "c", "f"})
        for (int n = 1; n <= 3; ++n)
            listed += written(std::string(input) + "-" + std::to_string(n) + ".txt") + "\n";
    EXPECT_EQ(outcome.out, listed);
    EXPECT_EQ(outcome.err, "refused:b: refused by the test\n"
                           "unreadable:d: cannot open (No such file or directory)\n"
                           "fails:e: cannot make e-2.txt\n");
    for (const char *file : {"a-1.txt", "c-2.txt", "f-3.txt"})
        EXPECT_EQ(test::fileText(written(file)), file);
    // Nothing of the input whose file failed.
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(fs::exists(written("e-" + std::to_string(n) + ".txt")));
}

// A worker's first picture fails while its files are written, and those after it go into the same
// batch: they are written whole, and nothing of the failed one is left, hidden folders included.
TEST_F(PictureRunTest, AFailedPictureLeavesTheRestOfItsBatchWhole)
{
    const Outcome outcome = run({"fails:a", "files:b", "fails:c", "files:d"}, false, 1);
    EXPECT_EQ(outcome.status, ExitUnwritable);
    EXPECT_EQ(outcome.err, "fails:a: cannot make a-2.txt\nfails:c: cannot make c-2.txt\n");
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(out))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"b-1.txt", "b-2.txt", "b-3.txt", "d-1.txt", "d-2.txt", "d-3.txt"}));
}

// The earlier input claims a target first, on any number of workers; a file that is there needs
// --force, and then the whole input is written.
TEST_F(PictureRunTest, TargetsAreClaimedInInputOrder)
{
    for (const unsigned workers : {1u, 4u}) {
        SCOPED_TRACE(workers);
        fs::remove_all(out);
        fs::create_directories(out);
        const Outcome outcome = run({"files:x", "same:x"}, false, workers);
        EXPECT_EQ(outcome.status, ExitUnwritable);
        EXPECT_EQ(outcome.err, "same:x: " + written("x-1.txt") + " is written from files:x in this run; not replaced\n");
        EXPECT_EQ(test::fileText(written("x-1.txt")), "x-1.txt");
    }

    // The later input claims first while the earlier is still being planned: the earlier one still
    // wins, or the later is written once the earlier has failed.
    fs::remove_all(out);
    fs::create_directories(out);
    const Outcome later = run({"slow-files:x", "same:x"}, false, 2);
    EXPECT_EQ(later.status, ExitUnwritable);
    EXPECT_EQ(later.err, "same:x: " + written("x-1.txt") + " is written from slow-files:x in this run; not replaced\n");
    EXPECT_EQ(test::fileText(written("x-3.txt")), "x-3.txt");
    fs::remove_all(out);
    fs::create_directories(out);
    const Outcome failed = run({"slow-fails:x", "same:x"}, false, 2);
    EXPECT_EQ(failed.status, ExitUnwritable);
    EXPECT_EQ(failed.err, "slow-fails:x: cannot make x-2.txt\n");
    EXPECT_EQ(failed.out, written("x-1.txt") + "\n");
    EXPECT_EQ(test::fileText(written("x-1.txt")), "x-1.txt");
    EXPECT_FALSE(fs::exists(written("x-3.txt")));

    fs::remove_all(out);
    fs::create_directories(out);
    ASSERT_EQ(run({"files:x"}).status, ExitSuccess);
    const Outcome again = run({"files:x"});
    EXPECT_EQ(again.status, ExitUnwritable);
    EXPECT_EQ(again.out, "");
    EXPECT_NE(again.err.find("use --force"), std::string::npos) << again.err;

    test::writeText(written("x-2.txt"), "old");
    const Outcome forced = run({"files:x"}, true);
    EXPECT_EQ(forced.status, ExitSuccess) << forced.err;
    EXPECT_EQ(test::fileText(written("x-2.txt")), "x-2.txt");
}

} // namespace
