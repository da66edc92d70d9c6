#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

struct stat;

namespace tessaroll {

// A file as the system knows it, whatever the path it was reached by: its device and inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend auto operator<=>(const FileIdentity &, const FileIdentity &) = default;
};

// The files a run reads; a writer never replaces one of them.
using FileIdentities = std::set<FileIdentity>;

// The identity of the file a status was taken of.
FileIdentity identityOf(const struct stat &status);

// The identity of the file a path names (following links); none when it cannot be looked at.
std::optional<FileIdentity> identityOfPath(const std::string &path);

} // namespace tessaroll
