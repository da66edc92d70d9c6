/*
 * Checks on real files in a temporary directory that removeAll deletes a name still remembered,
 * and leaves alone one that was forgotten or never remembered. It then checks that a 40-character
 * name is refused with -1, and that the register fills to its capacity and can be emptied again.
 */
#include "platform/files/unfinished_files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace tessaroll {
namespace {

namespace fs = std::filesystem;

TEST(UnfinishedFiles, RemovesWhatIsRememberedAndNothingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path root = dir.path().toStdString();
    const int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    for (const char *name : {".tsr-a", ".tsr-b", "kept"})
        std::ofstream(root / name) << name;

    const int a = unfinished_files::remember(folder, ".tsr-a");
    const int b = unfinished_files::remember(folder, ".tsr-b");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    unfinished_files::forget(b);   // finished: it belongs to its target now
    EXPECT_EQ(unfinished_files::remember(folder, std::string(40, 'x').c_str()), -1) << "too long to keep";

    unfinished_files::removeAll();
    EXPECT_FALSE(fs::exists(root / ".tsr-a"));
    EXPECT_TRUE(fs::exists(root / ".tsr-b"));
    EXPECT_TRUE(fs::exists(root / "kept"));
    unfinished_files::forget(a);

    // Every slot can be taken and given back.
    std::vector<int> taken;
    // The same name takes a new slot each time, so the loop ends when remember answers -1. Both a
    // and b were given back before, and without that fewer than Capacity slots would be free here.
    for (int slot; (slot = unfinished_files::remember(folder, ".tsr-c")) >= 0;)
        taken.push_back(slot);
    EXPECT_EQ(taken.size(), std::size_t(unfinished_files::Capacity));
    for (int slot : taken)
        unfinished_files::forget(slot);
    EXPECT_GE(unfinished_files::remember(folder, ".tsr-c"), 0);
    ::close(folder);
}

} // namespace
} // namespace tessaroll
