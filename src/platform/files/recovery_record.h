#pragma once

// The record that a group, or the groups of a batch, keep in their hidden folder while their files go
// in place, so that a run that ended in the middle (killed, or the power gone) can be taken back whole
// by the next, each group on its own. Internal to platform/files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessaroll::recovery_record {

// One file of the group: its entry in the hidden folder, its name in the target folder, whether a
// file was there to replace when the group looked, and what its bytes are (their count and hash), by
// which the file is known again on any file system, whatever its inode numbers do.
struct Entry {
    int index = 0;
    bool replacing = false;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    std::string name;
};

// The files of one group, which are all under their names or none.
using Group = std::vector<Entry>;

// How a record hashes the bytes of its files: records of format 1 (one group each) with FNV-1a, a byte
// at a time; those of format 2, which are written, with XXH64, eight bytes at a time.
enum class Hash { Fnv1a, Xxh64 };

// The hash of `bytes` that records are written with now (XXH64, seed 0).
std::uint64_t hashOf(std::span<const std::uint8_t> bytes, Hash hash = Hash::Xxh64);

// Writes the record of `groups` (the groups of a batch whose files share the hidden folder) into the
// open hidden folder `folder`, not synced yet; 0 or the errno value.
int write(int folder, std::span<const Group> groups);

// What a hidden folder's record says: its groups, and how it hashes their bytes.
struct Record {
    Hash hash = Hash::Xxh64;
    std::vector<Group> groups;
};

// The record in the open hidden folder `folder`; none when it has none, or only part of one (a record
// is made durable before the first name is given, so a part means that no name was).
std::optional<Record> read(int folder);

// Makes the record in `folder` durable; 0 or the errno value.
int sync(int folder);

// The count and hash (as `hash`) of the bytes of `name` in the open folder `folder`; none when it
// cannot be read.
struct Content {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    friend bool operator==(const Content &, const Content &) = default;
};
std::optional<Content> contentOf(int folder, const char *name, Hash hash);

} // namespace tessaroll::recovery_record
