/*
 * Reduces stat results to device and inode pairs, so two hard links to one file compare equal.
 */
#include "file_identity.h"

#include "platform/files/system_calls.h"

#include <sys/stat.h>

namespace tessaroll {

FileIdentity identityOf(const struct stat &status)
{
    return {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)};
}

std::optional<FileIdentity> identityOfPath(const std::string &path)
{
    struct stat status {};
    // A dangling symbolic link fails here too, and so has no identity.
    if (systemCalls.stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

} // namespace tessaroll
