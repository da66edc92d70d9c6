// Vertical 8x6 conversion of a 2000-set picture: time, and peak memory against the picture's size.
#include "convert/intake.h"

#include "process_status.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace tessaroll;
using tessaroll::bench::statusBytes;

namespace {

constexpr int Sets = 2000;

// The picture and one conversion of it run once per process (this executable holds nothing else of
// that size), so VmHWM minus the resident size before the picture is the peak the conversion needs.
void BM_Vertical8x6(benchmark::State &state)
{
    const double before = statusBytes("VmRSS");
    Raster picture(256, 192 * Sets);
    for (int y = 0; y < picture.height(); ++y) {
        std::uint8_t *row = picture.scanLine(y);
        for (int i = 0; i < picture.bytesPerLine(); ++i)
            row[i] = std::uint8_t(i + y);
    }
    const double pictureBytes = double(picture.bytesPerLine()) * picture.height();
    for (auto _ : state) {
        Raster strip = convertVertical8x6(picture);
        benchmark::DoNotOptimize(strip.scanLine(0));
    }
    const double peak = statusBytes("VmHWM") - before;
    state.counters["picture_MB"] = pictureBytes / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_x_picture"] = peak / pictureBytes;
    state.counters["Mpixel/s"] = benchmark::Counter(double(state.iterations()) * 256.0 * 192.0 * Sets / 1e6,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Vertical8x6)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
