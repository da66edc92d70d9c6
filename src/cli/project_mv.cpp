#include "project_port.h"

#include "cli/exit_status.h"
#include "cli/input_names.h"
#include "cli/intake_messages.h"
#include "project/map_cells.h"
#include "project/map_port.h"
#include "project/project_files.h"
#include "project/project_reader.h"
#include "project/project_tiles.h"
#include "tileset/output_names.h"

#include <algorithm>
#include <map>
#include <set>

namespace tessaroll::cli {

namespace {

// Why a sheet of the project cannot give its tiles (after "<picture>: "), and the status it gives.
Failure sheetRefusal(const ProjectSheet &sheet)
{
    if (sheet.error)
        return pictureFailure(sheet.error, sheet.intake, ExitNotPorted);
    if (!sheet.intake.accepted()) {
        return {ExitNotPorted, (sheet.plain() ? plainRefusalText(sheet.intake) : refusalText(sheet.intake))
                                   + " (slot " + std::string(sheetSlotName(sheet.slot)) + ")"};
    }
    return {ExitNotPorted, "a sheet of slot " + std::string(sheetSlotName(sheet.slot)) + " is not of this size ("
                               + std::to_string(sheet.intake.width) + " x " + std::to_string(sheet.intake.height) + ")"};
}

// The sheet slots whose tiles a map's layers 1 to 4 draw.
std::vector<SheetSlot> slotsDrawn(const MapData &map)
{
    bool drawn[SheetSlotCount] = {};
    const std::size_t cells = std::size_t(map.width) * std::size_t(map.height) * std::size_t(map.tileLayers);
    for (std::size_t i = 0; i < cells && i < map.data.size(); ++i) {
        const TileRef tile = decodeTileId(map.data[i]);
        if (tile.kind == TileKind::Plain || tile.kind == TileKind::Autotile)
            drawn[std::size_t(tile.slot)] = true;
    }
    std::vector<SheetSlot> drawnSlots;
    for (int slot = 0; slot < SheetSlotCount; ++slot)
        if (drawn[slot])
            drawnSlots.push_back(SheetSlot(slot));
    return drawnSlots;
}

class MvPort final : public GenerationPort {
public:
    MvPort(const ProjectOptions &options, const std::string &projectName)
        : m_source(options.source), m_tiles(options.source, projectName, SheetConversion{}, options.intake)
    {
    }

    bool readData(PortReport &report) override
    {
        ProjectRead<std::vector<MapInfo>> infos = readMapInfos(m_source);
        ProjectRead<std::vector<Tileset>> tilesets = readTilesets(m_source);
        ProjectRead<SystemData> system = readSystem(m_source);
        for (const ProjectProblems *problems : {&infos.problems, &tilesets.problems, &system.problems})
            report.problems(*problems);
        if (!infos.value || !tilesets.value)
            return false;
        m_infos = std::move(*infos.value);
        m_tilesets = std::move(*tilesets.value);
        // Without the system, the maps are ported without the player's start.
        m_system = system.value.value_or(SystemData{});
        return true;
    }

    std::size_t mapCount() const override { return m_infos.size(); }
    std::string boardFileName(std::size_t map) const override { return tessaroll::boardFileName(m_infos[map].id, 3); }
    std::string mapFile(std::size_t index) const override
    {
        return dataFilePath(m_source, mapFileName(m_infos[index].id));
    }

    MapSurvey surveyMap(std::size_t index) const override
    {
        MapSurvey survey;
        ProjectRead<MapData> map = readMap(m_source, m_infos[index].id);
        survey.problems = std::move(map.problems);
        if (map.value && !survey.problems.hasErrors()) {
            if (const Tileset *tileset = mapTileset(*map.value, m_tilesets, mapFile(index), survey.problems))
                survey.pictures = int(tileset - m_tilesets.data());
        }
        return survey;
    }

    void takeInPictures(std::span<const int> keys, unsigned workers, PortReport &report) override
    {
        std::vector<const Tileset *> tilesets;
        for (const int key : keys)
            tilesets.push_back(&m_tilesets[std::size_t(key)]);
        const std::size_t before = m_tiles.sheets().size();
        m_tiles.takeIn(tilesets, workers);
        for (std::size_t i = before; i < m_tiles.sheets().size(); ++i) {
            const ProjectSheet &sheet = *m_tiles.sheets()[i];
            if (sheet.picture.empty())
                continue;   // the tileset's reader told of its name
            if (!sheet.taken()) {
                const Failure failure = sheetRefusal(sheet);
                report.line(sheet.picture + ": " + failure.message, failure.status);
                continue;
            }
            if (const std::string refusal = nameRefusal(sheet.picture); !refusal.empty()) {
                report.line(escapedControls(sheet.picture) + ": " + refusal, ExitNotPorted);
                m_refusedNames.insert(&sheet);
                continue;
            }
            // Files are named after a picture's base name: a second sheet of that name, another
            // picture or the same one in another slot, would write or name the first one's files.
            const auto [first, fresh] = m_byBaseName.try_emplace(sheet.intake.baseName, &sheet);
            if (!fresh) {
                report.line(sheet.picture + ": slot " + std::string(sheetSlotName(sheet.slot))
                                + " names the files of " + first->second->picture + " in slot "
                                + std::string(sheetSlotName(first->second->slot))
                                + ", which are written once; give one of the sheets another name",
                            ExitNotPorted);
                m_refusedNames.insert(&sheet);
                continue;
            }
            const bool plain = sheet.plain();
            const bool animated =
                !plain && !animationGroups(sheet.intake.format, sheet.intake.setCount, sheet.intake.sheet).empty();
            for (const std::string &warning : nameWarnings(sheet.picture, plain ? 1 : sheet.intake.setCount, animated,
                                                           plain ? PlainTilesPrefix : AutotilesPrefix))
                report.line(sheet.picture + ": " + warning, ExitSuccess);
            if (sheet.intake.opaqueBlank > 0)
                report.line(sheet.picture + ": " + opaqueBlankWarning(sheet.intake.opaqueBlank), ExitSuccess);
        }
    }

    PortedMap portMap(std::size_t index, int pictures, ComposedTiles &composed) const override
    {
        PortedMap ported;
        ProjectRead<MapData> map = readMap(m_source, m_infos[index].id);
        if (!map.value) {
            ported.problems = std::move(map.problems);
            return ported;
        }
        const Tileset &tileset = m_tilesets[std::size_t(pictures)];
        MapPort port = portMvMap(*map.value, tileset, m_system, mapFile(index), m_tiles, m_tiles, composed);
        ported.problems = std::move(port.problems);
        if (!port.board)
            return ported;
        const std::string board = boardFileName(index);
        ported.summary = portSummaryLine(board, m_infos[index].name, port);
        ported.leftOut = portLeftOutLines(board, port);
        ported.composes = port.composedTiles > 0;
        for (const SheetSlot slot : slotsDrawn(*map.value)) {
            const ProjectSheet *sheet = m_tiles.sheet(slot, tileset.sheetNames[std::size_t(slot)]);
            ported.tileInputs.push_back(sheet && writable(*sheet) ? sheet->picture : tileset.sheetNames[std::size_t(slot)]);
        }
        ported.board = std::move(port.board);
        return ported;
    }

    std::vector<TileInput> tileInputs(const Raster &guide) const override
    {
        std::vector<TileInput> inputs;
        for (const std::unique_ptr<ProjectSheet> &sheet : m_tiles.sheets()) {
            if (!writable(*sheet))
                continue;
            const ProjectSheet *taken = sheet.get();
            inputs.push_back({sheet->picture, [this, taken, &guide] { return m_tiles.sheetFiles(*taken, guide); }});
        }
        return inputs;
    }

private:
    bool writable(const ProjectSheet &sheet) const { return sheet.taken() && !m_refusedNames.contains(&sheet); }

    std::string m_source;
    ProjectTiles m_tiles;
    std::vector<MapInfo> m_infos;
    std::vector<Tileset> m_tilesets;
    SystemData m_system;
    std::set<const ProjectSheet *> m_refusedNames;   // sheets no file can be named after
    std::map<std::string, const ProjectSheet *> m_byBaseName;   // the sheet whose files each base name names
};

} // namespace

std::unique_ptr<GenerationPort> mvProjectPort(const ProjectOptions &options, const std::string &projectName)
{
    return std::make_unique<MvPort>(options, projectName);
}

} // namespace tessaroll::cli
