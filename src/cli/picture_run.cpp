#include "picture_run.h"

#include "cli/failure_texts.h"
#include "cli/output_target.h"
#include "platform/platform_error.h"
#include "platform/files/atomic_file.h"
#include "platform/files/file_group.h"
#include "platform/files/leftover_groups.h"
#include "platform/files/unfinished_files.h"
#include "tileset/group_writing.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <cstdio>

#include <malloc.h>
#include <sys/resource.h>
#include <sched.h>
#include <unistd.h>

namespace tessaroll::cli {

namespace {

namespace fs = std::filesystem;

// Files of several pictures are made durable together, with one sync, once a worker has written this
// many, or its pictures hold this many hidden folders (each holds a slot of the signal handler's list
// until it is in place; the pictures of a batch share one in each folder), or once its first picture
// has waited this long.
constexpr std::size_t FilesPerSync = 256;
constexpr std::size_t HiddenFoldersPerSync = 8;
constexpr std::chrono::milliseconds LongestWaitForSync{500};

// A picture of at least this many files has them written by every worker that is free.
constexpr std::size_t FilesShared = 64;

// The descriptors a run may hold beyond the standard streams, the output folders kept open and a
// margin for the libraries: each worker needs a few to read and write (about 8), and its batch one
// for each temporary it keeps unnamed, hidden folder and output folder it holds.
long spareDescriptors(std::size_t foldersKeptOpen)
{
    rlimit limit {};
    long soft = 1024;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0)
        soft = limit.rlim_cur == RLIM_INFINITY ? 1L << 20 : long(std::min<rlim_t>(limit.rlim_cur, rlim_t{1} << 20));
    return std::max(0L, soft - 3 - long(foldersKeptOpen) - 16);
}
constexpr long DescriptorsPerWorker = 8;

// Past this many, more workers only wait on the disk, and their hidden folders would fill the signal
// handler's list.
constexpr unsigned MostWorkers = 64;
static_assert(MostWorkers * HiddenFoldersPerSync <= unfinished_files::Capacity / 2);

// The processors this process may run on.
unsigned processorCount()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return unsigned(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Under a limit of the address space (ulimit -v) each worker needs room for its stack, its buffers
// and the pictures it holds, and each of glibc's malloc arenas reserves 64 MiB of it: the run keeps
// to one arena and starts no more workers than fit in half of what is left. Without a limit, as many
// as it wants.
constexpr std::size_t AddressSpacePerWorker = std::size_t(48) << 20;

unsigned workersTheAddressSpaceAllows(unsigned wanted)
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return wanted;
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_ARENA_MAX, 1); });
    std::size_t used = 0;
    if (std::FILE *status = std::fopen("/proc/self/statm", "r")) {
        unsigned long pages = 0;
        if (std::fscanf(status, "%lu", &pages) == 1)
            used = std::size_t(pages) * std::size_t(::sysconf(_SC_PAGESIZE));
        std::fclose(status);
    }
    const std::size_t left = limit.rlim_cur > used ? std::size_t(limit.rlim_cur) - used : 0;
    return unsigned(std::clamp<std::size_t>(left / 2 / AddressSpacePerWorker, 1, wanted));
}

// A batch allocates and frees pictures of about one size over and over. glibc would give the freed
// memory back to the system after each and take it again (a brk or mmap call and fresh page faults
// per picture). With these thresholds up to 64 MiB of freed memory stays in the heap for the next
// pictures, and only pictures of over 32 MiB get mappings of their own.
void keepFreedMemoryForTheNextPicture()
{
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    });
}

// The output folders of a run, opened as they are needed. A few stay open for the inputs that follow
// (most batches write into one folder, or into a few in turn); beyond them, a folder that no input is
// using is closed, synced first when files went into it, so that a run over thousands of folders holds
// a bounded number of descriptors.
class OutputFolders {
public:
    static constexpr std::size_t MostKeptOpen = 32;

    // What a folder opened for the first time is recovered with, and where its lines go.
    using Tell = std::function<void(const std::string &line, int status)>;
    OutputFolders(LockWaits &waits, Tell tell) : m_waits(waits), m_tell(std::move(tell)) {}

    // The folder at `path`, held open while the handle lives. The first time, what runs that ended
    // left in it is taken back, before any worker writes into it.
    std::shared_ptr<OutputFolder> open(const std::string &path)
    {
        std::lock_guard lock(m_mutex);
        if (const auto found = m_index.find(path); found != m_index.end()) {
            m_recent.splice(m_recent.begin(), m_recent, found->second);
            return found->second->folder;
        }
        // Held here as well: when more folders are in use than are kept open, closing the unused
        // ones may let this new one go from the list at once.
        auto folder = std::make_shared<OutputFolder>(path);
        if (m_recovered.insert(path).second)
            recover(*folder);
        m_recent.push_front({path, folder, false});
        m_index[path] = m_recent.begin();
        closeUnused();
        return folder;
    }

    // Syncs the folder at `path` now, once files were put in place in it; false when that failed (and
    // is reported with the others).
    bool syncNow(const std::string &path)
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_index.find(path);
        if (found == m_index.end())
            return true;
        found->second->written = true;
        const std::size_t failures = m_failures.size();
        sync(*found->second);
        return m_failures.size() == failures;
    }

    // Files were put in place in the folder at `path`: it is synced before it is closed.
    void written(const std::string &path)
    {
        std::lock_guard lock(m_mutex);
        if (const auto found = m_index.find(path); found != m_index.end())
            found->second->written = true;
    }

    // Syncs every folder that files went into and is still open, one fsync each however many files
    // went in; reports on `err` what failed, here or when a folder was closed. Returns the status.
    int syncAll(std::ostream &err)
    {
        std::lock_guard lock(m_mutex);
        std::vector<Held *> left;
        for (Held &held : m_recent)
            left.push_back(&held);
        std::sort(left.begin(), left.end(), [](const Held *a, const Held *b) { return a->path < b->path; });
        for (Held *held : left)
            sync(*held);
        for (const std::string &failure : m_failures)
            err << failure << '\n';
        return m_failures.empty() ? ExitSuccess : ExitUnwritable;
    }

private:
    struct Held {
        std::string path;
        std::shared_ptr<OutputFolder> folder;
        bool written;
    };

    void sync(Held &held)
    {
        if (!held.written || held.folder->descriptor() < 0)
            return;
        held.written = false;
        try {
            held.folder->sync();
        } catch (const PlatformError &error) {
            m_failures.push_back(LockWaits::shown(*held.folder) + ": cannot sync the folder (" + error.reason() + ")");
        } catch (...) {
            m_failures.push_back(LockWaits::shown(*held.folder) + ": " + failureText(std::current_exception()));
        }
    }

    void recover(const OutputFolder &folder)
    {
        const FolderRecovery recovery = recoverFolder(folder, &m_waits);
        for (const std::string &line : recovery.done)
            m_tell(LockWaits::shown(folder) + ": " + line, ExitSuccess);
        for (const std::string &line : recovery.failed)
            m_tell(LockWaits::shown(folder) + ": " + line, ExitUnwritable);
    }

    // Closes the least recently used folders that no input holds, beyond the few kept open.
    void closeUnused()
    {
        for (auto at = m_recent.end(); m_recent.size() > MostKeptOpen && at != m_recent.begin();) {
            --at;
            if (at->folder.use_count() > 1)
                continue;
            sync(*at);
            m_index.erase(at->path);
            at = m_recent.erase(at);
        }
    }

    LockWaits &m_waits;
    Tell m_tell;
    std::mutex m_mutex;
    std::list<Held> m_recent;   // the most recently used first
    std::map<std::string, std::list<Held>::iterator> m_index;
    std::set<std::string> m_recovered;   // the paths of the folders recovered already
    std::vector<std::string> m_failures;
};

} // namespace

Failure InputPlan::failure(const std::exception_ptr &error, int status) const
{
    return pictureFailure(error, Intake{}, status);
}

// The run's workers and what they share.
class PictureRun::Workers {
public:
    Workers(const InputNames &inputs, const RunSettings &settings, PlanMaker makePlan, std::ostream &out,
            std::ostream &err)
        : m_inputNames(inputs), m_settings(settings), m_makePlan(std::move(makePlan)), m_out(out), m_err(err),
          m_lockWaits(settings.wait, [this](const std::string &line) { tell(line, ExitSuccess); }),
          m_folders(m_lockWaits, [this](const std::string &line, int status) { tell(line, status); }),
          m_claimed(inputs.size(), false),
          m_written(inputs.size(), false)
    {
        // Only --force could replace an input; without it every existing file is refused anyway.
        if (settings.force) {
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                if (const auto identity = identityOfPath(inputs[i]))
                    m_inputs.insert(*identity);
            }
        }
    }

    const std::vector<bool> &written() const { return m_written; }

    int run()
    {
        keepFreedMemoryForTheNextPicture();
        const unsigned workers =
            m_settings.workers ? m_settings.workers : workersTheAddressSpaceAllows(workerCount());
        m_descriptorsPerBatch =
            std::max<long>(2, (spareDescriptors(OutputFolders::MostKeptOpen) - long(workers) * DescriptorsPerWorker)
                                  / long(workers));
        {
            // A process short of memory or threads runs with the workers it could start.
            std::vector<std::jthread> helpers;
            m_working = 1;
            try {
                for (unsigned i = 1; i < workers; ++i) {
                    ++m_working;
                    try {
                        helpers.emplace_back([this] { work(); });
                    } catch (...) {
                        --m_working;
                        throw;
                    }
                }
            } catch (const std::system_error &) {
            } catch (const std::bad_alloc &) {
            }
            work();
        }
        return std::max(m_status, m_folders.syncAll(m_err));
    }

private:
    // One worker for each processor, since writing no longer waits on a sync per file: a worker
    // converts, encodes and copies its files into the system's cache, and the syncs are shared.
    // Workers without an input of their own help with the files of a large one. Fewer where the
    // descriptors the run may open would not do for so many.
    unsigned workerCount() const
    {
        const long spare = spareDescriptors(OutputFolders::MostKeptOpen);
        return unsigned(std::clamp<long>(spare / DescriptorsPerWorker, 1, std::min(processorCount(), MostWorkers)));
    }

    struct Written;
    struct Batch;

    // A worker converts inputs until none is left. Short of memory, a worker that cannot have its
    // buffer leaves the inputs to the others (the last one stays, failing each input it cannot take
    // in), and an input that does not fit fails alone.
    void work()
    {
        std::optional<OutputBuffer> buffer = newBuffer();
        if (!buffer && m_working.fetch_sub(1) > 1)
            return;
        if (!buffer)
            m_working.fetch_add(1);
        Batch batch;
        for (;;) {
            if (!buffer)
                buffer = newBuffer();
            if (buffer && m_sharedWrites.help(*buffer))
                continue;
            const std::size_t index = m_nextInput++;
            if (index >= m_inputNames.size()) {
                // Nothing left to start: what this worker holds goes in place, then it helps with
                // the files of pictures others are still writing until none is left.
                putInPlace(batch);
                if (buffer && m_sharedWrites.waitForFiles())
                    continue;
                break;
            }
            InputReport report;
            std::optional<Written> written;
            bool claimed = false;
            try {
                if (!buffer)
                    throw std::bad_alloc();
                // While it converts an input, a worker may yet share the input's files.
                const SharedWrites::Sharer converting(m_sharedWrites);
                written = convert(index, report, *buffer, claimed, *batch.groups);
                if (written) {
                    written->report = std::move(report);
                    batch.add(std::move(*written));
                }
            } catch (...) {
                if (!claimed)
                    passClaim(index);
                fail(report, m_inputNames[index], pictureFailure(std::current_exception(), Intake{}, ExitUnwritable));
                written.reset();
                finish(index, std::move(report));
                continue;
            }
            if (!written) {
                finish(index, std::move(report));
                continue;
            }
            if (batch.full(m_descriptorsPerBatch))
                putInPlace(batch);
        }
    }

    static std::optional<OutputBuffer> newBuffer()
    {
        try {
            return OutputBuffer();
        } catch (...) {
            return std::nullopt;
        }
    }

    // An input that failed before it claimed its targets claims none.
    void passClaim(std::size_t index)
    {
        const std::lock_guard lock(m_mutex);
        markClaimed(index);
    }

    // The input has claimed its targets, or none; the pictures after it that wait for every earlier
    // input's claims are told once all have come. Under m_mutex.
    void markClaimed(std::size_t index)
    {
        m_claimed[index] = true;
        const std::size_t before = m_claimedUpTo;
        while (m_claimedUpTo < m_claimed.size() && m_claimed[m_claimedUpTo])
            ++m_claimedUpTo;
        if (m_claimedUpTo != before && m_waitingForClaims > 0)
            m_claimsSettled.notify_all();
    }

    // Where one input's files go.
    struct Targets {
        std::vector<AtomicFile> targets;   // one for each file
        std::shared_ptr<OutputFolder> folder;   // where they all go, held open until they are written
    };

    std::optional<Written> convert(std::size_t index, InputReport &report, OutputBuffer &buffer, bool &claimed,
                                   GroupBatch &batch)
    {
        const std::string input = m_inputNames[index];
        // The plan keeps what the input's files are made of until they are written.
        const std::unique_ptr<InputPlan> plan = m_makePlan();
        std::vector<OutputFile> files;
        Targets where;
        try {
            files = plan->plan(input, report);
            for (const OutputFile &file : files)
                where.targets.push_back(targetFor(input, file.name, where));
            // Without --force only the first target is looked at: when it is free the others almost
            // always are, and the link that gives each its name refuses one that is taken. When it
            // is not, every target is looked at, so that all that refuse the picture are named.
            if (!where.targets.empty() && where.targets.front().state() != TargetState::Free) {
                for (AtomicFile &target : where.targets)
                    target.lookAgain(m_inputs);
            }
        } catch (...) {
            fail(report, input, plan->failure(std::current_exception(), ExitUnreadable));
            where.targets.clear();
        }
        claimed = true;
        if (!claim(index, report, where.targets)) {
            plan->unwritten(report);
            return std::nullopt;
        }

        // Every file of the picture goes to a temporary first, and only then are all put in place:
        // a failure anywhere leaves nothing of the picture.
        Written written{index, {}, input, std::move(where.targets), std::move(where.folder),
                        std::make_unique<FileGroup>(files.size(), batch)};
        written.group->setLockWaits(&m_lockWaits);
        try {
            writeFiles(files, written, buffer);
        } catch (const WriteError &error) {
            reportFailure(report, error, input, written.targets);
            plan->unwritten(report);
            return std::nullopt;
        } catch (...) {
            fail(report, input, plan->failure(std::current_exception(), ExitUnwritable));
            plan->unwritten(report);
            return std::nullopt;
        }
        return written;
    }

    // A group of a picture's files failed, and nothing of it was written. Where targets that were
    // taken to be free are the cause, they are named as they would have been when looked at first.
    void reportFailure(InputReport &report, const WriteError &error, const std::string &input,
                       std::vector<AtomicFile> &targets) const
    {
        report.status = std::max<int>(report.status, ExitUnwritable);
        if (!m_settings.force && error.left().empty()) {
            std::string refusals;
            for (AtomicFile &target : targets) {
                target.lookAgain(m_inputs);
                if (const std::string refusal = targetRefusal(target, false); !refusal.empty())
                    refusals += input + ": " + refusal + '\n';
            }
            if (!refusals.empty()) {
                report.err << refusals;
                return;
            }
        }
        report.err << groupFailureText(error, input) << '\n';
    }

    // A picture whose files are written, waiting to be made durable and put in place.
    struct Written {
        std::size_t index = 0;
        InputReport report;
        std::string input;
        std::vector<AtomicFile> targets;
        std::shared_ptr<OutputFolder> folder;
        std::unique_ptr<FileGroup> group;
        bool succeeded = false;
    };

    // The pictures a worker has written and not yet put in place; their groups share hidden folders,
    // a record and the folders' locks (GroupBatch).
    struct Batch {
        std::unique_ptr<GroupBatch> groups = std::make_unique<GroupBatch>();   // outlives the pictures
        std::vector<Written> pictures;
        std::size_t files = 0;
        std::size_t hiddenFolders = 0;   // of the pictures' own groups
        long descriptors = 0;   // what its pictures hold open: temporaries, hidden and output folders
        std::chrono::steady_clock::time_point since;

        void add(Written written)
        {
            if (pictures.empty())
                since = std::chrono::steady_clock::now();
            files += written.targets.size();
            hiddenFolders += written.group->hiddenFolderCount();
            descriptors += long(written.group->descriptorCount()) + 1;
            pictures.push_back(std::move(written));
        }
        bool full(long mostDescriptors) const
        {
            const std::size_t folders = hiddenFolders + groups->hiddenFolderCount();
            return files >= FilesPerSync || folders >= HiddenFoldersPerSync
                   || descriptors + long(folders) >= mostDescriptors
                   || std::chrono::steady_clock::now() - since >= LongestWaitForSync;
        }
    };

    // Makes the batch's files durable together, then puts each picture's files in place, taking each
    // folder's lock once for the pictures that follow each other into it, syncs the folders they went
    // into (after which their groups drop their recovery records), and reports them. A picture goes in
    // place at once when every earlier input has claimed its targets and none claimed one of its own;
    // else it waits for their outcome, holding neither lock nor undecided claims meanwhile.
    void putInPlace(Batch &batch)
    {
        try {
            std::vector<FileGroup *> groups;
            for (Written &written : batch.pictures)
                groups.push_back(written.group.get());
            FileGroup::makeDurable(groups);
        } catch (const std::bad_alloc &) {
            // Each group is then made durable by its own commit.
        }
        std::vector<bool> clear(batch.pictures.size());
        {
            const std::lock_guard lock(m_mutex);
            for (std::size_t i = 0; i < batch.pictures.size(); ++i)
                clear[i] = batch.pictures[i].index < m_claimedUpTo && !earlierClaims(batch.pictures[i]);
        }
        std::vector<std::string> folders;
        std::size_t decided = 0;   // the pictures before it have their claims settled
        for (std::size_t i = 0; i < batch.pictures.size(); ++i) {
            Written &written = batch.pictures[i];
            InputReport &report = written.report;
            if (!clear[i]) {
                // An earlier input in another worker's batch may need the lock, or the outcome of one
                // of this batch's, to be decided.
                batch.groups->release();
                settle(std::span(batch.pictures).subspan(decided, i - decided));
                decided = i;
                if (!mayGoInPlace(written))
                    continue;
            }
            try {
                written.group->commit(AtomicFile::FolderSync::ByCaller);
                if (std::find(folders.begin(), folders.end(), written.folder->path()) == folders.end())
                    folders.push_back(written.folder->path());
                if (!m_settings.quiet && !report.written.empty()) {
                    report.out << report.written;
                } else if (!m_settings.quiet) {
                    for (const AtomicFile &target : written.targets)
                        report.out << target.path() << '\n';
                }
                written.succeeded = true;
            } catch (const WriteError &error) {
                reportFailure(report, error, written.input, written.targets);
            } catch (...) {
                report.err << written.input << ": " << failureText(std::current_exception()) << '\n';
                report.status = std::max<int>(report.status, ExitUnwritable);
            }
        }
        batch.groups->release();
        settle(std::span(batch.pictures).subspan(decided));
        for (const std::string &folder : folders)
            m_folders.syncNow(folder);
        for (Written &written : batch.pictures) {
            written.group.reset();
            written.targets.clear();
            written.folder.reset();
        }
        {
            const std::lock_guard lock(m_mutex);
            for (Written &written : batch.pictures)
                finishLocked(written.index, std::move(written.report), written.succeeded);
            m_out.flush();
        }
        batch = Batch();
    }

    // Writes the picture's files into its group, with the help of the free workers when there are many.
    void writeFiles(const std::vector<OutputFile> &files, Written &written, OutputBuffer &buffer)
    {
        const Replace replace = replaceWhen(m_settings.force);
        GroupWriting writing(*written.group, written.targets, files, [replace](std::size_t) { return replace; });
        m_sharedWrites.write(writing, buffer, files.size() >= FilesShared);
    }

    static void fail(InputReport &report, const std::string &input, const Failure &failure)
    {
        report.err << input << ": " << failure.message << '\n';
        report.status = std::max(report.status, failure.status);
    }

    // The target for a file of the proposed name: in --output-dir or beside the input, or -o.
    AtomicFile targetFor(const std::string &input, const std::string &name, Targets &where)
    {
        if (!m_settings.output.empty()) {
            const fs::path output(m_settings.output);
            return AtomicFile(folderOf(where, output.parent_path().string()), output.filename().string(),
                              m_settings.output, m_inputs);
        }
        const fs::path folder = m_settings.outputDir.empty() ? fs::path(input).parent_path() : fs::path(m_settings.outputDir);
        if (!m_settings.force && !where.targets.empty())
            return AtomicFile(folderOf(where, folder.string()), name, (folder / name).string(), AtomicFile::Unlooked{});
        return AtomicFile(folderOf(where, folder.string()), name, (folder / name).string(), m_inputs);
    }

    const OutputFolder &folderOf(Targets &where, const std::string &path)
    {
        if (!where.folder)
            where.folder = m_folders.open(path);
        return *where.folder;
    }

    // Claims the input's targets. Every target is checked before any is written, so a refused input
    // leaves nothing behind; --force replaces files that were there before the run, never one that an
    // earlier input of this run writes. The inputs claim as they come; which of two with the same
    // target wins is decided in input order once both have claimed (mayGoInPlace), so it does not
    // depend on timing. A target that an earlier input wrote already is refused here.
    bool claim(std::size_t index, InputReport &report, const std::vector<AtomicFile> &targets)
    {
        const std::lock_guard lock(m_mutex);
        const std::string input = m_inputNames[index];
        for (const AtomicFile &target : targets) {
            if (const std::optional<std::size_t> writer = earlierWriter(target.place(), index)) {
                report.err << input << ": " << target.path() << " is written from " << m_inputNames[*writer]
                           << " in this run; not replaced\n";
                report.status = ExitUnwritable;
            } else if (const std::string refusal = targetRefusal(target, m_settings.force); !refusal.empty()) {
                report.err << input << ": " << refusal << '\n';
                report.status = ExitUnwritable;
            }
        }
        const bool claimed = !targets.empty() && report.status == ExitSuccess;
        if (claimed) {
            std::vector<TargetPlace> &places = m_pendingClaims[index];
            for (const AtomicFile &target : targets) {
                m_claimedBy[target.place()].push_back(index);
                places.push_back(target.place());
            }
        }
        markClaimed(index);
        return claimed;
    }

    // The earlier input whose files are written with the one at `place`, of those that claimed it.
    // Those still on their way are not counted; one that failed no longer holds its claims.
    std::optional<std::size_t> earlierWriter(const TargetPlace &place, std::size_t index) const
    {
        const auto claims = m_claimedBy.find(place);
        if (claims == m_claimedBy.end())
            return std::nullopt;
        for (const std::size_t other : claims->second) {
            if (other < index && !m_pendingClaims.contains(other))
                return other;
        }
        return std::nullopt;
    }

    // Whether an earlier input claimed one of `written`'s targets, whatever became of it.
    bool earlierClaims(const Written &written) const
    {
        for (const AtomicFile &target : written.targets) {
            const auto claims = m_claimedBy.find(target.place());
            for (const std::size_t other : claims->second) {
                if (other < written.index)
                    return true;
            }
        }
        return false;
    }

    // Whether an earlier input that claimed one of `written`'s targets is still on its way.
    bool earlierPending(const Written &written) const
    {
        for (const AtomicFile &target : written.targets) {
            const auto claims = m_claimedBy.find(target.place());
            for (const std::size_t other : claims->second) {
                if (other < written.index && m_pendingClaims.contains(other))
                    return true;
            }
        }
        return false;
    }

    // Once every earlier input has claimed its targets, and those that claimed one of `written`'s are
    // done: false, with the refusals reported, when one of them wrote one of its targets.
    bool mayGoInPlace(Written &written)
    {
        std::unique_lock lock(m_mutex);
        ++m_waitingForClaims;
        m_claimsSettled.wait(lock, [&] { return written.index < m_claimedUpTo && !earlierPending(written); });
        --m_waitingForClaims;
        bool refused = false;
        for (const AtomicFile &target : written.targets) {
            if (const std::optional<std::size_t> writer = earlierWriter(target.place(), written.index)) {
                written.report.err << written.input << ": " << target.path() << " is written from "
                                   << m_inputNames[*writer] << " in this run; not replaced\n";
                written.report.status = ExitUnwritable;
                refused = true;
            }
        }
        return !refused;
    }

    // The claims of the pictures are decided: kept for those whose files are in place, given up for
    // the others.
    void settle(std::span<const Written> pictures)
    {
        if (pictures.empty())
            return;
        const std::lock_guard lock(m_mutex);
        for (const Written &written : pictures)
            settleLocked(written.index, written.succeeded);
    }

    // The input's claims are decided: kept once its files are in place, given up when they are not.
    // Under m_mutex.
    void settleLocked(std::size_t index, bool written)
    {
        const auto pending = m_pendingClaims.find(index);
        if (pending == m_pendingClaims.end())
            return;
        if (!written) {
            for (const TargetPlace &place : pending->second) {
                std::vector<std::size_t> &claims = m_claimedBy[place];
                std::erase(claims, index);
                if (claims.empty())
                    m_claimedBy.erase(place);
            }
        }
        m_pendingClaims.erase(pending);
        if (m_waitingForClaims > 0)
            m_claimsSettled.notify_all();
    }

    // Prints the report once no earlier input is still holding it back, and every later one that it
    // held back; a printed report is released.
    void finish(std::size_t index, InputReport report, bool written = false)
    {
        const std::lock_guard lock(m_mutex);
        finishLocked(index, std::move(report), written);
        m_out.flush();
    }

    // The same, under m_mutex, without flushing.
    void finishLocked(std::size_t index, InputReport report, bool written)
    {
        settleLocked(index, written);
        m_status = std::max(m_status, report.status);
        m_written[index] = written;
        if (index != m_nextToPrint) {
            m_heldBack.emplace(index, std::move(report));
            return;
        }
        print(report);
        for (++m_nextToPrint; !m_heldBack.empty() && m_heldBack.begin()->first == m_nextToPrint; ++m_nextToPrint) {
            print(m_heldBack.begin()->second);
            m_heldBack.erase(m_heldBack.begin());
        }
    }

    // A line of the run's own, not of an input: printed at once.
    void tell(const std::string &line, int status)
    {
        std::lock_guard lock(m_mutex);
        m_status = std::max(m_status, status);
        m_err << line << '\n';
    }

    void print(const InputReport &report)
    {
        m_out << report.out.view();
        m_err << report.err.view();
    }

    const InputNames &m_inputNames;
    const RunSettings &m_settings;
    const PlanMaker m_makePlan;
    std::ostream &m_out;
    std::ostream &m_err;
    FileIdentities m_inputs;
    std::atomic<std::size_t> m_nextInput{0};
    std::atomic<unsigned> m_working{0};   // the workers that take inputs
    LockWaits m_lockWaits;
    OutputFolders m_folders;

    std::mutex m_mutex;   // guards everything below, and the two streams
    std::vector<bool> m_claimed;       // each input, once it has claimed its targets or none
    std::size_t m_claimedUpTo = 0;     // every input before it has
    int m_waitingForClaims = 0;        // the pictures in mayGoInPlace
    std::size_t m_nextToPrint = 0;
    std::map<std::size_t, InputReport> m_heldBack;   // finished reports waiting for earlier ones
    int m_status = ExitSuccess;
    std::map<TargetPlace, std::vector<std::size_t>> m_claimedBy;   // target -> the inputs that claim it
    std::map<std::size_t, std::vector<TargetPlace>> m_pendingClaims;   // of inputs not yet decided
    std::condition_variable m_claimsSettled;
    std::vector<bool> m_written;   // whether each input's files are all in place, once it is finished

    SharedWrites m_sharedWrites;   // the files of large pictures, which free workers help to write
    long m_descriptorsPerBatch = 2;
};

PictureRun::PictureRun(const InputNames &inputs, const RunSettings &settings, PlanMaker makePlan, std::ostream &out,
                       std::ostream &err)
    : m_workers(std::make_unique<Workers>(inputs, settings, std::move(makePlan), out, err))
{
}

PictureRun::~PictureRun() = default;

int PictureRun::run()
{
    return m_workers->run();
}

const std::vector<bool> &PictureRun::inputsWritten() const
{
    return m_workers->written();
}

} // namespace tessaroll::cli
