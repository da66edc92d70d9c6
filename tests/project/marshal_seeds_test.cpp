#include "project/marshal_reader.h"
#include "project/rgss_files.h"
#include "support/files.h"

#include <gtest/gtest.h>

namespace tessaroll {
namespace {

// The fuzz target's seeds are what the tests' writer makes; write_marshal_seeds writes them again.
TEST(MarshalSeedsTest, CommittedSeedsAreTheWritersFiles)
{
    for (const auto &[name, bytes] : test::marshalSeeds()) {
        const std::string path = std::string(TESSAROLL_SOURCE_DIR) + "/fuzz/seeds/marshal/" + name;
        EXPECT_EQ(test::fileBytes(path), bytes) << path << " differs; run write_marshal_seeds fuzz/seeds/marshal";
        EXPECT_TRUE(readMarshal(bytes).ok()) << name;
    }
}

} // namespace
} // namespace tessaroll
