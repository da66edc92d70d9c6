// The port of a whole RPG Maker MV/MZ project side by side with converting its sheets alone: a project
// of 50 maps of 100 x 100 over 6 tilesets of 9 sheets each (A1 to E, 54 sheets), against `convert
// --animate` of its 24 A1 to A4 sheets and `tiles` of its 30 A5 to E sheets. Each runs as its own
// process (tessaroll-cli), taking turns at going first, and reports its wall-clock and processor
// times and its peak memory; the project is also ported with 20 of its maps, so that the peaks show
// whether memory grows with the number of maps (a port holds as many maps at once as it has workers,
// up to 15 here, so both counts are above that).
//
// The maps are drawn as editors draw them: ground autotiles in patches, water, walls, things of the
// B to E sheets, a few tiles above characters, shadows along walls and regions, so that composed
// tiles repeat as they do in games.
#include "batch_pictures.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int TilesetCount = 6;
constexpr int MapCount = 50;
constexpr int FewMaps = 20;
constexpr int MapSide = 100;

struct SheetSize {
    const char *slot;
    int width;
    int height;
};
constexpr std::array<SheetSize, 9> Sizes{{{"A1", 768, 576}, {"A2", 768, 576}, {"A3", 768, 384}, {"A4", 768, 720},
                                          {"A5", 384, 768}, {"B", 768, 768}, {"C", 768, 768}, {"D", 768, 768},
                                          {"E", 768, 768}}};

void writeJson(const fs::path &file, const QJsonValue &value)
{
    const QByteArray text = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    std::ofstream(file, std::ios::binary).write(text.constData(), text.size());
}

// The flags of a tileset: walls of A3 and A4 block, water blocks, a B tile in eight blocks, a C tile
// in six is drawn above characters, an A2 autotile in eight is a table.
QJsonArray tilesetFlags(std::mt19937 &random)
{
    QJsonArray flags;
    for (int id = 0; id < 8192; ++id) {
        int flag = 0x0600;
        if (id == 0)
            flag = 0x0010;
        else if (id >= 4352)
            flag |= 0x000f;
        else if (id >= 2048 && id < 2816)
            flag = 0x080f;
        else if (id >= 2816 && ((id - 2816) / 48) % 8 == 7)
            flag |= 0x0080 | 0x000f;
        else if (id < 256 && random() % 8 == 0)
            flag |= 0x000f;
        else if (id >= 256 && id < 512 && random() % 6 == 0)
            flag = 0x0010;
        flags.append(flag);
    }
    return flags;
}

// One map: patches of ground, a lake, a wall of A3 with its shadow below, things on layer 2, a few
// tiles above characters on layer 3, and regions.
QJsonObject mapData(int tileset, std::mt19937 &random)
{
    const int cells = MapSide * MapSide;
    std::vector<int> data(std::size_t(6 * cells), 0);
    const auto at = [&](int layer, int x, int y) -> int & { return data[std::size_t(layer * cells + y * MapSide + x)]; };
    const int shape[] = {0, 1, 2, 3, 4, 8, 12, 16, 20, 24, 28, 32, 34, 36, 40, 42, 46, 47};
    for (int y = 0; y < MapSide; ++y) {
        for (int x = 0; x < MapSide; ++x) {
            const int patch = (x / 10 + 3 * (y / 10) + tileset) % 7;
            const int edge = (x % 10 == 0 || y % 10 == 0) ? shape[(x + y) % 18] : 0;
            at(0, x, y) = 2816 + 48 * patch + edge;
            if (x > 60 && x < 80 && y > 20 && y < 40)
                at(0, x, y) = 2048 + 48 * (y % 3) + ((x == 61 || y == 21) ? 20 : 0);
            if (y == 50 && x < 40)
                at(0, x, y) = 4352 + 48 * (tileset % 4) + (x % 16);
            if (y == 51 && x < 40)
                at(4, x, y) = 0x3;   // the wall's shadow on the upper quarters below it
            if ((x * 7 + y * 13) % 23 == 0)
                at(1, x, y) = 1 + int(random() % 255);
            if ((x * 5 + y * 3) % 41 == 0)
                at(2, x, y) = 256 + int(random() % 256);
            if (x % 25 == 0)
                at(5, x, y) = 1 + x / 25;
        }
    }
    QJsonArray values;
    for (const int value : data)
        values.append(value);
    return QJsonObject{{"width", MapSide}, {"height", MapSide}, {"tilesetId", tileset + 1}, {"data", values},
                       {"events", QJsonArray{QJsonValue(), QJsonObject{{"id", 1}, {"name", "Door"}, {"pages", QJsonArray{}}}}},
                       {"parallaxName", ""}, {"scrollType", 0}};
}

struct Project {
    QTemporaryDir dir;
    fs::path folders[2];                 // MapCount maps, FewMaps maps
    std::vector<std::string> autotileSheets;
    std::vector<std::string> plainSheets;
    int serial = 0;

    Project()
    {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        std::mt19937 random(7);
        const int counts[2] = {MapCount, FewMaps};
        for (int which = 0; which < 2; ++which) {
            const fs::path folder = fs::path(dir.path().toStdString()) / (which == 0 ? "Game" : "Small");
            folders[which] = folder;
            fs::create_directories(folder / "data");
            fs::create_directories(folder / "img" / "tilesets");
            QJsonArray tilesets{QJsonValue()};
            for (int t = 0; t < TilesetCount; ++t) {
                QJsonArray names;
                for (std::size_t s = 0; s < Sizes.size(); ++s) {
                    const std::string name = "Set" + std::to_string(t) + "_" + Sizes[s].slot;
                    names.append(QString::fromStdString(name));
                    const std::string picture = (folder / "img" / "tilesets" / (name + ".png")).string();
                    if (which == 0) {
                        if (!tessaroll::bench::sheetArtwork(Sizes[s].width, Sizes[s].height, 12, t * 9 + int(s))
                                 .save(QString::fromStdString(picture), "PNG"))
                            throw std::runtime_error("cannot write " + picture);
                        (s < 4 ? autotileSheets : plainSheets).push_back(picture);
                    } else {
                        fs::copy_file(folders[0] / "img" / "tilesets" / (name + ".png"), picture);
                    }
                }
                std::mt19937 flagsRandom{unsigned(t)};
                tilesets.append(QJsonObject{{"id", t + 1}, {"name", "Set" + QString::number(t)}, {"mode", 1},
                                            {"tilesetNames", names}, {"flags", tilesetFlags(flagsRandom)}});
            }
            writeJson(folder / "data" / "Tilesets.json", tilesets);
            QJsonArray infos{QJsonValue()};
            for (int id = 1; id <= counts[which]; ++id) {
                infos.append(QJsonObject{{"id", id}, {"name", "Map " + QString::number(id)}, {"parentId", 0}, {"order", id}});
                char file[32];
                std::snprintf(file, sizeof file, "Map%03d.json", id);
                std::mt19937 mapRandom{unsigned(id)};
                writeJson(folder / "data" / file, mapData((id - 1) % TilesetCount, mapRandom));
            }
            writeJson(folder / "data" / "MapInfos.json", infos);
            writeJson(folder / "data" / "System.json", QJsonObject{{"startMapId", 1}, {"startX", 5}, {"startY", 5}});
        }
    }

    std::string newFolder(const char *name)
    {
        return (fs::path(dir.path().toStdString()) / (name + std::to_string(++serial))).string();
    }
};

Project &project()
{
    static Project instance;
    return instance;
}

struct Usage {
    double wall = 0;
    double cpu = 0;
    double peakBytes = 0;
};

// Runs tessaroll-cli with these arguments as a child process, quietly; its times and peak memory.
Usage runProgram(const std::vector<std::string> &args)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // What it prints goes to a file of the benchmark's own folder.
        const std::string log = project().dir.path().toStdString() + "/program.log";
        if (FILE *file = std::fopen(log.c_str(), "a")) {
            dup2(fileno(file), STDOUT_FILENO);
            dup2(fileno(file), STDERR_FILENO);
        }
        std::vector<char *> argv{const_cast<char *>(TESSAROLL_CLI_PROGRAM)};
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(TESSAROLL_CLI_PROGRAM, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("a run of tessaroll-cli failed");
    Usage result;
    result.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                 + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    result.peakBytes = double(usage.ru_maxrss) * 1024.0;
    return result;
}

Usage portProject(int which)
{
    return runProgram({"project", project().folders[which].string(), "--output-dir", project().newFolder("port"), "--quiet"});
}

// The sheets alone, as the port converts them: the A1 to A4 sheets with convert --animate, the others
// with tiles; the times added, the larger peak.
Usage convertSheets()
{
    const std::string out = project().newFolder("sheets");
    std::vector<std::string> animate{"convert", "--animate", "--format", "mv", "--quiet", "--output-dir", out};
    animate.insert(animate.end(), project().autotileSheets.begin(), project().autotileSheets.end());
    std::vector<std::string> tiles{"tiles", "--format", "mv", "--quiet", "--output-dir", out};
    tiles.insert(tiles.end(), project().plainSheets.begin(), project().plainSheets.end());
    const Usage a = runProgram(animate);
    const Usage b = runProgram(tiles);
    return {a.wall + b.wall, a.cpu + b.cpu, std::max(a.peakBytes, b.peakBytes)};
}

void BM_ProjectAgainstItsSheets(benchmark::State &state)
{
    project();
    std::vector<double> ratios;
    Usage total[3];   // the port, its sheets alone, the port of few maps
    int first = 0;
    for (auto _ : state) {
        Usage once[3];
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (first + turn) % 3;
            once[which] = which == 0 ? portProject(0) : which == 1 ? convertSheets() : portProject(1);
        }
        for (int i = 0; i < 3; ++i) {
            total[i].wall += once[i].wall;
            total[i].cpu += once[i].cpu;
            total[i].peakBytes = std::max(total[i].peakBytes, once[i].peakBytes);
        }
        ratios.push_back(once[0].wall / once[1].wall);
        first = (first + 1) % 3;
    }
    const double n = double(state.iterations());
    std::sort(ratios.begin(), ratios.end());
    state.counters["port_wall_s"] = total[0].wall / n;
    state.counters["port_cpu_s"] = total[0].cpu / n;
    state.counters["sheets_wall_s"] = total[1].wall / n;
    state.counters["sheets_cpu_s"] = total[1].cpu / n;
    // The port over converting its sheets alone (goal: at most 1.3): the median of the runs' ratios of
    // wall-clock time, their least and largest, and the ratio of the processor times.
    state.counters["wall_ratio_median"] = ratios[ratios.size() / 2];
    state.counters["wall_ratio_min"] = ratios.front();
    state.counters["wall_ratio_max"] = ratios.back();
    state.counters["cpu_ratio"] = total[0].cpu / total[1].cpu;
    // Peak memory of the port of 50 maps, of 20 maps, and of the sheets alone (goal: the first two alike).
    state.counters["port_peak_MiB"] = total[0].peakBytes / (1 << 20);
    state.counters["port_few_maps_peak_MiB"] = total[2].peakBytes / (1 << 20);
    state.counters["sheets_peak_MiB"] = total[1].peakBytes / (1 << 20);
}

BENCHMARK(BM_ProjectAgainstItsSheets)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
