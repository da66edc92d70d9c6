#include "commands.h"

#include "cli/exit_status.h"
#include "cli/picture_run.h"
#include "cli/project_port.h"
#include "platform/error_text.h"
#include "project/composed_tiles.h"
#include "project/lcf_files.h"
#include "project/rgss_project.h"
#include "project/side_by_side.h"
#include "project/project_tiles.h"
#include "tileset/board_output.h"
#include "tileset/guide_picture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

namespace tessaroll::cli {

void PortReport::problems(const ProjectProblems &found)
{
    for (const std::string &text : found.lines())
        err << text << '\n';
    if (found.hasErrors())
        status = std::max<int>(status, ExitNotPorted);
}

void PortReport::line(const std::string &text, int lineStatus)
{
    err << text << '\n';
    status = std::max(status, lineStatus);
}

PortedMap portedMap(MapPort port, const std::string &boardFile, const std::string &mapName)
{
    PortedMap ported;
    ported.problems = std::move(port.problems);
    if (!port.board)
        return ported;
    ported.summary = portSummaryLine(boardFile, mapName, port);
    ported.leftOut = portLeftOutLines(boardFile, port);
    ported.composes = port.composedTiles > 0;
    ported.board = std::move(port.board);
    return ported;
}

namespace fs = std::filesystem;

GenerationGuess projectGenerationOf(const std::string &folder)
{
    std::vector<ProjectGeneration> found;
    const fs::path root(folder);
    std::error_code error;
    // MV/MZ by its data's names (or the editor's project file), so that a project that lacks one of
    // them is still told, and its reader names what is missing.
    for (const fs::path &file : {root / "data" / "MapInfos.json", root / "data" / "Tilesets.json",
                                 root / "data" / "System.json", root / "game.rmmzproject", root / "Game.rpgproject"}) {
        if (fs::is_regular_file(file, error)) {
            found.push_back(ProjectGeneration::Mv);
            break;
        }
    }
    const RgssGenerationGuess rgss = detectRgssGeneration(root);
    if (rgss.generation) {
        found.push_back(*rgss.generation == RgssGeneration::Xp   ? ProjectGeneration::Xp
                        : *rgss.generation == RgssGeneration::Vx ? ProjectGeneration::Vx
                                                                 : ProjectGeneration::VxAce);
    }
    if (isLcfGameFolder(root))
        found.push_back(ProjectGeneration::Rm2k);
    if (found.size() == 1)
        return {found.front(), {}};
    if (found.empty() && rgss.packed)
        return {std::nullopt, rgss.problem};
    if (found.empty() && rgss.ambiguous)
        return {std::nullopt, rgss.problem + " with --format"};
    if (found.empty()) {
        return {std::nullopt, "holds no RPG Maker project that can be told (data/MapInfos.json of MV/MZ, "
                              "Data/MapInfos.rxdata of XP, Data/MapInfos.rvdata2 of VX Ace, RPG_RT.ldb of "
                              "2000/2003)"};
    }
    std::string kinds;
    for (const ProjectGeneration generation : found)
        kinds += (kinds.empty() ? "" : ", ") + std::string(projectGenerationName(generation));
    return {std::nullopt, "holds the data of " + kinds + "; give --format to say which to port"};
}

std::string_view projectGenerationName(ProjectGeneration generation)
{
    switch (generation) {
    case ProjectGeneration::Mv:
        return "RPG Maker MV/MZ";
    case ProjectGeneration::VxAce:
        return "RPG Maker VX Ace";
    case ProjectGeneration::Vx:
        return "RPG Maker VX";
    case ProjectGeneration::Xp:
        return "RPG Maker XP";
    case ProjectGeneration::Rm2k:
        return "RPG Maker 2000/2003";
    }
    return {};
}

namespace {

// The port of the generation; none, with the reason, for one that is not read.
std::unique_ptr<GenerationPort> portOf(ProjectGeneration generation, const ProjectOptions &options,
                                       const std::string &projectName, std::string &why)
{
    switch (generation) {
    case ProjectGeneration::Mv:
        return mvProjectPort(options, projectName);
    case ProjectGeneration::VxAce:
        return vxAceProjectPort(options, projectName);
    case ProjectGeneration::Xp:
        return xpProjectPort(options, projectName);
    case ProjectGeneration::Rm2k:
        return lcfProjectPort(options, projectName);
    case ProjectGeneration::Vx:
        break;
    }
    why = std::string(VxNotRead);
    return nullptr;
}

// The name the project's own files are named after: its folder's.
std::string projectNameOf(const std::string &source)
{
    const fs::path folder = fs::absolute(fs::path(source)).lexically_normal();
    std::string name = folder.filename().string();
    if (name.empty())
        name = folder.parent_path().filename().string();
    return name.empty() ? std::string("project") : name;
}

// The files of one input of a run whose files are made by a function of the input's name.
class MadeFiles final : public InputPlan {
public:
    using Maker = std::function<std::vector<OutputFile>(const std::string &input, InputReport &report)>;
    explicit MadeFiles(const Maker &make) : m_make(make) {}
    std::vector<OutputFile> plan(const std::string &input, InputReport &report) override { return m_make(input, report); }

private:
    const Maker &m_make;
};

// A map whose board can be made.
struct PortableMap {
    std::size_t index = 0;
    int pictures = 0;
    std::vector<std::string> tileInputs;
    bool composes = false;
};

class ProjectRun {
public:
    ProjectRun(const ProjectOptions &options, std::ostream &out, std::ostream &err)
        : m_options(options), m_out(out), m_report{err}, m_projectName(projectNameOf(options.source)),
          m_workers(options.workers ? options.workers : std::max(1u, std::thread::hardware_concurrency()))
    {
    }

    int run()
    {
        ProjectGeneration generation;
        if (m_options.generation) {
            generation = *m_options.generation;
        } else {
            const GenerationGuess guess = projectGenerationOf(m_options.source);
            if (!guess.generation) {
                m_report.line(m_options.source + ": " + guess.problem, ExitNotPorted);
                return m_report.status;
            }
            generation = *guess.generation;
        }
        std::string why;
        m_port = portOf(generation, m_options, m_projectName, why);
        if (!m_port) {
            m_report.line(m_options.source + ": " + why, ExitNotPorted);
            return m_report.status;
        }

        const fs::path destination(m_options.outputDir);
        const std::string tilesFolder = (destination / "Tiles").string();
        const std::string boardsFolder = (destination / "Boards").string();
        for (const std::string &folder : {tilesFolder, boardsFolder}) {
            std::error_code error;
            fs::create_directories(folder, error);
            if (!error && !fs::is_directory(folder, error))
                error = std::make_error_code(std::errc::not_a_directory);
            if (error) {
                m_report.line(folder + ": cannot create the folder (" + error.message() + ")", ExitUnwritable);
                return m_report.status;
            }
        }
        try {
            m_guide = guidePictureRaster();
        } catch (...) {
            m_report.line("tessaroll-cli: " + errorText(std::current_exception(), withSystemReason()), ExitUnwritable);
            return m_report.status;
        }
        if (!m_port->readData(m_report))
            return m_report.status;
        portMaps(tilesFolder);
        if (!m_composed.records().empty())
            writeTiles(tilesFolder, {}, true);
        writeBoards(boardsFolder);
        return m_report.status;
    }

private:
    // How the runs of the tiles and of the boards write into `folder`.
    RunSettings runSettings(const std::string &folder, bool quiet) const
    {
        RunSettings settings{{}, folder, m_options.force, quiet, m_options.workers};
        if (m_options.wait)
            settings.wait = std::chrono::milliseconds(std::llround(*m_options.wait * 1000));
        return settings;
    }

    // Runs work(i) for each i below `count`, on the run's workers.
    void inParallel(std::size_t count, const std::function<void(std::size_t)> &work) const
    {
        sideBySide(count, m_workers, work);
    }

    // Reads every map, to tell of its problems and learn what it is drawn with; takes in once every
    // picture those name and writes its tiles; then ports each map, to find its errors and the tiles
    // it composes. Nothing of a board is kept: each is made again when it is written, so that a
    // project of any number of maps holds a few maps at a time. Maps are read and ported side by side,
    // and told of in order.
    void portMaps(const std::string &tilesFolder)
    {
        const std::size_t count = m_port->mapCount();
        std::vector<MapSurvey> surveys(count);
        inParallel(count, [&](std::size_t i) { surveys[i] = m_port->surveyMap(i); });
        std::vector<int> used;
        for (const MapSurvey &survey : surveys) {
            m_report.problems(survey.problems);
            if (survey.pictures && std::find(used.begin(), used.end(), *survey.pictures) == used.end())
                used.push_back(*survey.pictures);
        }
        m_port->takeInPictures(used, m_workers, m_report);
        // The pictures' tiles are written first: a picture named but not yet taken in is taken in as
        // its files are made, side by side with the writing of others', and the maps are ported from
        // the pictures taken in.
        writeTiles(tilesFolder, m_port->tileInputs(m_guide), false);

        // Each map is ported into composed tiles of its own, which join the project's in the maps'
        // order, so that the project's are the same however the ports are timed.
        struct Ported {
            PortedMap map;
            ComposedTiles composed;
        };
        std::vector<std::unique_ptr<Ported>> ported(count);
        std::mutex joining;
        std::size_t nextToJoin = 0;
        inParallel(count, [&](std::size_t i) {
            auto result = std::make_unique<Ported>();
            if (surveys[i].pictures)
                result->map = m_port->portMap(i, *surveys[i].pictures, result->composed);
            const std::lock_guard lock(joining);
            ported[i] = std::move(result);
            for (; nextToJoin < count && ported[nextToJoin]; ++nextToJoin) {
                Ported &next = *ported[nextToJoin];
                m_report.problems(next.map.problems);
                if (next.map.board) {
                    m_composed.merge(next.composed);
                    m_maps.push_back({nextToJoin, *surveys[nextToJoin].pictures, std::move(next.map.tileInputs),
                                      next.map.composes});
                }
                ported[nextToJoin] = std::make_unique<Ported>();   // what it composed is the project's now
            }
        });
        m_composed.freeze();
    }

    // Writes the tiles of `tiles` (and with `composed` the composed tiles) into the Tiles folder, each
    // picture's whole or not at all, as convert and tiles write a picture's.
    void writeTiles(const std::string &folder, const std::vector<TileInput> &tiles, bool composed)
    {
        std::vector<std::string> inputs;
        std::map<std::string, const TileInput *> inputOf;
        for (const TileInput &input : tiles) {
            inputOf[input.name] = &input;
            inputs.push_back(input.name);
        }
        if (composed)
            inputs.push_back(composedInput());
        const MadeFiles::Maker make = [&](const std::string &input, InputReport &report) {
            if (input == composedInput())
                return composedTileFiles(m_composed, m_projectName);
            return inputOf.at(input)->files(report);
        };
        const InputNames names(inputs);
        const RunSettings settings = runSettings(folder, true);
        PictureRun run(names, settings, [&] { return std::make_unique<MadeFiles>(make); }, m_out, m_report.err);
        m_report.status = std::max(m_report.status, run.run());
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            if (run.inputsWritten()[i])
                m_written.insert(inputs[i]);
        }
    }

    // The composed tiles are the project's own: their failures are told of after its folder's name.
    const std::string &composedInput() const { return m_options.source; }

    // Why a map's board would name tiles that are not there, or nothing when they all are.
    std::string missingTiles(const PortableMap &map) const
    {
        for (const std::string &input : map.tileInputs) {
            if (!m_written.contains(input))
                return "the tiles of " + input + " were not written";
        }
        if (map.composes && !m_written.contains(composedInput()))
            return "the composed tiles " + ComposedTilesNames(m_projectName).tilesetName() + " were not written";
        return {};
    }

    // Writes the board of every map whose tiles are all there, each made again from its map.
    void writeBoards(const std::string &folder)
    {
        // Each board is the input of its map's data file, which messages name.
        std::vector<std::string> inputs;
        std::map<std::string, const PortableMap *> mapOf;
        for (const PortableMap &map : m_maps) {
            const std::string file = m_port->mapFile(map.index);
            if (const std::string missing = missingTiles(map); !missing.empty()) {
                m_report.line(file + ": " + m_port->boardFileName(map.index) + " is not written: " + missing, ExitNotPorted);
                continue;
            }
            mapOf[file] = &map;
            inputs.push_back(file);
        }
        // The composed tiles are frozen: each map made again finds its own among them.
        const MadeFiles::Maker make = [&](const std::string &input, InputReport &report) {
            const PortableMap &map = *mapOf.at(input);
            PortedMap ported = m_port->portMap(map.index, map.pictures, m_composed);
            if (!ported.board)
                throw std::runtime_error("the map changed while it was ported; port the project again");
            report.written = ported.summary + '\n';
            for (const std::string &line : ported.leftOut)
                report.err << line << '\n';
            return std::vector<OutputFile>{Boards.fileOf(*ported.board, m_port->boardFileName(map.index))};
        };
        const InputNames names(inputs);
        const RunSettings settings = runSettings(folder, m_options.quiet);
        PictureRun run(names, settings, [&] { return std::make_unique<MadeFiles>(make); }, m_out, m_report.err);
        m_report.status = std::max(m_report.status, run.run());
    }

    const ProjectOptions &m_options;
    std::ostream &m_out;
    PortReport m_report;
    std::string m_projectName;
    std::unique_ptr<GenerationPort> m_port;
    unsigned m_workers;
    Raster m_guide;

    ComposedTiles m_composed;
    std::vector<PortableMap> m_maps;
    std::set<std::string> m_written;   // the inputs of the tiles whose files are in place
};

} // namespace

int runProject(const ProjectOptions &options, std::ostream &out, std::ostream &err)
{
    return ProjectRun(options, out, err).run();
}

} // namespace tessaroll::cli
