// The converter side by side with what a user could use instead and with the floor under both, in
// one run, on the disk (a folder under TMPDIR) and on a memory file system (/dev/shm):
//
//   Batch/WHERE/cores:N  the batch of 1000 four-frame RPG Maker XP pictures (4000 tilesets) into a new
//                        folder, everything held to the first N processors (N = 1, 2, 4, 8, all):
//                        tessaroll-cli convert, which sizes its workers from them; the Python +
//                        Pillow + numpy script (script_converter.py), a process pool as wide; and the
//                        bare loop over the same files with as many threads: plain writes, the durable
//                        way in batches (temporaries, one syncfs, renames, one folder sync) and the
//                        durable way file by file (an fdatasync each).
//   Animate/WHERE        convert --animate of the batch (51000 files) on every processor, against the
//                        bare loop writing the same files plainly and the durable way in batches.
//   Tall/WHERE           one 256 x 768000 picture of the "other" layout (4000 sets) against the same
//                        4000 sets from 8 pictures of 256 x 96000, on every processor, and the
//                        preview of one set of the tall picture (reading it whole, writing one PNG).
//
// The converter and the script run as programs, as a user runs them. Before each timed run the file
// system is synced, so that no run pays for what an earlier one left unwritten. Each iteration lets
// the runs take turns at going first. Iteration time is the converter's wall-clock time; the counters
// hold every run's best wall-clock seconds of the iterations (_s: the machine is shared, and the best
// is the least disturbed), the programs' mean processor seconds (_cpu_s), ratios of the best times
// (A/B is A's over B's: script/cli 2 means the converter is twice as fast as the script), and
// others_cpus, the processors that other work on the machine kept busy meanwhile. With
// TESSAROLL_BENCH_BASELINE naming another build of tessaroll-cli, the batch and --animate rows run it
// too, as "base" (base/cli: how many times faster this build is).
//
// And what the converter waits for, per input picture and mean of the iterations: _sleeps/pic, the
// times one of its threads gave up its processor to wait (the kernel's count of voluntary context
// switches: futex sleeps, blocked locks, waits for the disk); and, counted in it by a preloaded
// library (wait_counter.cpp), _mutex/pic, locks of a mutex another thread held, _cond/pic, waits on a
// condition variable, and _flock/pic, flock calls on an output folder that found it locked.
#include "bare_writes.h"
#include "batch_pictures.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/magic.h>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using namespace tessaroll::bench;

// ---- processors ----------------------------------------------------------------------------------

const cpu_set_t &allowedCores()
{
    static const cpu_set_t allowed = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (::sched_getaffinity(0, sizeof set, &set) != 0)
            throw std::runtime_error("cannot read the processors allowed");
        return set;
    }();
    return allowed;
}

unsigned allCores() { return unsigned(CPU_COUNT(&allowedCores())); }

// The first `count` of the processors this process was allowed at its start.
cpu_set_t firstCores(unsigned count)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    unsigned taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &allowedCores())) {
            CPU_SET(cpu, &set);
            ++taken;
        }
    }
    return set;
}

// Holds the calling thread to the first `count` processors while it lives; the threads and programs it
// starts meanwhile inherit that.
class PinnedTo {
public:
    explicit PinnedTo(unsigned count)
    {
        const cpu_set_t set = firstCores(count);
        if (::sched_setaffinity(0, sizeof set, &set) != 0)
            throw std::runtime_error("cannot set the processors");
    }
    ~PinnedTo() { ::sched_setaffinity(0, sizeof(cpu_set_t), &allowedCores()); }
    PinnedTo(const PinnedTo &) = delete;
    PinnedTo &operator=(const PinnedTo &) = delete;
};

// ---- runs ----------------------------------------------------------------------------------------

// What a converter's threads waited for in one run (all 0 for other programs and the bare loop).
struct Waits {
    double pictures = 0;      // the inputs the run was given
    double sleeps = 0;        // voluntary context switches of the program
    double mutexWaits = 0;    // as the wait counter counted them; all 0 without it
    double condWaits = 0;
    double flockBlocks = 0;

    Waits &operator+=(const Waits &other)
    {
        pictures += other.pictures;
        sleeps += other.sleeps;
        mutexWaits += other.mutexWaits;
        condWaits += other.condWaits;
        flockBlocks += other.flockBlocks;
        return *this;
    }
};

struct Timing {
    double wall = 0;
    double cpu = 0;   // of a program and its children; 0 for the bare loop
    Waits waits;
};

// The environment with the wait counter preloaded, writing its counts to `counts`; the environment as
// it is without the counter.
std::vector<std::string> environmentCounting(const std::string &counts)
{
    std::vector<std::string> variables;
    std::string preload;
    for (char **variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        if (text.rfind("LD_PRELOAD=", 0) == 0)
            preload = text.substr(std::strlen("LD_PRELOAD="));
        else if (text.rfind("TESSAROLL_WAIT_COUNTS=", 0) != 0)
            variables.push_back(text);
    }
#ifdef TESSAROLL_WAIT_COUNTER
    variables.push_back("LD_PRELOAD=" + std::string(TESSAROLL_WAIT_COUNTER) + (preload.empty() ? "" : ":" + preload));
    variables.push_back("TESSAROLL_WAIT_COUNTS=" + counts);
#else
    (void)counts;
    if (!preload.empty())
        variables.push_back("LD_PRELOAD=" + preload);
#endif
    return variables;
}

// The counts the wait counter wrote to `path`, added to `waits`; nothing when there are none.
void readWaitCounts(const std::string &path, Waits &waits)
{
    std::FILE *in = std::fopen(path.c_str(), "r");
    if (!in)
        return;
    char name[32];
    unsigned long count = 0;
    while (std::fscanf(in, "%31s %lu", name, &count) == 2) {
        const std::string counted = name;
        if (counted == "mutex_waits")
            waits.mutexWaits += double(count);
        else if (counted == "cond_waits")
            waits.condWaits += double(count);
        else if (counted == "flock_blocks")
            waits.flockBlocks += double(count);
    }
    std::fclose(in);
    std::remove(path.c_str());
}

// Runs a program on the first `cores` processors, its standard output (and with `quiet` its standard
// error too) written to a file in the batch's own folder; throws unless it exits with status 0. With
// `countWaits`, the wait counter counts in it.
Timing runProgram(const std::vector<std::string> &args, unsigned cores, bool quiet = false, bool countWaits = false)
{
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    const std::string counts = batch().root() + "/wait-counts";
    const std::vector<std::string> variables = countWaits ? environmentCounting(counts) : std::vector<std::string>();
    std::vector<char *> envp;
    for (const std::string &variable : variables)
        envp.push_back(const_cast<char *>(variable.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = batch().root() + "/program-output";
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (quiet)
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const PinnedTo pinned(cores);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    const int error = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), countWaits ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    rusage usage {};
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("cannot wait for " + args[0]);
    }
    Timing timing;
    timing.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    timing.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                 + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(args[0] + " failed");
    if (countWaits) {
        timing.waits.sleeps = double(usage.ru_nvcsw);
        readWaitCounts(counts, timing.waits);
    }
    return timing;
}

std::vector<std::string> withInputs(std::vector<std::string> args, const std::vector<std::string> &inputs)
{
    args.insert(args.end(), inputs.begin(), inputs.end());
    return args;
}

// Another build of the converter to set beside this one (TESSAROLL_BENCH_BASELINE names its program),
// as the contender "base" of the batch and --animate rows; empty when none is given.
std::string baselineProgram()
{
    const char *program = std::getenv("TESSAROLL_BENCH_BASELINE");
    return program ? program : "";
}

Timing runConverter(const std::string &folder, const std::vector<std::string> &inputs, unsigned cores,
                    std::vector<std::string> options = {}, const std::string &program = TESSAROLL_CLI_PROGRAM)
{
    std::vector<std::string> args{program, "convert", "--quiet", "--output-dir", folder};
    args.insert(args.end(), options.begin(), options.end());
    Timing timing = runProgram(withInputs(args, inputs), cores, false, true);
    timing.waits.pictures = double(inputs.size());
    return timing;
}

Timing runScript(const std::string &folder, unsigned cores)
{
    return runProgram(withInputs({TESSAROLL_PYTHON, TESSAROLL_SCRIPT, "--table", TESSAROLL_QUARTER_TABLE,
                                  "--output-dir", folder},
                                 batch().pictures),
                      cores);
}

Timing runBare(const std::string &folder, const std::vector<FileBytes> &files, BareWrite how, unsigned cores)
{
    const PinnedTo pinned(cores);
    const auto start = std::chrono::steady_clock::now();
    writeBare(folder, files, how, cores);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0, {}};
}

bool scriptCanRun()
{
    static const bool can = [] {
        try {
            runProgram({TESSAROLL_PYTHON, "-c", "import PIL, numpy"}, 1, true);
            return true;
        } catch (const std::runtime_error &) {
            return false;
        }
    }();
    return can;
}

// ---- where the files go --------------------------------------------------------------------------

enum Where { Disk = 0, Memory = 1 };
const char *const WhereNames[] = {"disk", "shm"};

// A folder of this process's own under /dev/shm, removed when the process ends; empty unless
// /dev/shm is a memory file system's folder itself, not a link or anything else.
struct MemoryFolder {
    std::string path;
    MemoryFolder()
    {
        struct statfs about {};
        if (!fs::is_directory(fs::symlink_status("/dev/shm")) || ::statfs("/dev/shm", &about) != 0
            || static_cast<unsigned long>(about.f_type) != TMPFS_MAGIC)
            return;
        char name[] = "/dev/shm/tessaroll-bench-XXXXXX";
        if (::mkdtemp(name))
            path = name;
    }
    ~MemoryFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            fs::remove_all(path, ignored);
    }
};

MemoryFolder &memoryFolder()
{
    static MemoryFolder folder;
    return folder;
}

std::string baseOf(Where where) { return where == Disk ? batch().root() : memoryFolder().path; }

// Writes back whatever is dirty on the file system of `base`, outside any timing.
void settle(const std::string &base)
{
    const int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

std::size_t fileCount(const std::string &folder)
{
    return std::size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The folders of a memory file system go after each iteration (its files take memory, and it has no
// lazy reuse of inodes to avoid); those on disk when the benchmark is over, as in the other batch
// benchmarks.
void afterIteration(Where where)
{
    if (where == Memory)
        batch().removeFolders();
}

// ---- what the bare loop writes -------------------------------------------------------------------

const std::vector<FileBytes> &convertedFiles(bool animate)
{
    static std::map<bool, std::vector<FileBytes>> files;
    auto &found = files[animate];
    if (found.empty()) {
        const std::string folder = batch().newFolder(animate ? "reference-animated" : "reference");
        runConverter(folder, batch().pictures, allCores(),
                     animate ? std::vector<std::string>{"--animate"} : std::vector<std::string>{});
        found = readFolder(folder);
        fs::remove_all(folder);
    }
    return found;
}

bool sameFiles(const std::string &folder, const std::vector<FileBytes> &expected)
{
    const std::vector<FileBytes> written = readFolder(folder);
    return written.size() == expected.size()
           && std::equal(written.begin(), written.end(), expected.begin(), [](const FileBytes &a, const FileBytes &b) {
                  return a.name == b.name && a.bytes == b.bytes;
              });
}

// ---- side by side --------------------------------------------------------------------------------

struct Contender {
    std::string name;
    std::function<Timing(const std::string &folder)> run;
    std::size_t files;
    Timing total;
    double best = 0;   // the least wall-clock time of the iterations
};

// NAME_sleeps/pic and the wait counter's counts per picture, for a contender whose runs counted them.
void setWaitCounters(benchmark::State &state, const Contender &contender)
{
    const Waits &waits = contender.total.waits;
    if (waits.pictures <= 0)
        return;
    state.counters[contender.name + "_sleeps/pic"] = waits.sleeps / waits.pictures;
#ifdef TESSAROLL_WAIT_COUNTER
    state.counters[contender.name + "_mutex/pic"] = waits.mutexWaits / waits.pictures;
    state.counters[contender.name + "_cond/pic"] = waits.condWaits / waits.pictures;
    state.counters[contender.name + "_flock/pic"] = waits.flockBlocks / waits.pictures;
#endif
}

// Processor seconds the whole machine spent busy so far, from /proc/stat.
double machineBusySeconds()
{
    std::FILE *stat = std::fopen("/proc/stat", "r");
    if (!stat)
        return 0;
    unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    const int read = std::fscanf(stat, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &user, &nice, &system, &idle,
                                 &iowait, &irq, &softirq, &steal);
    std::fclose(stat);
    if (read != 8)
        return 0;
    return double(user + nice + system + irq + softirq + steal) / double(::sysconf(_SC_CLK_TCK));
}

// Processor seconds of this process and of the programs it has waited for.
double ownSeconds()
{
    double seconds = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage {};
        ::getrusage(who, &usage);
        seconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                   + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    }
    return seconds;
}

// Runs every contender once an iteration, taking turns at going first; sets the iteration time to
// the first contender's wall-clock time, the counters NAME_s to each one's best wall-clock time and
// NAME_cpu_s to a program's mean processor time.
// Returns false after reporting an error.
bool runSideBySide(benchmark::State &state, Where where, std::vector<Contender> &contenders,
                   const std::function<bool(const Contender &, const std::string &)> &check = {})
{
    const std::string base = baseOf(where);
    if (base.empty()) {
        state.SkipWithError("there is no /dev/shm");
        return false;
    }
    const double busyAtStart = machineBusySeconds();
    const double ownAtStart = ownSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::size_t first = 0;
    for (auto _ : state) {
        double lead = 0;
        for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
            const std::size_t which = (first + turn) % contenders.size();
            Contender &contender = contenders[which];
            const std::string folder = batch().newFolderIn(base, contender.name.c_str());
            settle(base);
            try {
                const Timing timing = contender.run(folder);
                contender.total.wall += timing.wall;
                contender.best = contender.best > 0 ? std::min(contender.best, timing.wall) : timing.wall;
                if (which == 0)
                    lead = timing.wall;
                contender.total.cpu += timing.cpu;
                contender.total.waits += timing.waits;
            } catch (const std::exception &error) {
                state.SkipWithError(error.what());
                return false;
            }
            if (fileCount(folder) != contender.files || (check && !check(contender, folder))) {
                state.SkipWithError((contender.name + " did not write the files expected").c_str());
                return false;
            }
        }
        state.SetIterationTime(lead);
        first = (first + 1) % contenders.size();
        afterIteration(where);
    }
    // Other work on the machine shows here: the processors that others kept busy, on average, while
    // the row ran.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["others_cpus"] =
        std::max(0.0, (machineBusySeconds() - busyAtStart) - (ownSeconds() - ownAtStart)) / wall;
    const double iterations = double(state.iterations());
    for (const Contender &contender : contenders) {
        state.counters[contender.name + "_s"] = contender.best;
        if (contender.total.cpu > 0)
            state.counters[contender.name + "_cpu_s"] = contender.total.cpu / iterations;
        setWaitCounters(state, contender);
    }
    batch().removeFolders();
    return true;
}

// The best wall-clock time of the contender of that name, 0 when there is none.
double wallOf(const std::vector<Contender> &contenders, const std::string &name)
{
    for (const Contender &contender : contenders) {
        if (contender.name == name)
            return contender.best;
    }
    return 0;
}

void setRatio(benchmark::State &state, const std::vector<Contender> &contenders, const std::string &a,
              const std::string &b)
{
    state.counters[a + "/" + b] = wallOf(contenders, a) / wallOf(contenders, b);
}

constexpr int TallSets = 4000;
constexpr int TallParts = 8;
constexpr int SetHeight = 192;

// One 256 x (192 * 4000) RGBA picture of the "other" layout and the same rows cut into 8 pictures,
// written by libpng row by row (the whole picture never in memory), quickly compressed.
struct TallPictures {
    std::string tall;
    std::vector<std::string> parts;

    TallPictures()
    {
        const std::string root = batch().root();
        tall = root + "/tall.png";
        for (int k = 0; k < TallParts; ++k)
            parts.push_back(root + "/part" + std::to_string(k) + ".png");
        constexpr int Width = 256;
        constexpr int PartRows = SetHeight * TallSets / TallParts;
        Writer whole(tall, Width, PartRows * TallParts);
        ArtworkPainter painter(Width, 7);
        std::vector<std::uint8_t> row(Width * 4);
        for (int k = 0; k < TallParts; ++k) {
            Writer part(parts[std::size_t(k)], Width, PartRows);
            for (int y = 0; y < PartRows; ++y) {
                painter.paintRow(k * PartRows + y, row.data());
                whole.row(row.data());
                part.row(row.data());
            }
        }
    }

    class Writer {
    public:
        Writer(const std::string &path, int width, int height) : m_path(path)
        {
            m_file = std::fopen(path.c_str(), "wb");
            m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            m_info = m_png ? png_create_info_struct(m_png) : nullptr;
            if (!m_file || !m_info || setjmp(png_jmpbuf(m_png)))
                throw std::runtime_error("cannot write " + path);
            png_init_io(m_png, m_file);
            png_set_IHDR(m_png, m_info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                         PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_set_compression_level(m_png, 1);
            png_set_filter(m_png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
            png_write_info(m_png, m_info);
        }
        void row(const std::uint8_t *rgba)
        {
            if (setjmp(png_jmpbuf(m_png)))
                throw std::runtime_error("cannot write " + m_path);
            png_write_row(m_png, rgba);
        }
        ~Writer()
        {
            if (m_png && !setjmp(png_jmpbuf(m_png)))
                png_write_end(m_png, nullptr);
            png_destroy_write_struct(&m_png, &m_info);
            if (m_file)
                std::fclose(m_file);
        }
        Writer(const Writer &) = delete;
        Writer &operator=(const Writer &) = delete;

    private:
        std::string m_path;
        std::FILE *m_file = nullptr;
        png_structp m_png = nullptr;
        png_infop m_info = nullptr;
    };
};

const TallPictures &tallPictures()
{
    static const TallPictures pictures;
    return pictures;
}

constexpr std::size_t TilesetCount = std::size_t(PictureCount) * FramesPerPicture;

// The wall-clock times of the converter and the script on one processor, by where, for the speed-up
// of the later rows.
std::map<int, std::pair<double, double>> oneCoreWall;

// The files a reference run of the converter wrote, or none after reporting why.
const std::vector<FileBytes> *referenceFiles(benchmark::State &state, bool animate)
{
    try {
        return &convertedFiles(animate);
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return nullptr;
    }
}

void BM_Batch(benchmark::State &state, Where where, unsigned cores)
{
    const std::vector<FileBytes> *reference = referenceFiles(state, false);
    if (!reference)
        return;
    const std::vector<FileBytes> &files = *reference;
    std::vector<Contender> contenders{
        {"cli", [&](const std::string &folder) { return runConverter(folder, batch().pictures, cores); }, TilesetCount, {}},
        {"plain", [&](const std::string &folder) { return runBare(folder, files, BareWrite::Plain, cores); },
         files.size(), {}},
        {"durable", [&](const std::string &folder) { return runBare(folder, files, BareWrite::DurableBatched, cores); },
         files.size(), {}},
        {"each", [&](const std::string &folder) { return runBare(folder, files, BareWrite::DurableEach, cores); },
         files.size(), {}},
    };
    if (scriptCanRun())
        contenders.push_back({"script", [&](const std::string &folder) { return runScript(folder, cores); },
                              TilesetCount, {}});
    const std::string baseline = baselineProgram();
    if (!baseline.empty()) {
        contenders.push_back(
            {"base", [&](const std::string &folder) { return runConverter(folder, batch().pictures, cores, {}, baseline); },
             TilesetCount, {}});
    }
    // The script's files are compared with the converter's once, on the first row.
    static bool scriptChecked = false;
    const auto check = [&](const Contender &contender, const std::string &folder) {
        if (contender.name != "script" || scriptChecked)
            return true;
        scriptChecked = true;
        return sameFiles(folder, files);
    };
    if (!runSideBySide(state, where, contenders, check))
        return;
    if (!baseline.empty())
        setRatio(state, contenders, "base", "cli");
    setRatio(state, contenders, "durable", "plain");
    setRatio(state, contenders, "cli", "durable");
    setRatio(state, contenders, "cli", "plain");
    const double cli = wallOf(contenders, "cli");
    const double script = wallOf(contenders, "script");
    if (script > 0)
        setRatio(state, contenders, "script", "cli");
    if (cores == 1)
        oneCoreWall[where] = {cli, script};
    else if (const auto one = oneCoreWall.find(where); one != oneCoreWall.end()) {
        state.counters["cli_speedup"] = one->second.first / cli;
        if (script > 0)
            state.counters["script_speedup"] = one->second.second / script;
    }
    state.counters["cli_tilesets/s"] = double(TilesetCount) / cli;
}

void BM_Animate(benchmark::State &state, Where where)
{
    const std::vector<FileBytes> *reference = referenceFiles(state, true);
    if (!reference)
        return;
    const std::vector<FileBytes> &files = *reference;
    const unsigned cores = allCores();
    std::vector<Contender> contenders{
        {"animate",
         [&](const std::string &folder) { return runConverter(folder, batch().pictures, cores, {"--animate"}); },
         files.size(), {}},
        {"plain", [&](const std::string &folder) { return runBare(folder, files, BareWrite::Plain, cores); },
         files.size(), {}},
        {"durable", [&](const std::string &folder) { return runBare(folder, files, BareWrite::DurableBatched, cores); },
         files.size(), {}},
    };
    const std::string baseline = baselineProgram();
    if (!baseline.empty()) {
        contenders.push_back({"base",
                              [&](const std::string &folder) {
                                  return runConverter(folder, batch().pictures, cores, {"--animate"}, baseline);
                              },
                              files.size(), {}});
    }
    if (!runSideBySide(state, where, contenders))
        return;
    if (!baseline.empty())
        setRatio(state, contenders, "base", "animate");
    setRatio(state, contenders, "animate", "plain");
    setRatio(state, contenders, "animate", "durable");
    setRatio(state, contenders, "durable", "plain");
    state.counters["files"] = double(files.size());
}

void BM_Tall(benchmark::State &state, Where where)
{
    const TallPictures *made = nullptr;
    try {
        made = &tallPictures();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return;
    }
    const TallPictures &pictures = *made;
    const unsigned cores = allCores();
    const std::vector<std::string> options{"--format", "other"};
    std::vector<Contender> contenders{
        {"tall", [&](const std::string &folder) { return runConverter(folder, {pictures.tall}, cores, options); },
         std::size_t(TallSets), {}},
        {"parts", [&](const std::string &folder) { return runConverter(folder, pictures.parts, cores, options); },
         std::size_t(TallSets), {}},
        // What of the tall picture's time is reading it: one set's preview, which reads and lays out
        // the whole picture as the conversion does and writes one small PNG.
        {"intake",
         [&](const std::string &folder) {
             fs::create_directory(folder);
             return runProgram({TESSAROLL_CLI_PROGRAM, "preview", "--format", "other", "--set", "1", "-o",
                                folder + "/preview.png", pictures.tall},
                               cores);
         },
         1, {}},
    };
    if (!runSideBySide(state, where, contenders))
        return;
    setRatio(state, contenders, "tall", "parts");
    setRatio(state, contenders, "intake", "parts");
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::vector<unsigned> rows;
    for (const unsigned cores : {1u, 2u, 4u, 8u, allCores()}) {
        if (cores <= allCores() && std::find(rows.begin(), rows.end(), cores) == rows.end())
            rows.push_back(cores);
    }
    for (const Where where : {Disk, Memory}) {
        const std::string at = WhereNames[where];
        for (const unsigned cores : rows) {
            benchmark::RegisterBenchmark(("Batch/" + at + "/cores:" + std::to_string(cores)).c_str(), BM_Batch, where,
                                         cores)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3)
                ->UseManualTime();
        }
    }
    for (const Where where : {Disk, Memory}) {
        const std::string at = WhereNames[where];
        benchmark::RegisterBenchmark(("Animate/" + at).c_str(), BM_Animate, where)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseManualTime();
        benchmark::RegisterBenchmark(("Tall/" + at).c_str(), BM_Tall, where)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseManualTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
