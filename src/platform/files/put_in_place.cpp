#include "put_in_place.h"

#include "platform/files/link_and_rename.h"
#include "platform/files/system_calls.h"
#include "platform/files/write_error.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace tessaroll {

namespace {

// Whether the entry's name holds a file or link to replace now, under the lock; false when it holds
// nothing. Throws WriteError for anything else.
bool nameHoldsAFile(const GroupEntry &entry)
{
    struct stat status {};
    if (systemCalls.fstatat(entry.folder->descriptor(), entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return false;
        throw WriteError::fromSystem(entry.path, WriteStep::PutInPlace, errno);
    }
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
        if (S_ISDIR(status.st_mode))
            throw WriteError::fromSystem(entry.path, WriteStep::Create, EISDIR);
        throw WriteError(entry.path, WriteStep::Create, "not a regular file", 0);
    }
    return true;
}

// Where the file system cannot exchange two names: the replaced file is renamed into the hidden
// folder first, then the new one under its name.
void setAside(GroupEntry &entry)
{
    const int folder = entry.folder->descriptor();
    const int hidden = entry.hidden->descriptor;
    const auto aside = setAsideName(entry);
    if (systemCalls.renameat(folder, entry.name.c_str(), hidden, aside.text) != 0)
        throw WriteError::fromSystem(entry.path, WriteStep::PutInPlace, errno);
    if (systemCalls.renameat(hidden, temporaryName(entry).text, folder, entry.name.c_str()) != 0) {
        WriteError error = WriteError::fromSystem(entry.path, WriteStep::PutInPlace, errno);
        if (systemCalls.renameat(hidden, aside.text, folder, entry.name.c_str()) != 0)
            entry.hidden->keep = true;
        throw error;
    }
    entry.done = GroupEntry::Done::SetAside;
}

// Replaces what is at the entry's name now; false when the name is free (the file went away meanwhile).
bool replaceExisting(GroupEntry &entry, Temporaries &temporaries)
{
    if (!nameHoldsAFile(entry))
        return false;
    if (entry.descriptor >= 0)
        temporaries.name(entry);
    const int error = exchange(entry.hidden->descriptor, temporaryName(entry).text, entry.folder->descriptor(),
                               entry.name.c_str());
    if (error == 0) {
        entry.done = GroupEntry::Done::Exchanged;
        return true;
    }
    if (unsupported(error)) {
        setAside(entry);
        return true;
    }
    if (error == ENOENT)
        return false;
    throw WriteError::fromSystem(entry.path, WriteStep::PutInPlace, error);
}

// Links or renames the entry's file under its name, which nothing may hold; 0 or the errno value.
int placeUnderFreeName(const GroupEntry &entry)
{
    const int folder = entry.folder->descriptor();
    const char *name = entry.name.c_str();
    if (entry.descriptor >= 0)
        return linkUnnamed(entry.descriptor, folder, name);
    return renameNoReplace(entry.hidden->descriptor, temporaryName(entry).text, folder, name);
}

// Removes the file this group linked in, if it is still the one under the name; 0 or the errno value.
int unlinkOwnFile(const GroupEntry &entry)
{
    const int folder = entry.folder->descriptor();
    const char *name = entry.name.c_str();
    struct stat made {};
    FileIdentity identity = entry.identity;
    if (entry.descriptor >= 0 && systemCalls.fstat(entry.descriptor, &made) == 0)
        identity = identityOf(made);
    struct stat status {};
    if (systemCalls.fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && identityOf(status) == identity
        && systemCalls.unlinkat(folder, name, 0) != 0)
        return errno;
    return 0;
}

// Puts the replaced file back under its name; 0 or the errno value.
int putBack(GroupEntry &entry)
{
    const int folder = entry.folder->descriptor();
    const char *name = entry.name.c_str();
    const bool back = entry.done == GroupEntry::Done::Exchanged
                          ? exchange(entry.hidden->descriptor, temporaryName(entry).text, folder, name) == 0
                          : systemCalls.renameat(entry.hidden->descriptor, setAsideName(entry).text, folder, name) == 0;
    return back ? 0 : errno;
}

} // namespace

void putInPlace(GroupEntry &entry, Temporaries &temporaries)
{
    if (entry.replacing && replaceExisting(entry, temporaries))
        return;
    int error = placeUnderFreeName(entry);
    // A name taken since the look is replaced only when replacing is allowed, and at most once.
    if (error == EEXIST && entry.replace == Replace::Existing && !entry.replacing) {
        if (replaceExisting(entry, temporaries))
            return;
        error = placeUnderFreeName(entry);
    }
    if (error != 0)
        throw WriteError::fromSystem(entry.path, error == EEXIST ? WriteStep::Create : WriteStep::PutInPlace, error);
    // An unnamed file's descriptor stays open until the group is in place: it tells the file apart
    // from one that took the name since, should the group be taken back.
    entry.done = GroupEntry::Done::Linked;
}

std::vector<LeftInPlace> takeBack(std::span<GroupEntry> entries)
{
    std::vector<LeftInPlace> left;
    for (std::size_t i = entries.size(); i-- > 0;) {
        GroupEntry &entry = entries[i];
        int error = 0;
        if (entry.done == GroupEntry::Done::Linked)
            error = unlinkOwnFile(entry);
        else if (entry.done != GroupEntry::Done::Nothing)
            error = putBack(entry);
        if (error != 0)
            left.insert(left.begin(), {entry.path, error});
        entry.done = GroupEntry::Done::Nothing;
    }
    return left;
}

} // namespace tessaroll
