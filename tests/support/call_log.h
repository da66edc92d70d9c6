#pragma once

// Reads the call log of the fault shim (tests/cli/fault_shim.cpp): every file creation, sync and
// name given, by the inodes they concern.

#include <filesystem>
#include <string>
#include <vector>

namespace tessaroll::test {

// What the fault shim's call log says of a run: the names given to files before a sync that covers
// them, and how many syncs there were.
struct Durability {
    std::vector<std::string> namedBeforeDurable;
    int fileSystemSyncs = 0;
    int fileSyncs = 0;
    int named = 0;
    int looks = 0;   // at the names of tilesets and animated tiles
};

Durability readCallLog(const std::filesystem::path &log);

} // namespace tessaroll::test
