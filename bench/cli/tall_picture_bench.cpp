// A tall "Other / Image" picture converted by tessaroll-cli beside libpng's decode alone of the same
// file, each a process of its own: wall time and peak resident memory (getrusage of the child), side
// by side in one run. The pictures are 256 wide: 4000 sets of 192 rows (256 x 768000) and 500 sets of
// the benchmarks' pixel-art sample, which deflates to almost nothing and decodes quickly, and 4000
// sets with a little noise in every pixel, which takes libpng about 2.5 times as long, nearer to
// drawn art. TESSAROLL_TALL_SETS sets another height for the tall ones. With TESSAROLL_BASELINE_CLI
// naming another build of tessaroll-cli, that build runs beside this one.
#include "sample_pictures.h"

#include <benchmark/benchmark.h>

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int Width = 256;
constexpr int SetRows = 192;

int tallSets()
{
    const char *sets = std::getenv("TESSAROLL_TALL_SETS");
    return sets && std::atoi(sets) > 0 ? std::atoi(sets) : 4000;
}

// The pictures and the output folder, in a temporary folder of their own.
struct Files {
    fs::path folder;
    std::string tall;
    std::string smaller;
    std::string noisy;

    Files()
    {
        char pattern[] = "/tmp/tessaroll-tall-XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("cannot make a temporary folder");
        folder = pattern;
        tall = (folder / "tall.png").string();
        smaller = (folder / "smaller.png").string();
        noisy = (folder / "noisy.png").string();
        tessaroll::bench::writeSample(tall, Width, SetRows * tallSets(), tessaroll::bench::SampleKind::Rgb);
        tessaroll::bench::writeSample(smaller, Width, SetRows * 500, tessaroll::bench::SampleKind::Rgb);
        writeNoisy(noisy, Width, SetRows * tallSets());
    }

    // 8 x 8 blocks of colour, each pixel a little off its block's colour.
    static void writeNoisy(const std::string &path, int width, int height)
    {
        std::FILE *file = std::fopen(path.c_str(), "wb");
        if (!file)
            throw std::runtime_error("cannot write " + path);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            std::fclose(file);
            throw std::runtime_error("cannot write " + path);
        }
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(std::size_t(width) * 3);
        std::uint32_t noise = 1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                noise = noise * 1664525u + 1013904223u;
                const int block = (x / 8) * 31 + (y / 8) * 17;
                for (int c = 0; c < 3; ++c)
                    row[std::size_t(3 * x + c)] = png_byte((block * (c + 3) + int(noise >> (8 + 4 * c)) % 6) & 0xff);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
    }
    ~Files()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string output() const { return (folder / "out").string(); }
};

Files &files()
{
    static Files instance;
    return instance;
}

std::string selfPath;

struct Usage {
    double wall = 0;
    double peakBytes = 0;
};

// Runs `argv` as a child process, its output thrown away; its wall time and peak resident memory.
Usage runChild(std::vector<std::string> args)
{
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (std::FILE *null = std::fopen("/dev/null", "w")) {
            dup2(fileno(null), STDOUT_FILENO);
            dup2(fileno(null), STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("a child process failed: " + args[0]);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            double(usage.ru_maxrss) * 1024.0};
}

// libpng's decode alone, row by row into one row buffer: the floor of any reading of the file.
int decodeAlone(const char *path)
{
    std::FILE *file = std::fopen(path, "rb");
    if (!file)
        return 1;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
        return 1;
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_strip_16(png);
    png_set_expand(png);
    png_read_update_info(png, info);
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    const png_uint_32 height = png_get_image_height(png, info);
    for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return 0;
}

enum Runner { Decode, Cli, BaselineCli };

void BM_TallPicture(benchmark::State &state)
{
    const int which = int(state.range(0));
    const bool tall = which != 1;
    const Runner runner = Runner(state.range(1));
    const std::string &picture = which == 0 ? files().tall : which == 1 ? files().smaller : files().noisy;
    const char *baseline = std::getenv("TESSAROLL_BASELINE_CLI");
    if (runner == BaselineCli && !baseline) {
        state.SkipWithError("TESSAROLL_BASELINE_CLI names no other build");
        return;
    }
    const int sets = tall ? tallSets() : 500;
    state.SetLabel(std::to_string(Width) + " x " + std::to_string(SetRows * sets) + (which == 2 ? " noisy, " : ", ")
                   + (runner == Decode ? "libpng decode alone" : runner == Cli ? "tessaroll-cli" : "baseline tessaroll-cli"));
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ignored;
        fs::remove_all(files().output(), ignored);
        fs::create_directories(files().output());
        state.ResumeTiming();
        Usage usage;
        if (runner == Decode)
            usage = runChild({selfPath, "--decode-alone", picture});
        else
            usage = runChild({runner == Cli ? TESSAROLL_CLI_PROGRAM : baseline, "convert", "--quiet", "--output-dir",
                              files().output(), picture});
        state.SetIterationTime(usage.wall);
        peak = std::max(peak, usage.peakBytes);
        if (runner != Decode && std::distance(fs::directory_iterator(files().output()), fs::directory_iterator()) != sets)
            state.SkipWithError("the converter wrote another number of tilesets than the picture has sets");
    }
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["sets"] = sets;
    state.counters["set_MB"] = double(Width) * SetRows * 3 / 1e6;
}
BENCHMARK(BM_TallPicture)
    ->ArgsProduct({{0, 1, 2}, {Decode, Cli, BaselineCli}})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--decode-alone")
        return decodeAlone(argv[2]);
    selfPath = fs::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
