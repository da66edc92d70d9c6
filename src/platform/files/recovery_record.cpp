#include "recovery_record.h"

#include "platform/files/system_calls.h"
#include "platform/files/unfinished_files.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>

namespace tessaroll::recovery_record {

namespace {

// Format 1: one group, its files hashed with FNV-1a (still read); format 2, which is written: any
// number of groups, hashed with XXH64.
constexpr std::string_view HeadingOfOne = "tessaroll group record 1\n";
constexpr std::string_view Heading = "tessaroll group record 2\n";

// 0 or the errno value.
int writeAll(int descriptor, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = systemCalls.write(descriptor, text.data(), text.size());
        if (written > 0)
            text.remove_prefix(std::size_t(written));
        else if (written < 0 && errno == EINTR)
            continue;
        else
            return written == 0 ? ENOSPC : errno;
    }
    return 0;
}

// The whole of `name` in `folder`, or none.
std::optional<std::string> readAll(int folder, const char *name)
{
    const int file = systemCalls.openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (file < 0)
        return std::nullopt;
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = systemCalls.pread(file, buffer, sizeof buffer, off_t(text.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            systemCalls.close(file);
            if (got < 0)
                return std::nullopt;
            return text;
        }
        text.append(buffer, std::size_t(got));
    }
}

// Reads a number and the space or line end after it from `text`; false when there is none.
template <typename Number>
bool take(std::string_view &text, Number &number, char after)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data() + text.size() || *end != after)
        return false;
    text.remove_prefix(std::size_t(end - text.data()) + 1);
    return true;
}

// Reads the lines of files up to the next "group " or "end " line (`count` of them, when given) into
// `group`; false when one is not a whole line.
bool takeLines(std::string_view &text, Group &group, std::optional<std::size_t> count)
{
    while (!text.starts_with("end ") && !text.starts_with("group ")) {
        Entry entry;
        std::size_t length = 0;
        if (!take(text, entry.index, ' ') || text.size() < 2 || (text[0] != 'n' && text[0] != 'r') || text[1] != ' ')
            return false;
        entry.replacing = text[0] == 'r';
        text.remove_prefix(2);
        if (!take(text, entry.size, ' ') || !take(text, entry.hash, ' ') || !take(text, length, ' ')
            || text.size() < length + 1 || text[length] != '\n')
            return false;
        entry.name = std::string(text.substr(0, length));
        text.remove_prefix(length + 1);
        group.push_back(std::move(entry));
    }
    return !count || group.size() == *count;
}

// Reads the closing "end <count>" line, which must end the record.
bool takeEnd(std::string_view &text, std::size_t &count)
{
    if (!text.starts_with("end "))
        return false;
    text.remove_prefix(4);
    return take(text, count, '\n') && text.empty();
}

void appendLine(std::string &text, const Entry &entry)
{
    text += std::to_string(entry.index) + (entry.replacing ? " r " : " n ") + std::to_string(entry.size) + ' '
            + std::to_string(entry.hash) + ' ' + std::to_string(entry.name.size()) + ' ' + entry.name + '\n';
}

std::uint64_t fnv1a(std::span<const std::uint8_t> bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// XXH64 (seed 0), as its author describes it: four lanes over stripes of 32 bytes, then the rest
// eight, four and one byte at a time, then the avalanche.
constexpr std::uint64_t Prime1 = 0x9e3779b185ebca87ull;
constexpr std::uint64_t Prime2 = 0xc2b2ae3d27d4eb4full;
constexpr std::uint64_t Prime3 = 0x165667b19e3779f9ull;
constexpr std::uint64_t Prime4 = 0x85ebca77c2b2ae63ull;
constexpr std::uint64_t Prime5 = 0x27d4eb2f165667c5ull;

std::uint64_t word64(const std::uint8_t *at)
{
    std::uint64_t word = 0;
    std::memcpy(&word, at, 8);
    return word;   // little-endian, as on every machine this runs on
}

std::uint32_t word32(const std::uint8_t *at)
{
    std::uint32_t word = 0;
    std::memcpy(&word, at, 4);
    return word;
}

std::uint64_t mixRound(std::uint64_t lane, std::uint64_t input)
{
    lane += input * Prime2;
    lane = std::rotl(lane, 31);
    return lane * Prime1;
}

std::uint64_t mergeRound(std::uint64_t hash, std::uint64_t lane)
{
    hash ^= mixRound(0, lane);
    return hash * Prime1 + Prime4;
}

std::uint64_t xxh64(std::span<const std::uint8_t> bytes)
{
    static_assert(std::endian::native == std::endian::little);
    const std::uint8_t *at = bytes.data();
    const std::uint8_t *const end = at + bytes.size();
    std::uint64_t hash = 0;
    if (bytes.size() >= 32) {
        std::uint64_t lanes[4] = {Prime1 + Prime2, Prime2, 0, 0 - Prime1};
        for (; end - at >= 32; at += 32) {
            for (int lane = 0; lane < 4; ++lane)
                lanes[lane] = mixRound(lanes[lane], word64(at + 8 * lane));
        }
        hash = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) + std::rotl(lanes[3], 18);
        for (const std::uint64_t lane : lanes)
            hash = mergeRound(hash, lane);
    } else {
        hash = Prime5;
    }
    hash += bytes.size();
    for (; end - at >= 8; at += 8)
        hash = std::rotl(hash ^ mixRound(0, word64(at)), 27) * Prime1 + Prime4;
    if (end - at >= 4) {
        hash = std::rotl(hash ^ (std::uint64_t(word32(at)) * Prime1), 23) * Prime2 + Prime3;
        at += 4;
    }
    for (; at < end; ++at)
        hash = std::rotl(hash ^ (*at * Prime5), 11) * Prime1;
    hash ^= hash >> 33;
    hash *= Prime2;
    hash ^= hash >> 29;
    hash *= Prime3;
    hash ^= hash >> 32;
    return hash;
}

} // namespace

std::uint64_t hashOf(std::span<const std::uint8_t> bytes, Hash hash)
{
    return hash == Hash::Fnv1a ? fnv1a(bytes) : xxh64(bytes);
}

// "group <count>" before the lines of each group, a line a file: "<index> <n|r> <size> <hash> <length
// of the name> <name>", the name as it is, since it may hold any byte but '/' and NUL; then
// "end <count of groups>".
int write(int folder, std::span<const Group> groups)
{
    std::string text(Heading);
    for (const Group &group : groups) {
        text += "group " + std::to_string(group.size()) + '\n';
        for (const Entry &entry : group)
            appendLine(text, entry);
    }
    text += "end " + std::to_string(groups.size()) + '\n';
    const int file = systemCalls.openat(folder, unfinished_files::RecordName, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC,
                                        0600);
    if (file < 0)
        return errno;
    int error = writeAll(file, text);
    if (systemCalls.close(file) != 0 && errno != EINTR && error == 0)
        error = errno;
    return error;
}

std::optional<Record> read(int folder)
{
    const std::optional<std::string> whole = readAll(folder, unfinished_files::RecordName);
    if (!whole)
        return std::nullopt;
    std::string_view text(*whole);
    Record record;
    if (text.starts_with(HeadingOfOne)) {
        // One group, its lines straight after the heading.
        text.remove_prefix(HeadingOfOne.size());
        record.hash = Hash::Fnv1a;
        Group group;
        if (!takeLines(text, group, std::nullopt))
            return std::nullopt;
        std::size_t count = 0;
        if (!takeEnd(text, count) || count != group.size())
            return std::nullopt;
        record.groups.push_back(std::move(group));
        return record;
    }
    if (!text.starts_with(Heading))
        return std::nullopt;
    text.remove_prefix(Heading.size());
    while (text.starts_with("group ")) {
        text.remove_prefix(6);
        std::size_t count = 0;
        Group group;
        if (!take(text, count, '\n') || !takeLines(text, group, count))
            return std::nullopt;
        record.groups.push_back(std::move(group));
    }
    std::size_t groups = 0;
    if (!takeEnd(text, groups) || groups != record.groups.size())
        return std::nullopt;
    return record;
}

int sync(int folder)
{
    const int file = systemCalls.openat(folder, unfinished_files::RecordName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (file < 0)
        return errno;
    const int error = systemCalls.fdatasync(file) == 0 ? 0 : errno;
    systemCalls.close(file);
    return error;
}

std::optional<Content> contentOf(int folder, const char *name, Hash hash)
{
    const std::optional<std::string> bytes = readAll(folder, name);
    if (!bytes)
        return std::nullopt;
    return Content{bytes->size(), hashOf({reinterpret_cast<const std::uint8_t *>(bytes->data()), bytes->size()}, hash)};
}

} // namespace tessaroll::recovery_record
