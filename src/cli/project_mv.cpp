/*
 * Ports the maps of one RPG Maker MV/MZ project behind the GenerationPort interface. readData has
 * to succeed first, since it fills the map list and tilesets that the other calls index. Surveying
 * a map then yields the index of its tileset, takeInPictures names the sheets of the tilesets so
 * found, and portMap uses the same index to draw the board. The map's cells are scanned afterwards
 * to list which sheets' tiles the board relies on.
 */
#include "project_port.h"

#include "cli/project_sheets.h"
#include "project/map_cells.h"
#include "project/map_port.h"
#include "project/project_files.h"
#include "project/project_reader.h"
#include "project/project_tiles.h"
#include "tileset/output_names.h"

#include <vector>

namespace tessaroll::cli {

namespace {

// The sheet slots whose tiles a map's layers 1 to 4 draw.
std::vector<SheetSlot> slotsDrawn(const MapData &map)
{
    bool drawn[SheetSlotCount] = {};
    // Widened before multiplying, so the product is not worked out in int: 40 x 30 with 4 tile
    // layers gives 4800 cells. Data past that count is not looked at, and the loop also stops at
    // the end of data that is shorter.
    const std::size_t cells = std::size_t(map.width) * std::size_t(map.height) * std::size_t(map.tileLayers);
    for (std::size_t i = 0; i < cells && i < map.data.size(); ++i) {
        const TileRef tile = decodeTileId(map.data[i]);
        if (tile.kind == TileKind::Plain || tile.kind == TileKind::Autotile)
            drawn[std::size_t(tile.slot)] = true;
    }
    // Walking the flags gives each slot once, in ascending order, however many cells draw from it.
    std::vector<SheetSlot> drawnSlots;
    for (int slot = 0; slot < SheetSlotCount; ++slot)
        if (drawn[slot])
            drawnSlots.push_back(SheetSlot(slot));
    return drawnSlots;
}

class MvPort final : public GenerationPort {
public:
    MvPort(const ProjectOptions &options, const std::string &projectName)
        : m_source(options.source), m_sheets(options.source, projectName, SheetConversion{}, options.intake)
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
        // The tilesets must keep their order from here on, because surveyed maps refer to them by
        // position.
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
        // A map whose reading gave errors gets no key even if a value came back, so it is not
        // ported.
        if (map.value && !survey.problems.hasErrors()) {
            // The key is a position in m_tilesets, not the tileset's id: a pointer to the third
            // element gives 2. This holds only while mapTileset returns a pointer into that
            // vector.
            if (const Tileset *tileset = mapTileset(*map.value, m_tilesets, mapFile(index), survey.problems))
                survey.pictures = int(tileset - m_tilesets.data());
        }
        return survey;
    }

    void takeInPictures(std::span<const int> keys, unsigned, PortReport &report) override
    {
        std::vector<const Tileset *> tilesets;
        for (const int key : keys)
            tilesets.push_back(&m_tilesets[std::size_t(key)]);
        // A sheet whose name leads out of img/tilesets was told of by the tileset's reader; the sheets
        // are taken in as their tiles are written.
        m_sheets.name(tilesets, report);
    }

    PortedMap portMap(std::size_t index, int pictures, ComposedTiles &composed) const override
    {
        PortedMap ported;
        // The survey keeps only problems and a key, so the map is read again here, and this
        // reading can still fail.
        ProjectRead<MapData> map = readMap(m_source, m_infos[index].id);
        if (!map.value) {
            ported.problems = std::move(map.problems);
            return ported;
        }
        const Tileset &tileset = m_tilesets[std::size_t(pictures)];
        MapPort port = portMvMap(*map.value, tileset, m_system, mapFile(index), m_sheets.tiles(), m_sheets.tiles(),
                                 composed);
        ported = portedMap(std::move(port), boardFileName(index), m_infos[index].name);
        if (!ported.board)
            return ported;
        // Only slots that some cell draws are listed, so a sheet the tileset names but this map
        // never uses does not become one of its inputs.
        for (const SheetSlot slot : slotsDrawn(*map.value))
            ported.tileInputs.push_back(m_sheets.inputOf(slot, tileset.sheetNames[std::size_t(slot)]));
        return ported;
    }

    std::vector<TileInput> tileInputs(const Raster &guide) override { return m_sheets.tileInputs(guide); }

private:
    std::string m_source;
    SlotSheets m_sheets;
    std::vector<MapInfo> m_infos;
    std::vector<Tileset> m_tilesets;
    SystemData m_system;
};

} // namespace

std::unique_ptr<GenerationPort> mvProjectPort(const ProjectOptions &options, const std::string &projectName)
{
    return std::make_unique<MvPort>(options, projectName);
}

} // namespace tessaroll::cli
