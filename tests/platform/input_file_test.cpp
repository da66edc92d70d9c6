// InputFile: the bytes of regular files, and nothing but a refusal for anything else, at once.
#include "platform/files/input_file.h"
#include "platform/platform_error.h"
#include "system_call_hooks.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <vector>

namespace tessaroll {
namespace {

namespace fs = std::filesystem;

struct Refusal {
    std::string message;
    std::string reason;
};

Refusal refusalOf(const std::string &path)
{
    try {
        InputFile file(path);
    } catch (const PlatformError &error) {
        return {error.what(), error.reason()};
    }
    return {"opened", ""};
}

class InputFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string path(const std::string &name) const { return (fs::path(m_dir.path().toStdString()) / name).string(); }

    QTemporaryDir m_dir;
};

// Bytes that differ from their neighbours at every offset of interest.
std::string patterned(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 251) & 0xff);
    return bytes;
}

TEST_F(InputFileTest, ReadsEveryByteInAnyOrder)
{
    // Empty, tiny, just under one window, and past the 1 MiB window so that it is refilled.
    for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(65535), std::size_t((1 << 20) * 2 + 7)}) {
        SCOPED_TRACE(size);
        const std::string bytes = patterned(size);
        std::ofstream(path("file"), std::ios::binary) << bytes;
        InputFile file(path("file"));
        EXPECT_EQ(file.size(), qint64(size));
        EXPECT_EQ(file.readAll().toStdString(), bytes);
        EXPECT_TRUE(file.atEnd());

        struct stat status {};
        ASSERT_EQ(::stat(path("file").c_str(), &status), 0);
        EXPECT_EQ(file.identity(), (FileIdentity{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)}));

        // Backwards and forwards across the window's edges.
        for (const qint64 at : {qint64(size) - 3, qint64(size) / 2, qint64(1 << 20) - 2, qint64(0)}) {
            if (at < 0 || at >= qint64(size))
                continue;
            ASSERT_TRUE(file.seek(at));
            EXPECT_EQ(file.read(5).toStdString(), bytes.substr(std::size_t(at), 5)) << "at " << at;
        }
    }
}

TEST_F(InputFileTest, RefusesAnythingButARegularFileWithoutBlocking)
{
    fs::create_directories(path("folder"));
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    std::vector<Case> cases{
        {path("missing"), "No such file or directory"},
        {path("folder"), "Is a directory"},
        {path("fifo"), "not a regular file"},
        {path("missing/file"), "No such file or directory"},
        {"", "No such file or directory"},
    };
    struct stat status {};
    if (::geteuid() == 0 && ::mknod(path("device").c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0
        && ::lstat(path("device").c_str(), &status) == 0 && S_ISCHR(status.st_mode)) {
        cases.push_back({path("device"), "not a regular file"});   // a zero device of our own
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        auto opening = std::async(std::launch::async, [&] { return refusalOf(c.path); });
        if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Release the blocked open before failing, so that the test ends.
            ::close(::open(path("fifo").c_str(), O_WRONLY | O_NONBLOCK));
            FAIL() << "blocked";
        }
        const Refusal refusal = opening.get();
        EXPECT_EQ(refusal.message, "Cannot open file " + c.path);
        EXPECT_EQ(refusal.reason, c.reason);
    }
}

// A read the system interrupts is made again; one it fails ends the read with the system's reason,
// and the bytes read before it are kept.
TEST_F(InputFileTest, AFailingReadSaysWhyAndAnInterruptedOneIsMadeAgain)
{
    const std::string bytes = patterned((1 << 20) + 100);
    std::ofstream(path("big.bin"), std::ios::binary) << bytes;
    {
        test::CallHook<&SystemCalls::pread> read;
        read.fail(1, EINTR);
        InputFile file(path("big.bin"));
        EXPECT_EQ(file.read(10).toStdString(), bytes.substr(0, 10));
        EXPECT_EQ(read.calls(), 2);
    }
    test::CallHook<&SystemCalls::pread> read;
    read.fail(2, EIO, true);
    InputFile file(path("big.bin"));
    const QByteArray all = file.readAll();
    EXPECT_EQ(all.toStdString(), bytes.substr(0, 1 << 20)) << "the first window, and no more";
    EXPECT_EQ(file.errorString().toStdString(), "Input/output error");
    EXPECT_EQ(file.read(1).size(), 0);
}

} // namespace
} // namespace tessaroll
