#include "recovery_record.h"

#include "platform/files/system_calls.h"
#include "platform/files/unfinished_files.h"

#include <cerrno>
#include <charconv>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>

namespace tessaroll::recovery_record {

namespace {

constexpr std::string_view Heading = "tessaroll group record 1\n";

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

} // namespace

std::uint64_t hashOf(std::span<const std::uint8_t> bytes, std::uint64_t hash)
{
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// A line a file: "<index> <n|r> <size> <hash> <length of the name> <name>", the name as it is, since
// it may hold any byte but '/' and NUL; then "end <count>".
int write(int folder, std::span<const Entry> entries)
{
    std::string text(Heading);
    for (const Entry &entry : entries) {
        text += std::to_string(entry.index) + (entry.replacing ? " r " : " n ") + std::to_string(entry.size) + ' '
                + std::to_string(entry.hash) + ' ' + std::to_string(entry.name.size()) + ' ' + entry.name + '\n';
    }
    text += "end " + std::to_string(entries.size()) + '\n';
    const int file = systemCalls.openat(folder, unfinished_files::RecordName, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC,
                                        0600);
    if (file < 0)
        return errno;
    int error = writeAll(file, text);
    if (systemCalls.close(file) != 0 && errno != EINTR && error == 0)
        error = errno;
    return error;
}

std::optional<std::vector<Entry>> read(int folder)
{
    const std::optional<std::string> whole = readAll(folder, unfinished_files::RecordName);
    if (!whole || !std::string_view(*whole).starts_with(Heading))
        return std::nullopt;
    std::string_view text(*whole);
    text.remove_prefix(Heading.size());
    std::vector<Entry> entries;
    while (!text.starts_with("end ")) {
        Entry entry;
        std::size_t length = 0;
        if (!take(text, entry.index, ' ') || text.size() < 2 || (text[0] != 'n' && text[0] != 'r') || text[1] != ' ')
            return std::nullopt;
        entry.replacing = text[0] == 'r';
        text.remove_prefix(2);
        if (!take(text, entry.size, ' ') || !take(text, entry.hash, ' ') || !take(text, length, ' ')
            || text.size() < length + 1 || text[length] != '\n')
            return std::nullopt;
        entry.name = std::string(text.substr(0, length));
        text.remove_prefix(length + 1);
        entries.push_back(std::move(entry));
    }
    text.remove_prefix(4);
    std::size_t count = 0;
    if (!take(text, count, '\n') || count != entries.size() || !text.empty())
        return std::nullopt;
    return entries;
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

std::optional<Content> contentOf(int folder, const char *name)
{
    const std::optional<std::string> bytes = readAll(folder, name);
    if (!bytes)
        return std::nullopt;
    return Content{bytes->size(), hashOf({reinterpret_cast<const std::uint8_t *>(bytes->data()), bytes->size()})};
}

} // namespace tessaroll::recovery_record
