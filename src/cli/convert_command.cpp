#include "commands.h"

#include "cli/exit_status.h"
#include "cli/input_names.h"
#include "cli/intake_messages.h"
#include "cli/output_target.h"
#include "convert/intake.h"
#include "convert/plain_sheets.h"
#include "platform/error_text.h"
#include "platform/files/atomic_file.h"
#include "platform/files/file_group.h"
#include "platform/files/unfinished_files.h"
#include "platform/platform_error.h"
#include "tileset/chipset_rest_output.h"
#include "tileset/group_writing.h"
#include "tileset/guide_picture.h"
#include "tileset/output_names.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <malloc.h>
#include <sys/resource.h>
#include <sched.h>

namespace tessaroll::cli {

namespace {

namespace fs = std::filesystem;

// Files of several pictures are made durable together, with one sync, once a worker has written this
// many, or the pictures of this many groups that hold hidden folders (each holds a slot of the
// signal handler's list until it is in place), or once its first picture has waited this long.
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

// What one input leaves for the report: printed in input order once it is done, then released.
struct InputReport {
    int status = ExitSuccess;
    std::ostringstream out;
    std::ostringstream err;
};

// The output folders of a run, opened as they are needed. A few stay open for the inputs that follow
// (most batches write into one folder, or into a few in turn); beyond them, a folder that no input is
// using is closed, synced first when files went into it, so that a run over thousands of folders holds
// a bounded number of descriptors.
class OutputFolders {
public:
    static constexpr std::size_t MostKeptOpen = 32;

    // The folder at `path`, held open while the handle lives.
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
        m_recent.push_front({path, folder, false});
        m_index[path] = m_recent.begin();
        closeUnused();
        return folder;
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
        } catch (...) {
            m_failures.push_back((held.path.empty() ? std::string(".") : held.path) + ": "
                                 + errorText(std::current_exception(), withSystemReason()));
        }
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

    std::mutex m_mutex;
    std::list<Held> m_recent;   // the most recently used first
    std::map<std::string, std::list<Held>::iterator> m_index;
    std::vector<std::string> m_failures;
};

// One run over all inputs. Workers load and write inputs side by side, but each input claims its
// targets in input order, so which of two inputs with the same target wins does not depend on timing.
class ConvertRun {
public:
    ConvertRun(const ConvertOptions &options, const Raster &guide, std::ostream &out, std::ostream &err)
        : m_options(options), m_guide(guide), m_formats(outputFormats(OutputUse::Tiles)), m_out(out), m_err(err)
    {
        // Only --force could replace an input; without it every existing file is refused anyway.
        if (options.force) {
            for (std::size_t i = 0; i < options.inputs.size(); ++i) {
                if (const auto identity = identityOfPath(options.inputs[i]))
                    m_inputs.insert(*identity);
            }
        }
    }

    int run()
    {
        const unsigned workers = m_options.workers ? m_options.workers : workerCount();
        m_descriptorsPerBatch =
            std::max<long>(2, (spareDescriptors(OutputFolders::MostKeptOpen) - long(workers) * DescriptorsPerWorker)
                                  / long(workers));
        {
            std::vector<std::jthread> helpers;
            for (unsigned i = 1; i < workers; ++i)
                helpers.emplace_back([this] { work(); });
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

    void work()
    {
        OutputBuffer buffer;
        Batch batch;
        for (;;) {
            if (m_sharedWrites.help(buffer))
                continue;
            const std::size_t index = m_nextInput++;
            if (index >= m_options.inputs.size()) {
                // Nothing left to start: what this worker holds goes in place, then it helps with
                // the files of pictures others are still writing until none is left.
                putInPlace(batch);
                if (m_sharedWrites.waitForFiles())
                    continue;
                break;
            }
            InputReport report;
            std::optional<Written> written;
            {
                // While it converts an input, a worker may yet share the input's files.
                const SharedWrites::Sharer converting(m_sharedWrites);
                written = convert(index, report, buffer);
            }
            if (!written) {
                finish(index, std::move(report));
                continue;
            }
            written->report = std::move(report);
            batch.add(std::move(*written));
            if (batch.full(m_descriptorsPerBatch))
                putInPlace(batch);
        }
    }

    // What one input writes, in the order it is written and listed, and where each file goes.
    struct Plan {
        std::vector<OutputFile> files;
        std::vector<AtomicFile> targets;   // one for each file
        std::shared_ptr<OutputFolder> folder;   // where they all go, held open until they are written
    };

    std::optional<Written> convert(std::size_t index, InputReport &report, OutputBuffer &buffer)
    {
        const std::string input = m_options.inputs[index];
        Intake intake;
        std::optional<ConvertedPicture> picture;
        Plan plan;
        // Files named after the input need a name they can have; -o names its one file itself.
        const bool namedAfterInput = m_options.output.empty();
        const std::string refusal = namedAfterInput ? nameRefusal(input) : std::string();
        if (!refusal.empty()) {
            report.err << escapedControls(input) << ": " << refusal << '\n';
            report.status = ExitRefused;
        }
        try {
            if (refusal.empty()) {
                takeInPicture(input,
                              {.format = m_options.format,
                               .options = m_options.intake,
                               .sheet = m_options.sheet,
                               .purpose = m_options.plainTiles ? IntakePurpose::PlainTiles : IntakePurpose::Sets},
                              intake);
            }
            if (refusal.empty() && m_options.plainTiles)
                plan.files = planPlainTiles(input, intake, report);
            else if (!m_options.plainTiles)
                plan.files = planSetFiles(input, intake, report, refusal.empty(), picture);
            for (const OutputFile &file : plan.files)
                plan.targets.push_back(targetFor(input, file.name, plan));
            // Without --force only the first target is looked at: when it is free the others almost
            // always are, and the link that gives each its name refuses one that is taken. When it
            // is not, every target is looked at, so that all that refuse the picture are named.
            if (!plan.targets.empty() && plan.targets.front().state() != TargetState::Free) {
                for (AtomicFile &target : plan.targets)
                    target.lookAgain(m_inputs);
            }
        } catch (...) {
            fail(report, input, pictureFailure(std::current_exception(), intake, ExitUnreadable));
            plan.targets.clear();
        }
        if (!claim(index, report, plan.targets))
            return std::nullopt;

        // Every file of the picture goes to a temporary first, and only then are all put in place:
        // a failure anywhere leaves nothing of the picture.
        Written written{index, {}, input, std::move(plan.targets), std::move(plan.folder),
                        std::make_unique<FileGroup>(plan.files.size())};
        try {
            writeFiles(plan.files, written, buffer);
        } catch (const WriteError &error) {
            reportFailure(report, error, input, written.targets);
            return std::nullopt;
        } catch (...) {
            fail(report, input, pictureFailure(std::current_exception(), intake, ExitUnwritable));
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
        if (!m_options.force && error.keptIn().empty()) {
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

    // The files of the sets of a picture taken in (none when it was refused, or not taken in at all),
    // then those of its animation groups.
    std::vector<OutputFile> planSetFiles(const std::string &input, const Intake &intake, InputReport &report,
                                         bool takenIn, std::optional<ConvertedPicture> &picture) const
    {
        const std::vector<int> sets = takenIn ? planSets(input, intake, report) : std::vector<int>{};
        if (!sets.empty() && intake.opaqueBlank > 0)
            report.err << input << ": " << opaqueBlankWarning(intake.opaqueBlank) << '\n';
        picture.emplace(ConvertedPicture{intake.format, intake.baseName, intake.setCount, intake.strip, m_guide});
        const std::vector<AnimationGroup> groups = planGroups(input, intake, report, sets);
        if (!sets.empty() && m_options.output.empty()) {
            for (const std::string &warning : nameWarnings(input, intake.setCount, !groups.empty()))
                report.err << input << ": " << warning << '\n';
        }
        std::vector<OutputFile> files = outputFiles(m_formats, *picture, sets);
        // Each group as its editor plays it, unless the options say otherwise.
        for (const AnimationGroup &group : groups) {
            const AnimationGroup one[] = {group};
            std::vector<OutputFile> more =
                outputFiles(m_formats, *picture, {}, one, playbackOf(*m_options.animate, intake, group));
            files.insert(files.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
        return files;
    }

    // The files of a picture taken in for its plain tiles: one tileset of them, or of a chipset the
    // rest of it (chipset_rest_output.h), its deep water played as the options or the editors say.
    std::vector<OutputFile> planPlainTiles(const std::string &input, const Intake &intake, InputReport &report) const
    {
        if (!intake.accepted()) {
            report.err << input << ": " << plainRefusalText(intake) << '\n';
            report.status = ExitRefused;
            return {};
        }
        if (intake.opaqueBlank > 0)
            report.err << input << ": " << opaqueBlankWarning(intake.opaqueBlank) << '\n';
        const PlainSheet sheet = *intake.plainSheet;
        const bool chipset = sheet == PlainSheet::Chipset;
        for (const std::string &warning : nameWarnings(input, chipset ? 2 : 1, chipset, PlainTilesPrefix))
            report.err << input << ": " << warning << '\n';
        if (!chipset) {
            const PlainTiles tiles{intake.baseName,
                                   {{{}, std::make_shared<const std::vector<Raster>>(plainSheetTiles(sheet, intake.flattened))}},
                                   {}};
            return outputFiles(m_formats, tiles);
        }
        return chipsetRestFiles(intake.flattened, intake.baseName, m_guide,
                                playbackOf(m_options.animate.value_or(AnimateOptions{}), intake, DeepWaterGroup));
    }

    // A picture whose files are written, waiting to be made durable and put in place.
    struct Written {
        std::size_t index = 0;
        InputReport report;
        std::string input;
        std::vector<AtomicFile> targets;
        std::shared_ptr<OutputFolder> folder;
        std::unique_ptr<FileGroup> group;
    };

    // The pictures a worker has written and not yet put in place.
    struct Batch {
        std::vector<Written> pictures;
        std::size_t files = 0;
        std::size_t hiddenFolders = 0;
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
            return files >= FilesPerSync || hiddenFolders >= HiddenFoldersPerSync || descriptors >= mostDescriptors
                   || std::chrono::steady_clock::now() - since >= LongestWaitForSync;
        }
    };

    // Makes the batch's files durable together, then puts each picture's files in place and reports it.
    void putInPlace(Batch &batch)
    {
        std::vector<FileGroup *> groups;
        for (Written &written : batch.pictures)
            groups.push_back(written.group.get());
        FileGroup::makeDurable(groups);
        for (Written &written : batch.pictures) {
            InputReport &report = written.report;
            try {
                written.group->commit(AtomicFile::FolderSync::ByCaller);
                m_folders.written(written.folder->path());
                if (!m_options.quiet) {
                    for (const AtomicFile &target : written.targets)
                        report.out << target.path() << '\n';
                }
            } catch (const WriteError &error) {
                reportFailure(report, error, written.input, written.targets);
            } catch (...) {
                report.err << written.input << ": " << errorText(std::current_exception(), withSystemReason()) << '\n';
                report.status = std::max<int>(report.status, ExitUnwritable);
            }
            written.group.reset();
            written.targets.clear();
            written.folder.reset();
            finish(written.index, std::move(report));
        }
        batch = Batch();
    }

    // Writes the picture's files into its group, with the help of the free workers when there are many.
    void writeFiles(const std::vector<OutputFile> &files, Written &written, OutputBuffer &buffer)
    {
        const Replace replace = replaceWhen(m_options.force);
        GroupWriting writing(*written.group, written.targets, files, [replace](std::size_t) { return replace; });
        m_sharedWrites.write(writing, buffer, files.size() >= FilesShared);
    }

    static void fail(InputReport &report, const std::string &input, const Failure &failure)
    {
        report.err << input << ": " << failure.message << '\n';
        report.status = std::max(report.status, failure.status);
    }

    // The sets to write (0-based); none when the input is refused.
    std::vector<int> planSets(const std::string &input, const Intake &intake, InputReport &report) const
    {
        std::vector<int> sets;
        if (!intake.accepted()) {
            report.err << input << ": " << refusalText(intake) << '\n';
            report.status = ExitRefused;
            return sets;
        }
        if (m_options.set > intake.setCount) {
            report.err << input << ": " << noSuchSet(m_options.set, intake.setCount) << '\n';
            report.status = ExitRefused;
            return sets;
        }
        if (m_options.set > 0) {
            sets.push_back(m_options.set - 1);
        } else {
            for (int set = 0; set < intake.setCount; ++set)
                sets.push_back(set);
        }
        if (!m_options.output.empty() && sets.size() != 1) {
            report.err << input << ": -o names one file, but the picture gives " << sets.size()
                       << " tilesets; choose one with --set or write them with --output-dir\n";
            report.status = ExitUsage;
            sets.clear();
        }
        return sets;
    }

    // The animation groups whose animated tiles are written with the sets: with --animate, every
    // group of the picture.
    std::vector<AnimationGroup> planGroups(const std::string &input, const Intake &intake, InputReport &report,
                                           const std::vector<int> &sets) const
    {
        if (sets.empty() || !m_options.animate)
            return {};
        std::vector<AnimationGroup> groups = animationGroups(intake.format, intake.setCount, intake.sheet);
        if (groups.empty())
            report.err << input << ": no animated sets\n";
        return groups;
    }

    // The options' cycle and speed, or the layout's own for the group where they give none.
    static Playback playbackOf(const AnimateOptions &animate, const Intake &intake, const AnimationGroup &group)
    {
        Playback playback{animate.cycle.value_or(defaultCycle(intake.format, intake.sheet, group)),
                          animate.speed.value_or(defaultSpeed(intake.format, intake.sheet, group))};
        if (animate.frameMs) {
            const FrameTiming timing = frameTiming(*animate.frameMs);
            playback.speed = timing.speed;
            playback.repeat = timing.repeat;
        }
        return playback;
    }

    // The target for a file of the proposed name: in --output-dir or beside the input, or -o.
    AtomicFile targetFor(const std::string &input, const std::string &name, Plan &plan)
    {
        if (!m_options.output.empty()) {
            const fs::path output(m_options.output);
            return AtomicFile(folderOf(plan, output.parent_path().string()), output.filename().string(),
                              m_options.output, m_inputs);
        }
        const fs::path folder = m_options.outputDir.empty() ? fs::path(input).parent_path() : fs::path(m_options.outputDir);
        if (!m_options.force && !plan.targets.empty())
            return AtomicFile(folderOf(plan, folder.string()), name, (folder / name).string(), AtomicFile::Unlooked{});
        return AtomicFile(folderOf(plan, folder.string()), name, (folder / name).string(), m_inputs);
    }

    const OutputFolder &folderOf(Plan &plan, const std::string &path)
    {
        if (!plan.folder)
            plan.folder = m_folders.open(path);
        return *plan.folder;
    }

    // Waits for the input's turn and claims its targets. Every target is checked before any is
    // written, so a refused input leaves nothing behind; --force replaces files that were there
    // before the run, never one that an earlier input of this run writes.
    bool claim(std::size_t index, InputReport &report, const std::vector<AtomicFile> &targets)
    {
        const std::string input = m_options.inputs[index];
        std::unique_lock lock(m_mutex);
        m_turn.wait(lock, [&] { return m_nextToClaim == index; });
        // The next input's turn comes however this one ends.
        struct NextTurn {
            ConvertRun &run;
            ~NextTurn()
            {
                ++run.m_nextToClaim;
                run.m_turn.notify_all();
            }
        } nextTurn{*this};

        for (const AtomicFile &target : targets) {
            const auto earlier = m_claimedBy.find(target.place());
            if (earlier != m_claimedBy.end()) {
                report.err << input << ": " << target.path() << " is written from " << earlier->second
                           << " in this run; not replaced\n";
                report.status = ExitUnwritable;
            } else if (const std::string refusal = targetRefusal(target, m_options.force); !refusal.empty()) {
                report.err << input << ": " << refusal << '\n';
                report.status = ExitUnwritable;
            }
        }
        const bool claimed = !targets.empty() && report.status == ExitSuccess;
        if (claimed) {
            for (const AtomicFile &target : targets)
                m_claimedBy.emplace(target.place(), input);
        }
        return claimed;
    }

    // Prints the report once no earlier input is still holding it back, and every later one that it
    // held back; a printed report is released.
    void finish(std::size_t index, InputReport report)
    {
        std::lock_guard lock(m_mutex);
        m_status = std::max(m_status, report.status);
        if (index != m_nextToPrint) {
            m_heldBack.emplace(index, std::move(report));
            return;
        }
        print(report);
        for (++m_nextToPrint; !m_heldBack.empty() && m_heldBack.begin()->first == m_nextToPrint; ++m_nextToPrint) {
            print(m_heldBack.begin()->second);
            m_heldBack.erase(m_heldBack.begin());
        }
        m_out.flush();
    }

    void print(const InputReport &report)
    {
        m_out << report.out.view();
        m_err << report.err.view();
    }

    const ConvertOptions &m_options;
    const Raster &m_guide;
    const std::vector<const OutputFormat *> m_formats;   // what convert and tiles write: the tiles
    std::ostream &m_out;
    std::ostream &m_err;
    FileIdentities m_inputs;
    std::atomic<std::size_t> m_nextInput{0};
    OutputFolders m_folders;

    std::mutex m_mutex;   // guards everything below, and the two streams
    std::condition_variable m_turn;
    std::size_t m_nextToClaim = 0;
    std::size_t m_nextToPrint = 0;
    std::map<std::size_t, InputReport> m_heldBack;   // finished reports waiting for earlier ones
    int m_status = ExitSuccess;
    std::map<TargetPlace, std::string> m_claimedBy;   // target -> the input that writes it

    SharedWrites m_sharedWrites;   // the files of large pictures, which free workers help to write
    long m_descriptorsPerBatch = 2;
};

} // namespace

void InputNames::addArgument(const char *const *argument)
{
    if (!m_runs.empty() && m_runs.back().first + m_runs.back().count == argument)
        ++m_runs.back().count;
    else
        m_runs.push_back({argument, 1});
    ++m_argumentCount;
}

std::string InputNames::operator[](std::size_t index) const
{
    if (index < m_own.size())
        return m_own[index];
    index -= m_own.size();
    for (const Run &run : m_runs) {
        if (index < run.count)
            return run.first[index];
        index -= run.count;
    }
    return {};
}

namespace {

// What convert and tiles share once their own options are checked: the output folder, the guide
// picture, the warning of a frame time no speed gives, then the run.
int runPictures(const ConvertOptions &options, std::ostream &out, std::ostream &err)
{
    if (options.animate && options.animate->speed && !isAnimationSpeed(*options.animate->speed)) {
        err << "--speed " << *options.animate->speed << " is outside 1..200\n";
        return ExitUsage;
    }
    if (options.animate && options.animate->speed && options.animate->frameMs) {
        err << "--speed and --frame-ms both give the time of a frame; give one of them\n";
        return ExitUsage;
    }
    if (options.animate && options.animate->frameMs && *options.animate->frameMs < 1) {
        err << "--frame-ms " << *options.animate->frameMs << " is no time; it is a whole number from 1\n";
        return ExitUsage;
    }
    if (!options.outputDir.empty()) {
        std::error_code error;
        fs::create_directories(options.outputDir, error);
        if (!error && !fs::is_directory(options.outputDir, error))
            error = std::make_error_code(std::errc::not_a_directory);
        if (error) {
            err << "tessaroll-cli: Cannot create folder " << options.outputDir << " (" << error.message() << ")\n";
            return ExitUnwritable;
        }
    }
    keepFreedMemoryForTheNextPicture();
    Raster guide;
    try {
        guide = guidePictureRaster();
    } catch (...) {
        err << "tessaroll-cli: " << errorText(std::current_exception(), withSystemReason()) << '\n';
        return ExitUnwritable;
    }
    if (options.animate && options.animate->frameMs && !frameTiming(*options.animate->frameMs).exact)
        err << frameTimeWarning(*options.animate->frameMs) << '\n';
    return ConvertRun(options, guide, out, err).run();
}

} // namespace

int runConvert(const ConvertOptions &options, std::ostream &out, std::ostream &err)
{
    if (options.animate && (options.set > 0 || !options.output.empty())) {
        err << "--animate writes every set under its proposed name; it cannot take --set or -o\n";
        return ExitUsage;
    }
    if (!options.output.empty() && options.inputs.size() > 1) {
        err << "-o names one file; it cannot take " << options.inputs.size() << " inputs (use --output-dir)\n";
        return ExitUsage;
    }
    if (options.plainTiles) {
        err << "convert writes sets; tiles writes plain tiles\n";
        return ExitUsage;
    }
    return runPictures(options, out, err);
}

int runTiles(const ConvertOptions &options, std::ostream &out, std::ostream &err)
{
    if (!options.plainTiles || options.set > 0 || !options.output.empty() || options.sheet) {
        err << "tiles writes every tile of each picture under its proposed name; it takes no --set, -o or --sheet\n";
        return ExitUsage;
    }
    return runPictures(options, out, err);
}

} // namespace tessaroll::cli
