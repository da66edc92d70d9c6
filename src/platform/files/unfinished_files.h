#pragma once

namespace tessaroll {

// The hidden temporary names that writers have open at this moment, so that a program stopped by a
// signal can remove them. Only names need this: an unnamed (O_TMPFILE) file vanishes by itself.
namespace unfinished_files {

// How many names and folders may be recorded at once: enough for every writer of a process, each of
// the converter's workers holding up to 8 hidden folders until its batch is in place.
inline constexpr int Capacity = 1024;

// Records `name` in the open folder `folder` before the file is created; returns a slot for
// forget(), or -1 when every slot is taken (the name is then not removed on a signal).
int remember(int folder, const char *name);
// The same for a hidden folder of temporaries, whose entries are named by entryName(); the slot
// says how many there may be, so that they are removed with it.
int rememberFolder(int folder, const char *name);
void setEntryCount(int slot, int count);
void forget(int slot);

// The name of entry `index` of a folder of temporaries: "12", or "o12" for the file it set aside.
struct EntryName {
    char text[16];
};
EntryName entryName(int index, bool setAside = false);

// The name of a folder's recovery record (recovery_record.h), which no entry has.
inline constexpr const char *RecordName = "record";

// Removes every recorded name, and every recorded folder with its entries and record, once the folder
// that holds it is synced: a group in place keeps its record until its names are durable.
// Async-signal-safe.
void removeAll();

// What a signal handler calls to end the program with 128 + `signal` once the temporaries are
// removed. While a group of files is being put in place (a CommitSection), the end waits until that
// is decided, so that a group is never left half in place; the handler then returns. Async-signal-safe.
void stopOnSignal(int signal);

// Marks the making of a recorded name, which a stopping signal waits for, so that it removes the name
// once it exists. Once the program is ending no name is made: the thread waits for the end.
class NamingSection {
public:
    NamingSection();
    ~NamingSection();
    NamingSection(const NamingSection &) = delete;
    NamingSection &operator=(const NamingSection &) = delete;
};

// Marks the putting in place of a group of files, which a stopping signal lets finish.
class CommitSection {
public:
    CommitSection();
    ~CommitSection();
    CommitSection(const CommitSection &) = delete;
    CommitSection &operator=(const CommitSection &) = delete;
};

} // namespace unfinished_files

} // namespace tessaroll
