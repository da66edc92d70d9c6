// The fuzz target's committed seeds are the files the tests' writer makes, and each reads as what it is.
#include "project/lcf_data.h"

#include "lcf_writer.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tessaroll;
using namespace tessaroll::test;

namespace {

// Built on the source directory given at compile time, so the committed files are found whatever
// directory the tests run from.
const std::filesystem::path Seeds = std::filesystem::path(TESSAROLL_SOURCE_DIR) / "fuzz" / "seeds" / "lcf";

TEST(LcfSeeds, CommittedAsTheWriterMakesThem)
{
    const auto files = lcfSeedFiles();
    ASSERT_EQ(files.size(), 3u);
    for (const auto &[name, bytes] : files)
        EXPECT_EQ(fileBytes((Seeds / name).string()), bytes) << name << " differs from what write_lcf_seeds writes";
    // Counting the folder's entries catches a file that the writer does not make, such as a seed
    // left behind after a rename, which the loop above would never look at.
    std::size_t committed = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(Seeds))
        ++committed;
    EXPECT_EQ(committed, files.size());
}

// The test above compares bytes only. This one shows that the reader accepts the seeds and finds
// contents in them, so fuzzing starts from files that get past the first checks.
TEST(LcfSeeds, EachReadsAsItsKind)
{
    const LcfMap map = readLcfMap(fileBytes((Seeds / "map.lmu").string()), "map.lmu");
    EXPECT_EQ(map.width * map.height, 6);
    EXPECT_EQ(map.eventCount, 2);
    const LcfDatabase database = readLcfDatabase(fileBytes((Seeds / "database.ldb").string()), "database.ldb");
    EXPECT_EQ(database.chipsets.size(), 2u);
    const LcfMapTree tree = readLcfMapTree(fileBytes((Seeds / "map_tree.lmt").string()), "map_tree.lmt");
    EXPECT_EQ(tree.entries.size(), 4u);
    EXPECT_EQ(tree.start.mapId, 3);
}

} // namespace
