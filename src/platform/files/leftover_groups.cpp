#include "leftover_groups.h"

#include "platform/files/folder_locks.h"
#include "platform/files/recovery_record.h"
#include "platform/files/system_calls.h"
#include "platform/files/unfinished_files.h"
#include "platform/files/write_error.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaroll {

namespace {

// ".tsr" and eight of [0-9a-z], as temporaries.cpp names them.
bool isHiddenFolderName(std::string_view name)
{
    if (name.size() != 12 || !name.starts_with(".tsr"))
        return false;
    for (const char c : name.substr(4)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// The names in the open folder `folder`, but "." and "..".
std::vector<std::string> namesIn(int folder)
{
    std::vector<std::string> names;
    const int listed = systemCalls.openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (listed < 0)
        return names;
    DIR *listing = ::fdopendir(listed);
    if (!listing) {
        systemCalls.close(listed);
        return names;
    }
    while (const dirent *entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(listing);
    return names;
}

// "a, b, c and 4 more"
std::string someOf(const std::vector<std::string> &names)
{
    constexpr std::size_t Shown = 3;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < Shown; ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    if (names.size() > Shown)
        text += " and " + std::to_string(names.size() - Shown) + " more";
    return text;
}

std::string files(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

bool exists(int folder, const char *name, struct stat *status = nullptr)
{
    struct stat own {};
    return systemCalls.fstatat(folder, name, status ? status : &own, AT_SYMLINK_NOFOLLOW) == 0;
}

// The file under `name` holds the bytes the record gives the entry.
bool holdsEntry(int folder, const char *name, const recovery_record::Entry &entry, recovery_record::Hash hash)
{
    const auto content = recovery_record::contentOf(folder, name, hash);
    return content && *content == recovery_record::Content{entry.size, entry.hash};
}

// What taking back one recorded group did.
struct TakenBack {
    std::vector<std::string> removed;   // names it had given, removed again
    std::size_t putBack = 0;            // files it had replaced, back under their names
    std::vector<std::string> left;      // names that could not be taken back
    int error = 0;                      // why the first of them could not
};

// Takes back one file of a group, as what is there now tells how far it went: the file it replaced
// is in the hidden folder under its set-aside name, or (exchanged) under its own, in place of the
// file's bytes; the file is still in the hidden folder (not yet named, or linked and not yet
// unlinked there), or under its name. An empty file where the group was to make one holds the name
// for it (link_and_rename.h). 0 or the errno value of the step that failed.
int takeBackEntry(int folder, int hidden, const recovery_record::Entry &entry, recovery_record::Hash hash,
                  TakenBack &taken)
{
    const auto own = unfinished_files::entryName(entry.index);
    const auto aside = unfinished_files::entryName(entry.index, true);
    const char *name = entry.name.c_str();
    if (exists(hidden, aside.text)) {
        if (systemCalls.renameat(hidden, aside.text, folder, name) != 0)
            return errno;
        ++taken.putBack;
        return 0;
    }
    if (exists(hidden, own.text)) {
        const auto content = recovery_record::contentOf(hidden, own.text, hash);
        if (!content)
            return errno ? errno : EIO;
        if (*content != recovery_record::Content{entry.size, entry.hash}) {
            // Exchanged: the replaced file waits in the entry's place.
            if (systemCalls.renameat(hidden, own.text, folder, name) != 0)
                return errno;
            ++taken.putBack;
            return 0;
        }
        struct stat status {};
        if (!entry.replacing && exists(folder, name, &status) && S_ISREG(status.st_mode)
            && (status.st_size == 0 || holdsEntry(folder, name, entry, hash))) {
            if (systemCalls.unlinkat(folder, name, 0) != 0)
                return errno;
            taken.removed.push_back(entry.name);
        }
        return 0;
    }
    // Renamed under its name. A file there before was replaced only as a name that was taken, which
    // the branches above put back; one that is not the group's is left alone.
    if (!entry.replacing && holdsEntry(folder, name, entry, hash)) {
        if (systemCalls.unlinkat(folder, name, 0) != 0)
            return errno;
        taken.removed.push_back(entry.name);
    }
    return 0;
}

// Whether every file of the group is under its name: the run ended once it had given every name,
// before it dropped the record. Such a group is kept, and only what it kept aside goes.
bool wholeInPlace(int folder, const recovery_record::Group &group, recovery_record::Hash hash)
{
    return std::all_of(group.begin(), group.end(), [folder, hash](const recovery_record::Entry &entry) {
        return holdsEntry(folder, entry.name.c_str(), entry, hash);
    });
}

TakenBack takeBackGroup(int folder, int hidden, const recovery_record::Group &group, recovery_record::Hash hash)
{
    TakenBack taken;
    for (const recovery_record::Entry &entry : group) {
        if (const int error = takeBackEntry(folder, hidden, entry, hash, taken)) {
            taken.left.push_back(entry.name);
            taken.error = taken.error ? taken.error : error;
        }
    }
    return taken;
}

// Removes what is in a hidden folder, then the folder; the files it held, or the errno value.
struct Removal {
    std::size_t files = 0;
    int error = 0;
};

Removal removeHiddenFolder(int folder, int hidden, const std::string &name)
{
    Removal removal;
    for (const std::string &entry : namesIn(hidden)) {
        if (systemCalls.unlinkat(hidden, entry.c_str(), 0) == 0)
            ++removal.files;
        else if (removal.error == 0)
            removal.error = errno;
    }
    if (removal.error == 0 && systemCalls.unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0)
        removal.error = errno;
    return removal;
}

// A hidden folder that no running process owns, its lock held while it is cleaned up.
struct Leftover {
    std::string name;
    int descriptor = -1;
};

// The hidden folders in `folder` whose lock no process holds, each with it taken; those whose locks
// cannot be taken at all are counted in `unknown`.
std::vector<Leftover> leftoversIn(int folder, std::size_t &unknown, int &unknownError)
{
    std::vector<Leftover> leftovers;
    for (const std::string &name : namesIn(folder)) {
        if (!isHiddenFolderName(name))
            continue;
        const int hidden = systemCalls.openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
        if (hidden < 0)
            continue;
        int error = 0;
        while ((error = systemCalls.flock(hidden, LOCK_EX | LOCK_NB) == 0 ? 0 : errno) == EINTR) {
        }
        if (error == 0) {
            leftovers.push_back({name, hidden});
            continue;
        }
        if (error != EWOULDBLOCK) {
            ++unknown;
            unknownError = error;
        }
        systemCalls.close(hidden);
    }
    return leftovers;
}

std::string reason(int error)
{
    return std::generic_category().message(error);
}

// Takes back, or keeps, each group of a leftover's record, saying what it did in `recovery`; false
// when a group could not be taken back, and the leftover must stay for the next run.
bool recoverGroups(int folder, const Leftover &leftover, const recovery_record::Record &record,
                   FolderRecovery &recovery)
{
    bool whole = true;
    std::size_t keptGroups = 0;
    std::vector<std::string> kept;
    for (const recovery_record::Group &group : record.groups) {
        if (wholeInPlace(folder, group, record.hash)) {
            ++keptGroups;
            for (const recovery_record::Entry &entry : group)
                kept.push_back(entry.name);
            continue;
        }
        const TakenBack taken = takeBackGroup(folder, leftover.descriptor, group, record.hash);
        if (!taken.left.empty()) {
            recovery.failed.push_back("cannot take back " + someOf(taken.left) + " of a group that a run which ended "
                                      "had left half in place (" + reason(taken.error) + "); what takes them back "
                                      "stays in " + leftover.name + " for the next run into the folder");
            whole = false;
        } else if (!taken.removed.empty()) {
            std::string line = "took back " + files(taken.removed.size())
                               + " of a group that a run which ended had left half in place ("
                               + someOf(taken.removed) + ")";
            if (taken.putBack > 0)
                line += ", and put back the " + files(taken.putBack) + " they had replaced";
            recovery.done.push_back(line);
        } else if (taken.putBack > 0) {
            recovery.done.push_back("took back a group that a run which ended had left half in place, putting "
                                    "back the " + files(taken.putBack) + " it had replaced");
        }
    }
    if (keptGroups == 1) {
        recovery.done.push_back("kept a group that a run which ended had put in place whole before it could say so ("
                                + someOf(kept) + ")");
    } else if (keptGroups > 1) {
        recovery.done.push_back("kept " + std::to_string(keptGroups) + " groups that a run which ended had put in "
                                "place whole before it could say so (" + someOf(kept) + ")");
    }
    return whole;
}

} // namespace

FolderRecovery recoverFolder(const OutputFolder &folder, LockWaits *waits)
{
    FolderRecovery recovery;
    const int descriptor = folder.descriptor();
    if (descriptor < 0)
        return recovery;
    std::size_t unknown = 0;
    int unknownError = 0;
    std::vector<Leftover> leftovers = leftoversIn(descriptor, unknown, unknownError);
    if (unknown > 0) {
        recovery.done.push_back("left " + std::to_string(unknown) + (unknown == 1 ? " hidden folder" : " hidden folders")
                                + " of temporaries alone: whether a running process owns them cannot be told ("
                                + reason(unknownError) + ")");
    }
    if (leftovers.empty())
        return recovery;

    std::vector<std::string> removedFolders;
    std::size_t removedFiles = 0;
    try {
        // Under the folder's lock, as a group goes in place: no run puts files in place meanwhile.
        const FolderLocks lock({&folder}, waits);
        for (const Leftover &leftover : leftovers) {
            const auto record = recovery_record::read(leftover.descriptor);
            if (record && !recoverGroups(descriptor, leftover, *record, recovery))
                continue;
            const Removal removal = removeHiddenFolder(descriptor, leftover.descriptor, leftover.name);
            if (removal.error != 0) {
                recovery.failed.push_back("cannot remove " + leftover.name + ", left by a run that ended ("
                                          + reason(removal.error) + ")");
                continue;
            }
            removedFolders.push_back(leftover.name);
            removedFiles += removal.files;
        }
        if (systemCalls.fsync(descriptor) != 0 && errno != EBADF)
            recovery.failed.push_back("cannot sync the folder (" + reason(errno) + ")");
    } catch (const WriteError &error) {
        recovery.failed.push_back("cannot take back what runs that ended left in the folder (" + error.reason() + ")");
    }
    for (const Leftover &leftover : leftovers)
        systemCalls.close(leftover.descriptor);
    if (!removedFolders.empty()) {
        recovery.done.push_back("removed " + std::to_string(removedFolders.size())
                                + (removedFolders.size() == 1 ? " hidden folder" : " hidden folders")
                                + " of temporaries that runs which ended had left (" + someOf(removedFolders) + ": "
                                + files(removedFiles) + ")");
    }
    return recovery;
}

} // namespace tessaroll
