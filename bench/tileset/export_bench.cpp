// Export of one set (compose + write) against the bare cost of writing a tileset's bytes the same way.
#include "platform/files/atomic_file.h"
#include "tileset/tile_sheet.h"
#include "tileset/tileset_file.h"
#include "tileset/tileset_output.h"

#include <benchmark/benchmark.h>

#include <QSaveFile>
#include <QTemporaryDir>

#include <array>
#include <cstdlib>

using namespace tessaroll;

namespace {

// Each channel keeps only the low 8 bits, so the pattern repeats every 256 pixels: x = 300, y = 5
// gives (44, 5, 41).
Raster patterned(int width, int height)
{
    Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            raster.setPixel(x, y, Rgb{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y)});
    return raster;
}

struct Inputs {
    SourceFormat format;
    Raster strip;
    int selectedSet;
};

// Both strips are four sets wide, at 96 or 256 pixels a set; sets count from 0, so set 2 is the
// third.
Inputs inputsFor(bool autotile)
{
    if (autotile)
        return {sfRpgMakerXP, patterned(96 * 4, 128), 2};
    return {sfOtherImage, patterned(256 * 4, 192), 2};
}

void BM_ComposeSheet(benchmark::State &state)
{
    const Inputs in = inputsFor(state.range(0) != 0);
    const Raster guide = patterned(128, 128);
    // Strip, guide and sheet are made before the loop, so only composing is timed, into the same
    // sheet each time.
    Raster sheet = newTileSheet();
    for (auto _ : state) {
        composeSheet(sheet, in.format, in.strip, in.selectedSet, guide);
        benchmark::DoNotOptimize(sheet.scanLine(0));
    }
    state.SetLabel(state.range(0) ? "autotile set" : "block set");
}
BENCHMARK(BM_ComposeSheet)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_ExportSet(benchmark::State &state)
{
    const Inputs in = inputsFor(state.range(0) != 0);
    const Raster guide = patterned(128, 128);
    QTemporaryDir dir;
    const std::string path = dir.filePath("export.tst").toStdString();
    // The 4 has to match the number of sets in the strip from inputsFor.
    const ConvertedPicture picture{in.format, "export", 4, in.strip, guide};
    const OutputFile file = Tilesets.filesOfSet(picture, in.selectedSet).front();
    OutputBuffer buffer;
    // The first pass finds no file at path; later ones replace it, which Replace::Existing allows.
    for (auto _ : state)
        writeFileAtomically(path, file.write(buffer), Replace::Existing);
    state.SetLabel(state.range(0) ? "autotile set" : "block set");
}
BENCHMARK(BM_ExportSet)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The floor: 165,894 prepared bytes written through QSaveFile in 55 writes and committed.
void BM_WriteTilesetBytesOnly(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bare.tst");
    std::array<char, TilesetHeaderSize> header{20, 0, 54, 0, 1, 0};
    std::array<char, TilesetRecordSize> record;
    record.fill(7);
    for (auto _ : state) {
        QSaveFile file(path);
        // Unbuffered passes each write straight on: one header and 54 records make the 55 writes,
        // 6 + 54 * 3072 = 165,894 bytes.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            std::abort();
        file.write(header.data(), header.size());
        for (int t = 0; t < TilesetTileCount; ++t)
            file.write(record.data(), record.size());
        // The writes above go unchecked because commit() returns false after an earlier write
        // error; aborting keeps a failed run from being reported as a time.
        if (!file.commit())
            std::abort();
    }
}
BENCHMARK(BM_WriteTilesetBytesOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
