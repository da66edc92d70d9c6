#include "file_group.h"

#include "platform/files/folder_locks.h"
#include "platform/files/group_entry.h"
#include "platform/files/group_sync.h"
#include "platform/files/put_in_place.h"
#include "platform/files/temporaries.h"
#include "platform/files/unfinished_files.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace tessaroll {

namespace {

// Refuses a target that cannot be written, before anything is made for it.
void refuseUnwritable(const AtomicFile &target, Replace replace)
{
    if (!target.refusal().empty())
        throw WriteError(target.path(), WriteStep::Create, target.refusal(), target.refusalCode());
    if (target.state() == TargetState::RegularFile && replace == Replace::Never)
        throw WriteError::fromSystem(target.path(), WriteStep::Create, EEXIST);
}

GroupEntry entryFor(const AtomicFile &target, Replace replace)
{
    GroupEntry entry;
    entry.folder = &target.folder();
    entry.name = target.name();
    entry.path = target.path();
    entry.replacing = target.state() == TargetState::RegularFile;
    entry.replace = replace;
    return entry;
}

// The entries that are not durable yet, added to `unsynced`.
void collectUnsynced(std::vector<GroupEntry> &entries, std::vector<GroupEntry *> &unsynced)
{
    for (GroupEntry &entry : entries) {
        if (!entry.synced)
            unsynced.push_back(&entry);
    }
}

} // namespace

FileGroup::FileGroup(std::size_t expected)
    : m_temporaries(std::make_shared<Temporaries>(expected)), m_syncAsWritten(expected <= 1)
{
    m_temporaries->join();
    m_entries.reserve(expected);
}

// A group of one file keeps its unnamed temporary of its own, synced as it is written; it shares only
// the batch's locks.
FileGroup::FileGroup(std::size_t expected, GroupBatch &batch)
    : m_temporaries(expected <= 1 ? std::make_shared<Temporaries>(expected) : batch.m_temporaries),
      m_batch(&batch),
      m_syncAsWritten(expected <= 1)
{
    m_temporaries->join();
    if (expected > 1)
        batch.m_groups.push_back(this);
    m_entries.reserve(expected);
}

FileGroup::~FileGroup()
{
    removeTemporaries();
    if (m_batch)
        std::erase(m_batch->m_groups, this);
}

bool FileGroup::sharesTemporaries() const
{
    return m_batch && m_temporaries == m_batch->m_temporaries;
}

void FileGroup::removeTemporaries()
{
    if (m_removed)
        return;
    m_removed = true;
    m_temporaries->remove(m_entries, m_committed);
}

void FileGroup::add(const AtomicFile &target, std::span<const std::uint8_t> bytes, Replace replace,
                    std::size_t order)
{
    refuseUnwritable(target, replace);
    GroupEntry entry = entryFor(target, replace);
    // A link replaced as a name gives way to a new file; a replaced file's permissions are kept whole,
    // past the umask that the mode given at creation goes through.
    const bool keepMode = entry.replacing && !target.isLink();
    const mode_t mode = keepMode ? target.mode() : 0666;
    const int file = m_temporaries->open(entry, mode);
    writeTemporary(entry, file, bytes, keepMode ? std::optional(mode) : std::nullopt, m_syncAsWritten);
    const std::lock_guard lock(m_mutex);
    entry.order = order == InOrderAdded ? m_entries.size() : order;
    m_entries.push_back(std::move(entry));
}

std::size_t FileGroup::size() const
{
    const std::lock_guard lock(m_mutex);
    return m_entries.size();
}

std::size_t FileGroup::hiddenFolderCount() const
{
    return sharesTemporaries() ? 0 : m_temporaries->folderCount();
}

std::size_t FileGroup::descriptorCount() const
{
    const std::lock_guard lock(m_mutex);
    std::size_t count = hiddenFolderCount();
    for (const GroupEntry &entry : m_entries)
        count += entry.descriptor >= 0 ? 1 : 0;
    return count;
}

void FileGroup::makeDurable(std::span<FileGroup *const> given)
{
    // Each group once, with every other group of the batches that share temporaries with it.
    std::vector<FileGroup *> groups;
    const auto addOnce = [&groups](FileGroup *group) {
        if (std::find(groups.begin(), groups.end(), group) == groups.end())
            groups.push_back(group);
    };
    for (FileGroup *group : given) {
        addOnce(group);
        if (group->sharesTemporaries()) {
            for (FileGroup *other : group->m_batch->m_groups)
                addOnce(other);
        }
    }
    std::vector<std::unique_lock<std::mutex>> locks;
    std::vector<GroupEntry *> unsynced;
    // The temporaries whose records are written, with their groups, and whether a sync of their file
    // system may make the records durable (some of their files were not synced as written).
    struct Recorded {
        Temporaries *temporaries;
        std::vector<FileGroup *> groups;
        bool syncedWithFiles = false;
    };
    std::vector<Recorded> recorded;
    for (FileGroup *group : groups) {
        locks.emplace_back(group->m_mutex);
        if (group->m_durable)
            continue;
        group->m_durable = true;
        auto found = std::find_if(recorded.begin(), recorded.end(), [&](const Recorded &known) {
            return known.temporaries == group->m_temporaries.get();
        });
        if (found == recorded.end())
            found = recorded.insert(recorded.end(), {group->m_temporaries.get(), {}});
        found->groups.push_back(group);
        const std::size_t before = unsynced.size();
        collectUnsynced(group->m_entries, unsynced);
        found->syncedWithFiles = found->syncedWithFiles || unsynced.size() > before;
    }
    // The records are written before the sync, which makes them durable with the files.
    std::erase_if(recorded, [](const Recorded &record) {
        std::vector<std::span<const GroupEntry>> entries;
        for (const FileGroup *group : record.groups)
            entries.emplace_back(group->m_entries);
        try {
            record.temporaries->writeRecords(entries);
            return false;
        } catch (const WriteError &error) {
            for (FileGroup *group : record.groups)
                group->m_syncFailure.note(WriteError(error), 0);
            return true;
        }
    });
    syncFileSystems(unsynced);
    // What one sync of the file system did not make durable (it could not, or it failed: the files
    // are then synced one by one, so that the one that cannot be is named), and the records with them.
    for (const Recorded &record : recorded) {
        bool allSynced = record.syncedWithFiles;
        for (FileGroup *group : record.groups) {
            std::vector<GroupEntry *> left;
            collectUnsynced(group->m_entries, left);
            allSynced = allSynced && left.empty();
            syncEach(left, group->m_syncFailure);
        }
        if (allSynced)
            continue;
        try {
            record.temporaries->syncRecords(record.groups.front()->m_entries);
        } catch (const WriteError &error) {
            for (FileGroup *group : record.groups)
                group->m_syncFailure.note(WriteError(error), 0);
        }
    }
}

void FileGroup::commit(AtomicFile::FolderSync sync)
{
    if (!m_durable) {
        FileGroup *const self = this;
        makeDurable({&self, 1});
    }
    if (m_syncFailure.error)
        throw *m_syncFailure.error;
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const GroupEntry &a, const GroupEntry &b) { return a.order < b.order; });
    putAllInPlace();
    if (sync == AtomicFile::FolderSync::Now) {
        syncFolders();
        // What is left in the hidden folders now are the records and the replaced files.
        removeTemporaries();
    }
}

// Every file under its name, or, when one cannot be, none: the group is taken back.
void FileGroup::putAllInPlace()
{
    std::vector<const OutputFolder *> folders;
    for (const GroupEntry &entry : m_entries)
        folders.push_back(entry.folder);
    // The locks first: a signal while another run holds one still ends this run at once.
    std::unique_ptr<FolderLocks> locks;
    if (m_batch)
        m_batch->lock(folders, m_lockWaits);
    else
        locks = std::make_unique<FolderLocks>(folders, m_lockWaits);
    const unfinished_files::CommitSection section;
    std::size_t done = 0;
    try {
        for (; done < m_entries.size(); ++done)
            putInPlace(m_entries[done], *m_temporaries);
    } catch (WriteError &error) {
        std::vector<LeftInPlace> left = takeBack(std::span(m_entries).first(done));
        // A replaced file set aside that could not be put back leaves its name empty.
        const GroupEntry &failed = m_entries[done];
        if (failed.hidden && failed.hidden->keep)
            left.push_back({failed.path, error.code()});
        if (!left.empty()) {
            // The record stays, with every file it names, for the next run to take the group back.
            m_temporaries->keepAll();
            std::vector<std::string> paths;
            for (const LeftInPlace &file : left)
                paths.push_back(file.path);
            error.setLeft(std::move(paths), std::generic_category().message(left.front().error));
            error.setKeptIn(m_temporaries->keptIn());
        }
        throw;
    }
    m_committed = true;
}

void FileGroup::syncFolders() const
{
    std::vector<const OutputFolder *> synced;
    for (const GroupEntry &entry : m_entries) {
        if (std::find(synced.begin(), synced.end(), entry.folder) == synced.end()) {
            entry.folder->sync();
            synced.push_back(entry.folder);
        }
    }
}

GroupBatch::GroupBatch() : m_temporaries(std::make_shared<Temporaries>(2))
{
}

GroupBatch::~GroupBatch() = default;

void GroupBatch::release()
{
    m_locks.reset();
    m_locked.clear();
}

std::size_t GroupBatch::hiddenFolderCount() const
{
    return m_temporaries->folderCount();
}

// The locks held already do when they are those of the same folders; others are taken only once
// those are let go, so that the locks are always taken in the one order.
void GroupBatch::lock(std::vector<const OutputFolder *> folders, LockWaits *waits)
{
    std::vector<FileIdentity> wanted;
    for (const OutputFolder *folder : folders)
        wanted.push_back(folder->identity());
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    if (m_locks && wanted == m_locked)
        return;
    release();
    m_locks = std::make_unique<FolderLocks>(std::move(folders), waits);
    m_locked = std::move(wanted);
}

} // namespace tessaroll
