// The file layer alone: groups of small files written the durable way (FileGroup: temporaries, the
// sync, the names under the folder's lock, the folder's sync), and single files through AtomicFile,
// on the disk (a folder under TMPDIR) and on a memory file system (/dev/shm), where the system calls
// themselves are most of the cost:
//
//   BM_NewGroup/WHERE/files:N      a group of N files of 4 KiB into an empty folder (links)
//   BM_ReplacingGroup/WHERE/files:N  the same N files replaced where they are (exchanges)
//   BM_OneFile/WHERE/replace:R      one 4 KiB file through AtomicFile, new (0) or replaced (1)
//
// Iteration time is the wall-clock time of one group or file; the folder a new group went into is
// emptied outside the timing.
#include "platform/files/atomic_file.h"
#include "platform/files/file_group.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <sys/vfs.h>
#include <unistd.h>

#include <linux/magic.h>

namespace {

namespace fs = std::filesystem;
using namespace tessaroll;

constexpr std::size_t FileBytes = 4096;

enum Where { Disk = 0, Memory = 1 };
const char *const WhereNames[] = {"disk", "shm"};

// A folder of this process's own, removed when the process ends; for Memory it is under /dev/shm,
// and empty unless /dev/shm is a memory file system's folder itself.
struct OwnFolder {
    std::string path;
    explicit OwnFolder(Where where)
    {
        std::string base;
        if (where == Memory) {
            struct statfs about {};
            if (!fs::is_directory(fs::symlink_status("/dev/shm")) || ::statfs("/dev/shm", &about) != 0
                || static_cast<unsigned long>(about.f_type) != TMPFS_MAGIC)
                return;
            base = "/dev/shm";
        } else {
            const char *tmp = std::getenv("TMPDIR");
            base = tmp && *tmp ? tmp : "/tmp";
        }
        std::string name = base + "/tessaroll-file-bench-XXXXXX";
        if (::mkdtemp(name.data()))
            path = name;
    }
    ~OwnFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            fs::remove_all(path, ignored);
    }
};

OwnFolder &folderOf(Where where)
{
    static OwnFolder disk(Disk);
    static OwnFolder memory(Memory);
    return where == Disk ? disk : memory;
}

const std::vector<std::uint8_t> &bytes()
{
    static const std::vector<std::uint8_t> content = [] {
        std::vector<std::uint8_t> filled(FileBytes);
        for (std::size_t i = 0; i < filled.size(); ++i)
            filled[i] = std::uint8_t(i * 7);
        return filled;
    }();
    return content;
}

std::string nameOf(int i) { return "file" + std::to_string(i) + ".tst"; }

// Writes `count` files as one group into `folder`.
void writeGroup(const OutputFolder &folder, int count, Replace replace)
{
    std::vector<std::unique_ptr<AtomicFile>> targets;
    targets.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        targets.push_back(std::make_unique<AtomicFile>(folder, nameOf(i), folder.path() + "/" + nameOf(i)));
    FileGroup group{std::size_t(count)};
    for (const auto &target : targets)
        group.add(*target, bytes(), replace);
    group.commit(AtomicFile::FolderSync::Now);
}

bool ready(benchmark::State &state, Where where)
{
    state.SetLabel(WhereNames[where]);
    if (folderOf(where).path.empty()) {
        state.SkipWithError(where == Memory ? "there is no /dev/shm" : "no temporary folder");
        return false;
    }
    return true;
}

void BM_NewGroup(benchmark::State &state)
{
    const Where where = Where(state.range(0));
    const int count = int(state.range(1));
    if (!ready(state, where))
        return;
    const std::string path = folderOf(where).path + "/new";
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ignored;
        fs::remove_all(path, ignored);
        fs::create_directory(path);
        const OutputFolder folder(path);
        state.ResumeTiming();
        writeGroup(folder, count, Replace::Never);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_ReplacingGroup(benchmark::State &state)
{
    const Where where = Where(state.range(0));
    const int count = int(state.range(1));
    if (!ready(state, where))
        return;
    const std::string path = folderOf(where).path + "/replaced";
    fs::create_directories(path);
    const OutputFolder folder(path);
    writeGroup(folder, count, Replace::Existing);
    for (auto _ : state)
        writeGroup(folder, count, Replace::Existing);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_OneFile(benchmark::State &state)
{
    const Where where = Where(state.range(0));
    const bool replace = state.range(1) != 0;
    if (!ready(state, where))
        return;
    const std::string path = folderOf(where).path + "/one.tst";
    for (auto _ : state) {
        if (!replace) {
            state.PauseTiming();
            ::unlink(path.c_str());
            state.ResumeTiming();
        }
        writeFileAtomically(path, bytes(), replace ? Replace::Existing : Replace::Never);
    }
}

void groupArguments(benchmark::internal::Benchmark *bench)
{
    bench->ArgNames({"where", "files"});
    for (const int where : {Disk, Memory})
        for (const int files : {1, 16, 256})
            bench->Args({where, files});
}

} // namespace

BENCHMARK(BM_NewGroup)->Apply(groupArguments)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReplacingGroup)->Apply(groupArguments)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OneFile)
    ->ArgNames({"where", "replace"})
    ->Args({Disk, 0})
    ->Args({Disk, 1})
    ->Args({Memory, 0})
    ->Args({Memory, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

BENCHMARK_MAIN();
