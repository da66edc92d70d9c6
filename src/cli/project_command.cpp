#include "commands.h"

#include "cli/exit_status.h"
#include "cli/input_names.h"
#include "cli/intake_messages.h"
#include "cli/picture_run.h"
#include "platform/error_text.h"
#include "project/composed_tiles.h"
#include "project/map_cells.h"
#include "project/map_port.h"
#include "project/project_files.h"
#include "project/project_reader.h"
#include "project/project_tiles.h"
#include "tileset/board_output.h"
#include "tileset/guide_picture.h"
#include "tileset/output_names.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <set>
#include <stdexcept>
#include <thread>

namespace tessaroll::cli {

namespace {

namespace fs = std::filesystem;

// What the board of an MV/MZ map is named after: its id, in three digits as the editor names the
// map's own file.
constexpr int BoardDigits = 3;

// A map whose board can be made: what its board needs of the tiles, and what it is called.
struct PortableMap {
    int id = 0;
    std::string name;
    std::string file;              // its data file, as problems name it
    std::bitset<SheetSlotCount> drawn;   // the sheets its cells draw from
    const Tileset *tileset = nullptr;
    bool composes = false;         // whether its board names composed tiles
};

// The sheets whose tiles a map's layers 1 to 4 draw, of those its tileset names.
std::bitset<SheetSlotCount> slotsDrawn(const MapData &map)
{
    std::bitset<SheetSlotCount> drawn;
    const std::size_t cells = std::size_t(map.width) * std::size_t(map.height);
    for (std::size_t i = 0; i < cells * MapTileLayers && i < map.data.size(); ++i) {
        const TileRef tile = decodeTileId(map.data[i]);
        if (tile.kind == TileKind::Plain || tile.kind == TileKind::Autotile)
            drawn.set(std::size_t(tile.slot));
    }
    return drawn;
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

void print(std::ostream &err, const ProjectProblems &problems)
{
    for (const std::string &line : problems.lines())
        err << line << '\n';
}

// Why a sheet of the project cannot give its tiles (after "<picture>: "), or nothing when it can.
std::string sheetRefusal(const ProjectSheet &sheet, int &status)
{
    if (sheet.error) {
        const Failure failure = pictureFailure(sheet.error, sheet.intake, ExitNotPorted);
        status = std::max(status, failure.status);
        return failure.message;
    }
    status = std::max<int>(status, ExitNotPorted);
    if (!sheet.intake.accepted()) {
        return (sheet.plain() ? plainRefusalText(sheet.intake) : refusalText(sheet.intake)) + " (slot "
               + std::string(sheetSlotName(sheet.slot)) + ")";
    }
    return "a sheet of slot " + std::string(sheetSlotName(sheet.slot)) + " is not of this size (" + std::to_string(sheet.intake.width)
           + " x " + std::to_string(sheet.intake.height) + ")";
}

// The files of one input of a run whose files were made already: a sheet's, the composed tiles', or
// a board's, each found by the input's name.
class MadeFiles final : public InputPlan {
public:
    using Maker = std::function<std::vector<OutputFile>(const std::string &input, InputReport &report)>;
    explicit MadeFiles(const Maker &make) : m_make(make) {}
    std::vector<OutputFile> plan(const std::string &input, InputReport &report) override { return m_make(input, report); }

private:
    const Maker &m_make;
};

class ProjectPort {
public:
    ProjectPort(const ProjectOptions &options, std::ostream &out, std::ostream &err)
        : m_options(options), m_out(out), m_err(err),
          m_tiles(options.source, projectNameOf(options.source), SheetConversion{}, options.intake)
    {
    }

    int run()
    {
        const fs::path destination(m_options.outputDir);
        const std::string tilesFolder = (destination / "Tiles").string();
        const std::string boardsFolder = (destination / "Boards").string();
        for (const std::string &folder : {tilesFolder, boardsFolder}) {
            std::error_code error;
            fs::create_directories(folder, error);
            if (!error && !fs::is_directory(folder, error))
                error = std::make_error_code(std::errc::not_a_directory);
            if (error) {
                m_err << "tessaroll-cli: Cannot create folder " << folder << " (" << error.message() << ")\n";
                return ExitUnwritable;
            }
        }
        try {
            m_guide = guidePictureRaster();
        } catch (...) {
            m_err << "tessaroll-cli: " << errorText(std::current_exception(), withSystemReason()) << '\n';
            return ExitUnwritable;
        }
        if (!readProject())
            return m_status;
        portMaps();
        writeTiles(tilesFolder);
        writeBoards(boardsFolder);
        return m_status;
    }

private:
    // The project's tree of maps, its tilesets and its system; false when no map can be ported.
    bool readProject()
    {
        ProjectRead<std::vector<MapInfo>> infos = readMapInfos(m_options.source);
        ProjectRead<std::vector<Tileset>> tilesets = readTilesets(m_options.source);
        ProjectRead<SystemData> system = readSystem(m_options.source);
        for (const ProjectProblems *problems : {&infos.problems, &tilesets.problems, &system.problems})
            report(*problems);
        if (!infos.value || !tilesets.value)
            return false;
        m_infos = std::move(*infos.value);
        m_tilesets = std::move(*tilesets.value);
        // Without the system, the maps are ported without the player's start.
        m_system = system.value.value_or(SystemData{});
        return true;
    }

    void report(const ProjectProblems &problems)
    {
        print(m_err, problems);
        if (problems.hasErrors())
            m_status = std::max<int>(m_status, ExitNotPorted);
    }

    // Reads every map of the tree, to tell of its problems and learn which tileset it is drawn with;
    // takes in once every sheet that those tilesets name; then ports each map, to find its errors and
    // the tiles it composes. Nothing of a board is kept: each is made again when it is written, so
    // that a project of any number of maps holds a few maps at a time. Maps are read and ported side
    // by side, and told of in their order.
    void portMaps()
    {
        struct Survey {
            ProjectProblems problems;
            const Tileset *tileset = nullptr;
        };
        std::vector<Survey> surveys(m_infos.size());
        inParallel(m_infos.size(), [&](std::size_t i) {
            ProjectRead<MapData> map = readMap(m_options.source, m_infos[i].id);
            surveys[i].problems = std::move(map.problems);
            if (map.value && !surveys[i].problems.hasErrors()) {
                const std::string file = dataFilePath(m_options.source, mapFileName(m_infos[i].id));
                surveys[i].tileset = mapTileset(*map.value, m_tilesets, file, surveys[i].problems);
            }
        });
        std::vector<const Tileset *> used;
        for (const Survey &survey : surveys) {
            report(survey.problems);
            if (survey.tileset && std::find(used.begin(), used.end(), survey.tileset) == used.end())
                used.push_back(survey.tileset);
        }
        takeInSheets(used);

        // Each map is ported into composed tiles of its own, which join the project's in the maps'
        // order, so that the project's are the same however the ports are timed.
        struct Ported {
            ProjectProblems problems;
            std::optional<PortableMap> map;
            ComposedTiles composed;
        };
        std::vector<std::unique_ptr<Ported>> ported(m_infos.size());
        std::mutex joining;
        std::size_t nextToJoin = 0;
        inParallel(m_infos.size(), [&](std::size_t i) {
            auto result = std::make_unique<Ported>();
            if (const Tileset *tileset = surveys[i].tileset) {
                const MapInfo &info = m_infos[i];
                ProjectRead<MapData> map = readMap(m_options.source, info.id);
                const std::string file = dataFilePath(m_options.source, mapFileName(info.id));
                if (map.value) {
                    MapPort port = portMvMap(*map.value, *tileset, m_system, file, m_tiles, m_tiles, result->composed);
                    result->problems = std::move(port.problems);
                    if (port.board)
                        result->map = PortableMap{info.id, info.name, file, slotsDrawn(*map.value), tileset, port.composedTiles > 0};
                }
            }
            const std::lock_guard lock(joining);
            ported[i] = std::move(result);
            for (; nextToJoin < ported.size() && ported[nextToJoin]; ++nextToJoin) {
                Ported &next = *ported[nextToJoin];
                report(next.problems);
                if (next.map) {
                    m_composed.merge(next.composed);
                    m_maps.push_back(std::move(*next.map));
                }
                ported[nextToJoin] = std::make_unique<Ported>();   // what it composed is the project's now
            }
        });
        m_composed.freeze();
    }

    // Runs work(i) for each i below `count`, on the run's workers.
    void inParallel(std::size_t count, const std::function<void(std::size_t)> &work) const
    {
        std::atomic<std::size_t> next{0};
        const auto worker = [&] {
            for (std::size_t i = next++; i < count; i = next++)
                work(i);
        };
        const unsigned workers = std::clamp<unsigned>(m_options.workers ? m_options.workers : std::thread::hardware_concurrency(),
                                                      1, unsigned(std::max<std::size_t>(count, 1)));
        std::vector<std::jthread> helpers;
        for (unsigned i = 1; i < workers; ++i)
            helpers.emplace_back(worker);
        worker();
    }

    // Takes in the tilesets' sheets, and tells of those that cannot give their tiles.
    void takeInSheets(std::span<const Tileset *const> tilesets)
    {
        const std::size_t before = m_tiles.sheets().size();
        m_tiles.takeIn(tilesets, m_options.workers ? m_options.workers : std::thread::hardware_concurrency());
        for (std::size_t i = before; i < m_tiles.sheets().size(); ++i) {
            const ProjectSheet &sheet = *m_tiles.sheets()[i];
            if (sheet.picture.empty())
                continue;   // the tileset's reader told of its name
            if (!sheet.taken()) {
                m_err << sheet.picture << ": " << sheetRefusal(sheet, m_status) << '\n';
                continue;
            }
            if (const std::string refusal = nameRefusal(sheet.picture); !refusal.empty()) {
                m_err << escapedControls(sheet.picture) << ": " << refusal << '\n';
                m_status = std::max<int>(m_status, ExitNotPorted);
                m_refusedNames.insert(&sheet);
                continue;
            }
            const bool plain = sheet.plain();
            const bool animated = !plain && !animationGroups(sheet.intake.format, sheet.intake.setCount, sheet.intake.sheet).empty();
            for (const std::string &warning : nameWarnings(sheet.picture, plain ? 1 : sheet.intake.setCount, animated,
                                                           plain ? PlainTilesPrefix : AutotilesPrefix))
                m_err << sheet.picture << ": " << warning << '\n';
            if (sheet.intake.opaqueBlank > 0)
                m_err << sheet.picture << ": " << opaqueBlankWarning(sheet.intake.opaqueBlank) << '\n';
        }
    }

    bool sheetWritable(const ProjectSheet &sheet) const { return sheet.taken() && !m_refusedNames.contains(&sheet); }

    // Writes every sheet's tiles and the composed tiles into the Tiles folder, each sheet's whole or
    // not at all, as convert and tiles write a picture's.
    void writeTiles(const std::string &folder)
    {
        std::vector<std::string> inputs;
        std::map<std::string, const ProjectSheet *> sheetOf;
        for (const std::unique_ptr<ProjectSheet> &sheet : m_tiles.sheets()) {
            if (!sheetWritable(*sheet) || sheetOf.contains(sheet->picture))
                continue;
            sheetOf[sheet->picture] = sheet.get();
            inputs.push_back(sheet->picture);
        }
        // The composed tiles are the project's own: their failures are told of after its folder's name.
        const std::string composedInput = m_options.source;
        if (!m_composed.records().empty())
            inputs.push_back(composedInput);

        const MadeFiles::Maker make = [&](const std::string &input, InputReport &) {
            if (input == composedInput)
                return m_tiles.composedFiles(m_composed);
            return m_tiles.sheetFiles(*sheetOf.at(input), m_guide);
        };
        const InputNames names(inputs);
        const RunSettings settings{{}, folder, m_options.force, true, m_options.workers};
        PictureRun run(names, settings, [&] { return std::make_unique<MadeFiles>(make); }, m_out, m_err);
        m_status = std::max(m_status, run.run());
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            if (run.inputStatuses()[i] != ExitSuccess)
                m_unwritten.insert(inputs[i]);
        }
        m_composedWritten = !m_composed.records().empty() && !m_unwritten.contains(composedInput);
    }

    // Why a map's board would name tiles that are not there, or nothing when they all are.
    std::string missingTiles(const PortableMap &map) const
    {
        for (int slot = 0; slot < SheetSlotCount; ++slot) {
            if (!map.drawn.test(std::size_t(slot)))
                continue;
            const ProjectSheet *sheet = m_tiles.sheet(SheetSlot(slot), map.tileset->sheetNames[std::size_t(slot)]);
            if (!sheet || !sheetWritable(*sheet) || m_unwritten.contains(sheet->picture))
                return "the tiles of " + (sheet ? sheet->picture : map.tileset->sheetNames[std::size_t(slot)]) + " were not written";
        }
        if (map.composes && !m_composedWritten)
            return "the composed tiles " + m_tiles.composedTilesetName() + " were not written";
        return {};
    }

    // Writes the board of every map whose tiles are all there, each made again from its map.
    void writeBoards(const std::string &folder)
    {
        std::vector<std::string> inputs;
        std::map<std::string, const PortableMap *> mapOf;
        for (const PortableMap &map : m_maps) {
            if (const std::string missing = missingTiles(map); !missing.empty()) {
                m_err << map.file << ": " << boardFileName(map.id, BoardDigits) << " is not written: " << missing << '\n';
                m_status = std::max<int>(m_status, ExitNotPorted);
                continue;
            }
            mapOf[map.file] = &map;
            inputs.push_back(map.file);
        }
        // The composed tiles are frozen: each map made again finds its own among them.
        const MadeFiles::Maker make = [&](const std::string &input, InputReport &report) {
            const PortableMap &map = *mapOf.at(input);
            ProjectRead<MapData> read = readMap(m_options.source, map.id);
            const MapPort port = read.value ? portMvMap(*read.value, *map.tileset, m_system, map.file, m_tiles,
                                                        m_tiles, m_composed)
                                            : MapPort{};
            if (!port.board)
                throw std::runtime_error("the map changed while it was ported; port the project again");
            const std::string boardFile = boardFileName(map.id, BoardDigits);
            report.written = portSummaryLine(boardFile, map.name, port) + '\n';
            for (const std::string &line : portLeftOutLines(boardFile, port))
                report.err << line << '\n';
            return std::vector<OutputFile>{Boards.fileOf(*port.board, boardFile)};
        };
        const InputNames names(inputs);
        const RunSettings settings{{}, folder, m_options.force, m_options.quiet, m_options.workers};
        PictureRun run(names, settings, [&] { return std::make_unique<MadeFiles>(make); }, m_out, m_err);
        m_status = std::max(m_status, run.run());
    }

    const ProjectOptions &m_options;
    std::ostream &m_out;
    std::ostream &m_err;
    int m_status = ExitSuccess;
    Raster m_guide;

    std::vector<MapInfo> m_infos;
    std::vector<Tileset> m_tilesets;
    SystemData m_system;
    ProjectTiles m_tiles;
    ComposedTiles m_composed;
    std::vector<PortableMap> m_maps;
    std::set<const ProjectSheet *> m_refusedNames;   // sheets no file can be named after
    std::set<std::string> m_unwritten;               // inputs of the tiles whose files are not in place
    bool m_composedWritten = false;
};

} // namespace

int runProject(const ProjectOptions &options, std::ostream &out, std::ostream &err)
{
    return ProjectPort(options, out, err).run();
}

} // namespace tessaroll::cli
