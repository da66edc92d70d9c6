// "Import every set…" of a tall picture of 1041 block sets, as the window writes it into a new folder,
// beside the converter writing the same 1041 tilesets of the same picture.
#include "app/importer.h"
#include "cli/commands.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <sstream>
#include <stdexcept>
#include <string>

using namespace tessaroll;

namespace {

constexpr int Sets = 1041;

struct Picture {
    QTemporaryDir dir;
    std::string path;
    int serial = 0;

    Picture()
    {
        // 1041 sets of 192 rows make the picture 199872 rows tall, about 205 MB at four bytes a
        // pixel.
        QImage image(256, 192 * Sets, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x, y & 0xff, (x * 7 + y / 192) & 0xff));
        path = dir.filePath("blocks.png").toStdString();
        if (!image.save(QString::fromStdString(path), "PNG"))
            throw std::runtime_error("cannot make the picture");
    }
    // A folder of its own for every run, kept to the end: ext4 passes over recently freed inodes.
    std::string newFolder() { return dir.filePath("out" + QString::number(serial++)).toStdString(); }
};

Picture &picture()
{
    // Built by the first call, from whichever benchmark runs first. Both benchmarks make that call
    // outside their timed part, so painting and saving the PNG is not measured.
    static Picture made;
    return made;
}

void BM_WindowExportOfEverySet(benchmark::State &state)
{
    // Taking the picture in happens once, before the loop. The intake is checked before it is
    // moved into the importer, and the file list is asked for after that.
    Importer importer;
    importer.chooseFormat(sfOtherImage);
    importer.closeGate();
    Intake intake;
    takeInPicture(picture().path, importer.request(false), intake);
    importer.taken(intake);
    if (!intake.accepted())
        throw std::runtime_error("the picture is refused");
    importer.accept(std::move(intake));
    const std::vector<OutputFile> files = importer.everySetFiles();
    for (auto _ : state) {
        // Making the folder stays out of the measurement; planning the export and writing the
        // files are both timed.
        state.PauseTiming();
        const std::string folder = picture().newFolder();
        if (!QDir().mkdir(QString::fromStdString(folder)))
            throw std::runtime_error("cannot make the folder");
        state.ResumeTiming();
        const Importer::FolderExport plan = importer.prepareFolderExport(folder, files);
        if (!importer.writeFolderExport(plan, files, [](int) { return true; }))
            throw std::runtime_error("the export was not written");
    }
    state.counters["files"] = double(files.size());
}
// Wall-clock time counts waiting for the disk and work on other threads, which the main thread's
// processor time would miss.
BENCHMARK(BM_WindowExportOfEverySet)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConverterOfTheSamePicture(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        cli::ConvertOptions options;
        options.format = sfOtherImage;
        options.quiet = true;
        options.outputDir = picture().newFolder();
        // The converter starts from the picture's path, so its time includes reading the picture,
        // which the window's benchmark does before its loop.
        options.inputs = cli::InputNames(std::vector<std::string>{picture().path});
        std::ostringstream out;
        std::ostringstream err;
        state.ResumeTiming();
        if (cli::runConvert(options, out, err) != 0)
            throw std::runtime_error(err.str());
    }
}
BENCHMARK(BM_ConverterOfTheSamePicture)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
