// The window's start as a user meets it: from launching the program to its first paint event, and to
// the end of the painting of that first frame, on the offscreen platform, beside a bare Qt dialog with
// a list and two buttons started the same way by the same program. Each iteration starts both; the
// ratios compare the median and the fastest starts. (Work left to the painting, such as loading the
// font engines that draw the texts, shows only in the second.)
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
    double firstPaint;   // seconds from spawning the child to its first paint event
    double firstFrame;   // and to the end of the painting of that frame
};

// The start of the child in `mode`, as it reports it on descriptor 3; what it prints goes to the file
// `output`.
Start startOf(const char *mode, const std::string &output)
{
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    char *argv[] = {const_cast<char *>(WINDOW_START_CHILD), const_cast<char *>(mode), nullptr};
    const auto start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, WINDOW_START_CHILD, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    char byte = 0;
    const bool painted = spawned == 0 && read(channel[0], &byte, 1) == 1 && byte == 'p';
    const auto paintEvent = Clock::now();
    const bool framed = painted && read(channel[0], &byte, 1) == 1 && byte == 'f';
    const auto frame = Clock::now();
    close(channel[0]);
    if (spawned == 0)
        waitpid(child, nullptr, 0);
    if (!framed)
        throw std::runtime_error("the child did not paint");
    return {std::chrono::duration<double>(paintEvent - start).count(), std::chrono::duration<double>(frame - start).count()};
}

void BM_WindowStartAgainstBareDialog(benchmark::State &state)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The window reads the settings a run left; the children read none of the user's.
    const QTemporaryDir config;
    if (!config.isValid()) {
        state.SkipWithError("no settings folder");
        return;
    }
    setenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData(), 1);
    const std::string output = QFile::encodeName(config.filePath("output")).toStdString();
    std::vector<double> window, bare, windowFrame, bareFrame;
    for (auto _ : state) {
        Start started{};
        try {
            started = startOf("bare", output);
            bare.push_back(started.firstPaint);
            bareFrame.push_back(started.firstFrame);
            started = startOf("window", output);
        } catch (const std::exception &error) {
            state.SkipWithError(error.what());
            return;
        }
        window.push_back(started.firstPaint);
        windowFrame.push_back(started.firstFrame);
        state.SetIterationTime(window.back());
    }
    // Starts on a shared machine spread widely; the median and the fastest of each say more than
    // the mean, which one slow start moves.
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    };
    const auto best = [](const std::vector<double> &times) { return *std::min_element(times.begin(), times.end()); };
    state.counters["window_ms"] = median(window) * 1e3;
    state.counters["bare_ms"] = median(bare) * 1e3;
    state.counters["ratio"] = median(window) / median(bare);
    state.counters["best_ratio"] = best(window) / best(bare);
    state.counters["window_frame_ms"] = median(windowFrame) * 1e3;
    state.counters["bare_frame_ms"] = median(bareFrame) * 1e3;
    state.counters["frame_ratio"] = median(windowFrame) / median(bareFrame);
    state.counters["best_frame_ratio"] = best(windowFrame) / best(bareFrame);
}
BENCHMARK(BM_WindowStartAgainstBareDialog)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
