#pragma once

// Runs the built tessaroll-cli as a child process and makes the files it works on, all inside the
// test's own temporary folder.

#include "convert/intake.h"
#include "convert/source_format.h"
#include "platform/raster/raster.h"
#include "support/board_reader.h"
#include "support/files.h"
#include "support/library_results.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessaroll::clitest {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;        // the exit status; -1 when the program did not exit
    int signal = 0;         // the signal that ended it, if any
    bool timedOut = false;  // killed by the runner after RunOptions::timeout
    std::string out;
    std::string err;
};

struct RunOptions {
    std::vector<std::string> environment;           // NAME=value added to the test's own
    std::vector<std::string> faults;                // TESSAROLL_FAULTS of the fault shim, preloaded when not empty
    std::optional<fs::path> callLog;                // the fault shim's log of creations, syncs and names
    std::optional<std::uint64_t> addressSpaceLimit; // RLIMIT_AS, bytes
    std::optional<std::uint64_t> fileSizeLimit;     // RLIMIT_FSIZE, bytes; SIGXFSZ is left to the program
    std::optional<std::uint64_t> descriptorLimit;   // RLIMIT_NOFILE
    bool closedStandardOutput = false;              // a pipe whose reading end is closed
    bool closedStandardError = false;               // the same for standard error, whose text is then lost
    std::optional<fs::path> standardOutput;         // a node of the test's own to write to instead
    std::optional<fs::path> workingDirectory;       // the child's current folder; the test's own by default
    std::optional<mode_t> umask;                    // the child's umask; the test's own by default
    std::optional<uid_t> user;                      // run as this user and its group (needs root)
    std::chrono::milliseconds timeout{std::chrono::seconds(60)};
};

// One run of the program, started at once and collected by finish().
class Child {
public:
    explicit Child(const std::vector<std::string> &args, const RunOptions &options = {});
    Outcome finish();

private:
    pid_t m_pid = -1;
    int m_out = -1;   // reading ends of the child's standard output and error, -1 when not ours
    int m_err = -1;
    RunOptions m_options;
};

// A PNG of black RGB pixels, deflated as runs so that even a huge one is quick to make and small.
void writeBlackPng(const fs::path &file, std::uint32_t width, std::uint32_t height);
// A PNG whose header declares width x height over data that cannot be decoded at all: a refusal by
// its size shows that nothing was decoded.
void writeHeaderOnlyPng(const fs::path &file, std::uint32_t width, std::uint32_t height);

std::string readText(const fs::path &path);
void writeText(const fs::path &path, const std::string &bytes);
std::vector<std::string> lines(const std::string &text);
// The names in a folder, hidden ones included, sorted.
std::vector<std::string> entries(const fs::path &folder);
// The files of a folder, hidden ones included, and their bytes.
std::map<std::string, std::vector<std::uint8_t>> filesIn(const fs::path &folder);

// A board file read back through the tests' own board reader.
test::ReadBoard boardAt(const fs::path &file);
// Why a board's look-up entry does not resolve in the Tiles folder, as the engine resolves it: a
// tileset record "<file>.tst<n>" whose tileset holds n records, or an animated tile "<file>.tan" whose
// every frame does; empty when it resolves.
std::string unresolved(const fs::path &tiles, const std::string &entry);

// What the library makes of a picture, and the bytes of a file, to compare the program's files with.
using test::fileBytes;
using test::librarySheet;
using test::libraryStrip;
using test::libraryTileset;

class CliFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Names that are not UTF-8 are beyond QTemporaryDir; std::filesystem takes them as bytes.
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root(), ignored);
    }

    fs::path root() const { return fs::path(m_dir.path().toStdString()); }
    fs::path path(const std::string &name) const { return root() / name; }

    // Writes a block-coloured picture; the extension chooses PNG or BMP. The name is bytes, as given.
    fs::path picture(const std::string &name, int width, int height, int seed = 1);
    fs::path picture(const std::string &name, const Raster &raster);
    fs::path textFile(const std::string &name, const std::string &bytes);
    fs::path folder(const std::string &name);

    Outcome run(const std::vector<std::string> &args, const RunOptions &options = {});

    QTemporaryDir m_dir;
};

} // namespace tessaroll::clitest
