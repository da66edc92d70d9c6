#include "unfinished_files.h"

#include <atomic>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tessaroll::unfinished_files {

namespace {

// Enough for every writer of a process at once; a slot is claimed, filled, then marked ready, so that
// a signal handler never reads a half-written one.
constexpr int SlotCount = 64;
constexpr std::size_t NameCapacity = 32;

enum SlotState : int { Empty, Filling, Ready };

struct Slot {
    std::atomic<int> state{Empty};
    int folder = -1;
    char name[NameCapacity] = {};
};

Slot slots[SlotCount];

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free slots");

} // namespace

int remember(int folder, const char *name)
{
    if (std::strlen(name) >= NameCapacity)
        return -1;
    for (int i = 0; i < SlotCount; ++i) {
        int expected = Empty;
        if (slots[i].state.compare_exchange_strong(expected, Filling)) {
            slots[i].folder = folder;
            std::strcpy(slots[i].name, name);
            slots[i].state.store(Ready);
            return i;
        }
    }
    return -1;
}

void forget(int slot)
{
    if (slot >= 0 && slot < SlotCount)
        slots[slot].state.store(Empty);
}

void removeAll()
{
    for (Slot &slot : slots) {
        if (slot.state.load() == Ready)
            ::unlinkat(slot.folder, slot.name, 0);
    }
}

} // namespace tessaroll::unfinished_files
