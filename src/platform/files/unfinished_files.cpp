#include "unfinished_files.h"

#include "platform/files/system_calls.h"

#include <atomic>
#include <cstring>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace tessaroll::unfinished_files {

namespace {

// A slot is claimed, filled, then marked ready, so that a signal handler never reads a half-written one.
constexpr int SlotCount = Capacity;
constexpr std::size_t NameCapacity = 32;

enum SlotState : int { Empty, Filling, Ready };

struct Slot {
    std::atomic<int> state{Empty};
    int folder = -1;
    bool isFolder = false;
    std::atomic<int> entries{0};
    char name[NameCapacity] = {};
};

Slot slots[SlotCount];

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free slots");

int claim(int folder, const char *name, bool isFolder)
{
    if (std::strlen(name) >= NameCapacity)
        return -1;
    for (int i = 0; i < SlotCount; ++i) {
        int expected = Empty;
        if (slots[i].state.compare_exchange_strong(expected, Filling)) {
            slots[i].folder = folder;
            slots[i].isFolder = isFolder;
            slots[i].entries.store(0);
            std::strcpy(slots[i].name, name);
            slots[i].state.store(Ready);
            return i;
        }
    }
    return -1;
}

void removeFolder(const Slot &slot)
{
    const int folder = systemCalls.openat(slot.folder, slot.name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (folder >= 0) {
        systemCalls.unlinkat(folder, RecordName, 0);
        const int entries = slot.entries.load();
        for (int i = 0; i < entries; ++i) {
            systemCalls.unlinkat(folder, entryName(i).text, 0);
            systemCalls.unlinkat(folder, entryName(i, true).text, 0);
        }
        systemCalls.close(folder);
    }
    systemCalls.fsync(slot.folder);
    systemCalls.unlinkat(slot.folder, slot.name, AT_REMOVEDIR);
}

// Groups being put in place, and the signal that waits for them; names being made, and whether the
// program is ending.
std::atomic<int> commits{0};
std::atomic<int> pendingSignal{0};
std::atomic<int> naming{0};
std::atomic<bool> stopping{false};

[[noreturn]] void waitForTheEnd()
{
    for (;;)
        ::pause();
}

[[noreturn]] void stopNow(int signal)
{
    stopping.store(true);
    // A name being made is removed once it is there; the wait is bounded, since the handler may have
    // come in the middle of making one on this very thread.
    for (int wait = 0; wait < 200 && naming.load() > 0; ++wait) {
        const timespec millisecond{0, 1000000};
        ::nanosleep(&millisecond, nullptr);
    }
    removeAll();
    ::_exit(128 + signal);
}

// Leaves a section; the last one out ends the program when a signal came meanwhile.
void leave()
{
    if (commits.fetch_sub(1) == 1) {
        if (const int signal = pendingSignal.load())
            stopNow(signal);
    }
}

} // namespace

int remember(int folder, const char *name)
{
    return claim(folder, name, false);
}

int rememberFolder(int folder, const char *name)
{
    return claim(folder, name, true);
}

void setEntryCount(int slot, int count)
{
    if (slot >= 0 && slot < SlotCount)
        slots[slot].entries.store(count);
}

void forget(int slot)
{
    if (slot >= 0 && slot < SlotCount)
        slots[slot].state.store(Empty);
}

EntryName entryName(int index, bool setAside)
{
    // Digits written by hand: the signal handler calls this too.
    EntryName name{};
    char digits[12];
    int count = 0;
    unsigned value = unsigned(index);
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    int at = 0;
    if (setAside)
        name.text[at++] = 'o';
    while (count > 0)
        name.text[at++] = digits[--count];
    name.text[at] = '\0';
    return name;
}

void removeAll()
{
    for (Slot &slot : slots) {
        if (slot.state.load() != Ready)
            continue;
        if (slot.isFolder)
            removeFolder(slot);
        else
            systemCalls.unlinkat(slot.folder, slot.name, 0);
    }
}

void stopOnSignal(int signal)
{
    int none = 0;
    pendingSignal.compare_exchange_strong(none, signal);
    // Seen after the signal was recorded: a section that starts now sees the signal too.
    if (commits.load() == 0)
        stopNow(pendingSignal.load());
}

CommitSection::CommitSection()
{
    commits.fetch_add(1);
    if (pendingSignal.load() != 0) {
        // The program is ending: no group starts to go in place. The last section out ends it.
        leave();
        waitForTheEnd();
    }
}

CommitSection::~CommitSection()
{
    leave();
}

NamingSection::NamingSection()
{
    naming.fetch_add(1);
    if (stopping.load()) {
        naming.fetch_sub(1);
        waitForTheEnd();
    }
}

NamingSection::~NamingSection()
{
    naming.fetch_sub(1);
}

} // namespace tessaroll::unfinished_files
