// Where the converter's -o goes, decided in-process from what the name leads to: nodes of the test's
// own in its temporary folder (FIFOs, links, a socket, devices made as root), and /proc/self/fd of
// pipes and files the test opened. Nothing here writes into a device.
#include "cli/output_target.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace tessaroll;
using namespace tessaroll::cli;

namespace {

namespace fs = std::filesystem;
using Way = OutputChoice::Way;

class OutputTargetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string path(const std::string &name) const { return m_dir.path().toStdString() + "/" + name; }

    QTemporaryDir m_dir;
};

// The /proc/self/fd name of a descriptor.
std::string procName(int descriptor)
{
    return "/proc/self/fd/" + std::to_string(descriptor);
}

TEST_F(OutputTargetTest, WhatANameLeadsToChoosesTheWay)
{
    std::ofstream(path("file.png")) << "old";
    fs::create_symlink("file.png", path("to-file.png"));
    fs::create_symlink("absent.png", path("dangling.png"));
    fs::create_directory(path("folder"));
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_symlink("fifo", path("to-fifo"));
    fs::create_symlink("to-fifo", path("to-to-fifo"));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path("socket").copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    const int file = ::open(path("file.png").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    fs::create_symlink(procName(file), path("to-proc-file"));
    fs::create_symlink(procName(pipe[1]), path("to-proc-pipe"));

    const std::string hint = " (-o - writes to standard output)";
    struct Case {
        std::string output;
        Way way;
        std::string refusal;   // with Refused
    };
    const std::vector<Case> cases = {
        {"-", Way::StandardOutput, ""},
        {path("new.png"), Way::File, ""},
        {path("file.png"), Way::File, ""},
        {path("to-file.png"), Way::File, ""},      // replaced as a name
        {path("dangling.png"), Way::File, ""},
        {path("no-folder/new.png"), Way::File, ""},   // the file layer says why it cannot be made
        {path("fifo"), Way::IntoNode, ""},
        {path("to-fifo"), Way::IntoNode, ""},
        {path("to-to-fifo"), Way::IntoNode, ""},
        {procName(pipe[1]), Way::IntoNode, ""},
        {path("to-proc-pipe"), Way::IntoNode, ""},
        {path("folder"), Way::Refused, path("folder") + " is a folder; not replaced"},
        {path("folder") + "/", Way::Refused, path("folder") + "/ is a folder; not replaced"},
        {path("socket"), Way::Refused, path("socket") + " is a socket; not replaced" + hint},
        {procName(file), Way::Refused, procName(file) + " leads through /proc to a file; not replaced" + hint},
        {path("to-proc-file"), Way::Refused, path("to-proc-file") + " leads through /proc to a file; not replaced" + hint},
        // A regular file in /proc itself, looked at and no more.
        {"/proc/self/status", Way::Refused, "/proc/self/status leads through /proc to a file; not replaced" + hint},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.output);
        const OutputChoice choice = chooseOutput(c.output);
        EXPECT_EQ(int(choice.way), int(c.way));
        EXPECT_EQ(choice.refusal, c.refusal);
    }
    ::close(file);
    ::close(pipe[0]);
    ::close(pipe[1]);
    ::close(socket);
}

// Devices are made as root, in the test's folder, and only looked at: a character device is written
// into, a block device never.
TEST_F(OutputTargetTest, ACharacterDeviceIsToBeWrittenIntoABlockDeviceNever)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "device nodes need root";
    ASSERT_EQ(::mknod(path("character").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(path("block").c_str(), S_IFBLK | 0600, makedev(7, 0)), 0);
    fs::create_symlink("character", path("to-character"));
    fs::create_symlink("block", path("to-block"));
    EXPECT_EQ(int(chooseOutput(path("character")).way), int(Way::IntoNode));
    EXPECT_EQ(int(chooseOutput(path("to-character")).way), int(Way::IntoNode));
    EXPECT_EQ(chooseOutput(path("block")).refusal, path("block") + " is a block device; not replaced");
    EXPECT_EQ(chooseOutput(path("to-block")).refusal, path("to-block") + " is a link to a block device; not replaced");
}

TEST_F(OutputTargetTest, BytesGoIntoThePipeOfAProcNameAndNeverIntoAFile)
{
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    const std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', 0, 1, 2};
    std::ostringstream out;
    const std::string name = procName(pipe[1]);
    EXPECT_EQ(writeOutside(chooseOutput(name), name, bytes, out), "");
    EXPECT_EQ(out.str(), "");
    std::vector<std::uint8_t> read(16);
    EXPECT_EQ(::read(pipe[0], read.data(), read.size()), ssize_t(bytes.size()));
    read.resize(bytes.size());
    EXPECT_EQ(read, bytes);

    // With its reader gone, the pipe's failure is the system's, not a signal.
    ::close(pipe[0]);
    EXPECT_EQ(writeOutside(chooseOutput(name), name, bytes, out), "cannot write (Broken pipe)");
    ::close(pipe[1]);

    // "-": the stream the run lists its files on.
    EXPECT_EQ(writeOutside(chooseOutput("-"), "-", bytes, out), "");
    EXPECT_EQ(out.str(), std::string(bytes.begin(), bytes.end()));

    // A name that is no longer a device or FIFO when it is opened is left as it is.
    std::ofstream(path("file.png")) << "old";
    const OutputChoice stale{Way::IntoNode, {}};
    EXPECT_EQ(writeOutside(stale, path("file.png"), bytes, out), "is no longer a device or FIFO; not written");
    std::ifstream kept(path("file.png"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");
}

} // namespace
