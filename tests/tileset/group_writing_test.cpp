// The writing of a group's files on one thread or several, in-process, into a folder of the test's
// own: every file once with its own bytes, the first failure in their order kept, nothing of a group
// that failed or was given up.
#include "tileset/group_writing.h"

#include "platform/platform_error.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

// Waits for its signal at most a generous while, so that a test whose threads do not come ends
// with a failure instead of hanging.
class Signal {
public:
    void give()
    {
        const std::lock_guard lock(m_mutex);
        m_given = true;
        m_changed.notify_all();
    }
    bool await()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_given; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_given = false;
};

class GroupWritingTest : public ::testing::Test {
protected:
    // Files "f<n>.txt" holding "file <n>", each made by `make` when it is written.
    void plan(int count, const std::function<void(int file)> &make = {})
    {
        folder = std::make_unique<OutputFolder>(dir.path().toStdString());
        for (int n = 0; n < count; ++n) {
            const std::string name = "f" + std::to_string(n) + ".txt";
            targets.emplace_back(*folder, name, dir.filePath(QString::fromStdString(name)).toStdString());
            files.push_back({nullptr, name, [n, make](OutputBuffer &buffer) {
                                 if (make)
                                     make(n);
                                 const std::string text = "file " + std::to_string(n);
                                 buffer.bytes.assign(text.begin(), text.end());
                                 return std::span<const std::uint8_t>(buffer.bytes);
                             }});
        }
    }

    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    std::unique_ptr<OutputFolder> folder;
    std::vector<AtomicFile> targets;
    std::vector<OutputFile> files;
};

Replace never(std::size_t) { return Replace::Never; }

// The message of what the writing threw, or "nothing".
std::string failureOf(const GroupWriting &writing)
{
    try {
        writing.rethrowFailure();
    } catch (const std::exception &error) {
        return error.what();
    }
    return "nothing";
}

TEST_F(GroupWritingTest, EveryFileIsWrittenOnceWithItsOwnBytesBySeveralThreads)
{
    // The first file waits until another thread has taken a file of its own, so that more than one
    // thread writes whatever the scheduler does.
    Signal secondThread;
    std::mutex mutex;
    std::set<std::thread::id> writers;
    std::vector<int> made;
    plan(200, [&](int file) {
        {
            const std::lock_guard lock(mutex);
            writers.insert(std::this_thread::get_id());
            made.push_back(file);
        }
        if (file == 0)
            EXPECT_TRUE(secondThread.await()) << "no second thread took a file";
        else
            secondThread.give();
    });
    FileGroup group(files.size());
    GroupWriting writing(group, targets, files, never);
    OutputBuffer buffer;
    writeOnThreads(writing, buffer, 3);
    EXPECT_EQ(writing.done(), files.size());
    EXPECT_FALSE(writing.open());
    EXPECT_EQ(failureOf(writing), "nothing");
    EXPECT_GE(writers.size(), 2u);
    std::sort(made.begin(), made.end());
    for (int n = 0; n < 200; ++n)
        EXPECT_EQ(made[std::size_t(n)], n);

    group.commit(AtomicFile::FolderSync::Now);
    EXPECT_EQ(entries().size(), 200);
    for (int n = 0; n < 200; ++n)
        EXPECT_EQ(fileText(dir.filePath(QString("f%1.txt").arg(n)).toStdString()), "file " + std::to_string(n));
}

// Short of address space for the helpers' stacks and buffers (the window's export under ulimit -v),
// the files are written by the threads that could be started, down to the caller alone.
TEST_F(GroupWritingTest, WithoutRoomForItsHelpersTheGroupIsWrittenByThoseThatStart)
{
#ifdef TESSAROLL_SANITIZE
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address-space limit";
#endif
    plan(64);
    ::testing::FLAGS_gtest_death_test_style = "fast";
    const auto writeUnderTheLimit = [this] {
        FileGroup group(files.size());
        GroupWriting writing(group, targets, files, never);
        OutputBuffer buffer;
        // Room for a few more stacks of 8 MiB, not for 48.
        std::size_t used = 0;
        if (std::FILE *status = std::fopen("/proc/self/statm", "r")) {
            unsigned long pages = 0;
            if (std::fscanf(status, "%lu", &pages) == 1)
                used = pages * std::size_t(::sysconf(_SC_PAGESIZE));
            std::fclose(status);
        }
        rlimit limit {};
        limit.rlim_cur = limit.rlim_max = used + (std::size_t(40) << 20);
        ::setrlimit(RLIMIT_AS, &limit);
        writeOnThreads(writing, buffer, 48);
        const bool written = writing.done() == files.size() && failureOf(writing) == "nothing";
        group.commit(AtomicFile::FolderSync::Now);
        ::_exit(written ? 0 : 1);
    };
    EXPECT_EXIT(writeUnderTheLimit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(entries().size(), 64);
}

// File 2 fails only after file 5 has failed on another thread: the failure kept is file 2's, the
// first in their order, and nothing of the group is left.
TEST_F(GroupWritingTest, TheFirstFailureInTheOrderIsKept)
{
    Signal fiveFailed;
    std::mutex mutex;
    std::vector<int> made;
    plan(40, [&](int file) {
        {
            const std::lock_guard lock(mutex);
            made.push_back(file);
        }
        if (file == 2) {
            EXPECT_TRUE(fiveFailed.await()) << "file 5 was never written";
            throw PlatformError("file 2 failed");
        }
        if (file == 5) {
            fiveFailed.give();
            throw std::runtime_error("file 5 failed");
        }
    });
    {
        FileGroup group(files.size());
        GroupWriting writing(group, targets, files, never);
        OutputBuffer buffer;
        EXPECT_THROW(writeOnThreads(writing, buffer, 3), PlatformError);
        EXPECT_EQ(failureOf(writing), "file 2 failed");
        EXPECT_FALSE(writing.open());
        EXPECT_LT(writing.done(), files.size());
    }
    EXPECT_EQ(std::count(made.begin(), made.end(), 2), 1);
    EXPECT_EQ(std::count(made.begin(), made.end(), 5), 1);
    EXPECT_TRUE(entries().isEmpty()) << "a group that is not committed leaves nothing";
}

TEST_F(GroupWritingTest, OnOneThreadTheFilesComeInOrderUpToTheFirstFailure)
{
    std::vector<int> made;
    plan(10, [&](int file) {
        made.push_back(file);
        if (file == 3 || file == 6)
            throw PlatformError("file " + std::to_string(file) + " failed");
    });
    FileGroup group(files.size());
    GroupWriting writing(group, targets, files, never);
    OutputBuffer buffer;
    EXPECT_THROW(writeOnThreads(writing, buffer, 0), PlatformError);
    EXPECT_EQ(failureOf(writing), "file 3 failed");
    EXPECT_EQ(made, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(writing.done(), 3u);
}

// `going` hears the files written so far, one call at a time, and its no writes nothing more.
TEST_F(GroupWritingTest, AGroupGivenUpStopsBeforeItsNextFile)
{
    plan(100);
    std::vector<std::size_t> heard;
    {
        FileGroup group(files.size());
        GroupWriting writing(group, targets, files, never, [&](std::size_t done) {
            heard.push_back(done);
            return done < 30;
        });
        OutputBuffer buffer;
        writeOnThreads(writing, buffer, 2);
        EXPECT_TRUE(writing.givenUp());
        EXPECT_FALSE(writing.open());
        EXPECT_GE(writing.done(), 30u);
        EXPECT_LT(writing.done(), files.size());
        EXPECT_EQ(failureOf(writing), "nothing");
    }
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_TRUE(entries().isEmpty()) << "a group given up leaves nothing";
}

// A worker of the converter writes its large picture's files and lets the others help; a helper
// finds nothing to help with once it is written, and stops waiting once no worker may share any more.
TEST_F(GroupWritingTest, HelpersTakeFilesOfASharedGroupUntilNoSharerIsLeft)
{
    SharedWrites writes;
    OutputBuffer own;
    EXPECT_FALSE(writes.help(own));
    EXPECT_FALSE(writes.waitForFiles()) << "no sharer: nothing to wait for";

    Signal helped;
    std::atomic<int> byHelper{0};
    const std::thread::id writer = std::this_thread::get_id();
    plan(64, [&](int file) {
        if (std::this_thread::get_id() != writer) {
            ++byHelper;
            helped.give();
        } else if (file == 0) {
            EXPECT_TRUE(helped.await()) << "no helper took a file";
        }
    });
    FileGroup group(files.size());
    GroupWriting writing(group, targets, files, never);
    std::jthread helper;
    {
        const SharedWrites::Sharer sharer(writes);
        helper = std::jthread([&] {
            OutputBuffer buffer;
            while (writes.waitForFiles())
                writes.help(buffer);
        });
        writes.write(writing, own, true);
        EXPECT_FALSE(writes.help(own));
    }
    helper.join();
    EXPECT_GT(byHelper, 0);
    EXPECT_EQ(writing.done(), files.size());
    group.commit(AtomicFile::FolderSync::Now);
    EXPECT_EQ(entries().size(), 64);
}

} // namespace
