#include "call_log.h"

#include <fstream>
#include <map>
#include <sstream>

namespace tessaroll::test {

Durability readCallLog(const std::filesystem::path &log)
{
    Durability result;
    std::map<unsigned long long, long> createdAt;   // inode -> line of its creation, or of its last write
    std::map<unsigned long long, long> syncedAt;    // inode -> line of its last sync
    long lastFileSystemSync = -1;
    std::ifstream in(log);
    std::string line;
    for (long at = 0; std::getline(in, line); ++at) {
        std::istringstream words(line);
        std::string call;
        unsigned long long inode = 0;
        std::string name;
        words >> call >> inode >> name;
        if (call == "create" || call == "written") {
            // Only a sync that begins once the file is written makes it durable.
            createdAt[inode] = at;
        } else if (call == "sync") {
            syncedAt[inode] = at;
            ++result.fileSyncs;
        } else if (call == "syncfs") {
            lastFileSystemSync = at;
            ++result.fileSystemSyncs;
        } else if (call == "look" && (name.ends_with(".tst") || name.ends_with(".tan"))) {
            ++result.looks;
        } else if (call == "put" && (name.ends_with(".tst") || name.ends_with(".tan"))) {
            const auto created = createdAt.find(inode);
            if (created == createdAt.end())
                continue;   // an older file going back
            ++result.named;
            const auto synced = syncedAt.find(inode);
            const bool durable =
                lastFileSystemSync > created->second || (synced != syncedAt.end() && synced->second > created->second);
            if (!durable)
                result.namedBeforeDurable.push_back(name);
        }
    }
    return result;
}

} // namespace tessaroll::test
