#include "project_port.h"

#include "project/side_by_side.h"

#include "cli/exit_status.h"
#include "cli/input_names.h"
#include "cli/intake_messages.h"
#include "convert/base_name.h"
#include "convert/chipset_rest.h"
#include "convert/source_format.h"
#include "project/lcf_chipset_sheets.h"
#include "project/lcf_data.h"
#include "project/lcf_files.h"
#include "project/lcf_map_port.h"
#include "project/lcf_reader.h"
#include "project/lcf_tile_names.h"
#include "project/lcf_tiles.h"
#include "project/map_port.h"
#include "project/project_tiles.h"
#include "tileset/animated_tile.h"
#include "tileset/chipset_rest_output.h"
#include "tileset/output_names.h"
#include "tileset/windows_1252.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tessaroll::cli {

namespace {

namespace fs = std::filesystem;

// The parts of a chipset's plain tiles, as `tiles` names their tilesets (chipset_rest_output.h).
constexpr std::string_view LowerPart = "lower";
constexpr std::string_view UpperPart = "upper";
constexpr std::string_view AnimatedPart = "animated";

// How a chipset plays its waters (sets 1-6 and the deep water's 19-21): `chipset` is the first of
// those that play them so.
struct WaterTiming {
    AnimationCycle cycle;
    int frameMilliseconds;
    const LcfChipset *chipset;

    bool sameAs(const WaterTiming &other) const
    {
        return cycle == other.cycle && frameMilliseconds == other.frameMilliseconds;
    }
};

WaterTiming waterTimingOf(const LcfChipset &chipset)
{
    return {chipset.waterCycle(), chipset.waterFrameMilliseconds(), &chipset};
}

// The name of a water's animated tile of a picture whose chipsets play its waters at several timings:
// its name at one timing with that timing, as --cycle and --frame-ms name it, before ".tan"
// ("autotiles_Town-f1-08.tan" played 1, 2, 3, 2 for 400 ms each is "autotiles_Town-f1-08-pingpong-400ms.tan").
std::string timedWaterFileName(const std::string &name, const WaterTiming &timing)
{
    constexpr std::string_view Extension = ".tan";
    return name.substr(0, name.size() - Extension.size()) + "-" + std::string(cycleName(timing.cycle)) + "-"
           + std::to_string(timing.frameMilliseconds) + "ms" + std::string(Extension);
}

// A reference to record `record` (from 1) of a tileset.
std::string recordReference(const std::string &tilesetName, int record)
{
    return tilesetName + std::to_string(record);
}

// A chipset's picture, taken in once for every chipset that draws from it.
struct ChipsetPictureFile {
    fs::path path;
    std::string shown;                 // as messages name it, in the game's folder as it was given
    std::vector<const LcfChipset *> chipsets;   // that draw from it, in the order the maps first name them
    std::vector<WaterTiming> timings;  // how they play its waters, each once, in the same order
    LcfChipsetSheet sheet;             // taken in for the first of its chipsets
    std::exception_ptr failure;        // what taking it in threw
    std::string baseName;              // what its files are named after
    bool writable = false;             // taken in, with a name its files can have
};

// The port of an RPG Maker 2000/2003 game: its database and map tree read, each map of the tree
// ported by portLcfMap from the chipset pictures it takes in, and the files of those pictures, named
// as its boards name their tiles. Every file is named in messages after the game's folder as given.
class LcfPort final : public GenerationPort, public LcfChipsetSheets, public LcfTileNames {
public:
    LcfPort(const ProjectOptions &options, const std::string &projectName)
        : m_source(options.source), m_intake(options.intake), m_composedNames(projectName)
    {
        m_notTakenIn.file = gameFile(std::string(LcfDatabaseFileName));
        m_notTakenIn.problem = "the picture of the map's chipset was not taken in: the map changed while it was "
                               "ported; port the project again";
    }

    bool readData(PortReport &report) override
    {
        std::optional<LcfDatabase> database;
        std::optional<LcfMapTree> tree;
        try {
            database = readGameFile(std::string(LcfDatabaseFileName), readLcfDatabase).value;
        } catch (const LcfError &error) {
            report.line(error.what(), ExitNotPorted);
        }
        try {
            tree = readGameFile(std::string(LcfMapTreeFileName), readLcfMapTree).value;
        } catch (const LcfError &error) {
            report.line(error.what(), ExitNotPorted);
        }
        if (!database || !tree)
            return false;
        m_database = std::move(*database);
        m_tree = std::move(*tree);
        // The root and the areas of the tree are no maps.
        for (const LcfTreeEntry &entry : m_tree.entries) {
            if (entry.isMap())
                m_maps.push_back(&entry);
        }
        return true;
    }

    std::size_t mapCount() const override { return m_maps.size(); }
    std::string boardFileName(std::size_t map) const override { return lcfBoardFileName(m_maps[map]->id); }
    std::string mapFile(std::size_t map) const override { return gameFile(lcfMapFileName(m_maps[map]->id)); }

    MapSurvey surveyMap(std::size_t index) const override
    {
        MapSurvey survey;
        const int id = m_maps[index]->id;
        try {
            const GameFile<LcfMap> map = readGameFile(lcfMapFileName(id), readLcfMap);
            // The reader's warnings are whole lines, each after its file's name.
            for (const std::string &warning : map.value.warnings)
                survey.problems.warning(map.shown, warning.substr(std::min(warning.size(), map.shown.size() + 2)));
            // The chipset's id is the key of its picture, once the database is known to have it.
            mapChipset(m_database, map.value, map.shown, std::string(LcfDatabaseFileName));
            survey.pictures = map.value.chipsetId;
        } catch (const LcfError &error) {
            survey.problems.error(error.file(), "map " + std::to_string(id) + ": " + error.text());
        }
        return survey;
    }

    void takeInPictures(std::span<const int> keys, unsigned workers, PortReport &report) override
    {
        std::vector<ChipsetPictureFile *> fresh;
        std::vector<std::pair<ChipsetPictureFile *, const LcfChipset *>> named;
        for (const int key : keys) {
            const LcfChipset *chipset = m_database.chipset(key);
            if (!chipset || m_sheetOf.contains(chipset))
                continue;
            if (ChipsetPictureFile *picture = pictureFileOf(*chipset, fresh)) {
                picture->chipsets.push_back(chipset);
                const WaterTiming timing = waterTimingOf(*chipset);
                if (std::none_of(picture->timings.begin(), picture->timings.end(),
                                 [&](const WaterTiming &other) { return other.sameAs(timing); }))
                    picture->timings.push_back(timing);
                named.emplace_back(picture, chipset);
            }
        }
        sideBySide(fresh.size(), workers, [&](std::size_t i) {
            ChipsetPictureFile &picture = *fresh[i];
            picture.sheet = sheetOf(*picture.chipsets.front(), picture, &picture.failure);
        });

        // A picture that could not be taken in is told of by each map that draws from it, naming the
        // map's own chipset: the chipsets after the first take it in again for their own message.
        std::vector<std::pair<ChipsetPictureFile *, const LcfChipset *>> others;
        for (const auto &[picture, chipset] : named) {
            if (picture->sheet.chipset() || chipset == picture->chipsets.front())
                m_sheetOf[chipset] = &picture->sheet;
            else
                others.emplace_back(picture, chipset);
        }
        std::vector<std::unique_ptr<LcfChipsetSheet>> own(others.size());
        sideBySide(others.size(), workers, [&](std::size_t i) {
            own[i] = std::make_unique<LcfChipsetSheet>(sheetOf(*others[i].second, *others[i].first, nullptr));
        });
        for (std::size_t i = 0; i < others.size(); ++i) {
            m_sheetOf[others[i].second] = own[i].get();
            m_ownSheets.push_back(std::move(own[i]));
        }

        for (ChipsetPictureFile *picture : fresh)
            admitFiles(*picture, report);
    }

    PortedMap portMap(std::size_t index, int, ComposedTiles &composed) const override
    {
        PortedMap ported;
        const LcfTreeEntry &entry = *m_maps[index];
        std::optional<GameFile<LcfMap>> map;
        try {
            map = readGameFile(lcfMapFileName(entry.id), readLcfMap);
        } catch (const LcfError &error) {
            ported.problems.error(error.file(), "map " + std::to_string(entry.id) + ": " + error.text());
            return ported;
        }
        MapPort port = portLcfMap(entry.id, map->value, m_database, m_tree.start, map->shown, *this, *this, composed);
        ported = portedMap(std::move(port), boardFileName(index), shownText(entry.name));
        if (!ported.board)
            return ported;
        // The board names the tiles of its chipset's picture.
        if (const auto found = m_pictureOf.find(m_database.chipset(map->value.chipsetId)); found != m_pictureOf.end())
            ported.tileInputs.push_back(found->second->shown);
        return ported;
    }

    std::vector<TileInput> tileInputs(const Raster &guide) override
    {
        std::vector<TileInput> inputs;
        for (const std::unique_ptr<ChipsetPictureFile> &picture : m_pictures) {
            if (!picture->writable)
                continue;
            const ChipsetPictureFile *taken = picture.get();
            inputs.push_back({picture->shown, [taken, &guide](InputReport &) { return pictureFiles(*taken, guide); }});
        }
        return inputs;
    }

    // LcfChipsetSheets
    const LcfChipsetSheet &sheet(const LcfChipset &chipset) const override
    {
        const auto found = m_sheetOf.find(&chipset);
        return found == m_sheetOf.end() ? m_notTakenIn : *found->second;
    }

    // LcfTileNames
    std::string autotileVariant(const LcfChipset &chipset, int set, int variant) const override
    {
        const ChipsetPictureFile &picture = pictureFile(chipset);
        const int sets = set >= DeepWaterGroup.firstSet ? ChipsetAndDeepWaterSets : picture.sheet.intake.setCount;
        return recordReference(proposedFileName(picture.baseName, sets, set), variantTileNumber(variant));
    }

    std::string waterVariant(const LcfChipset &chipset, const AnimationGroup &group, int variant) const override
    {
        const ChipsetPictureFile &picture = pictureFile(chipset);
        const std::string name = animatedTileFileName(picture.baseName, waterSetCount(picture, group), group, variant);
        return picture.timings.size() > 1 ? timedWaterFileName(name, waterTimingOf(chipset)) : name;
    }

    std::string lowerTile(const LcfChipset &chipset, int tile) const override
    {
        return recordReference(plainTilesetFileName(pictureFile(chipset).baseName, LowerPart), tile + 1);
    }

    std::string upperTile(const LcfChipset &chipset, int tile) const override
    {
        return recordReference(plainTilesetFileName(pictureFile(chipset).baseName, UpperPart), tile + 1);
    }

    std::string animatedTile(const LcfChipset &chipset, int tile) const override
    {
        return plainAnimatedTileFileName(pictureFile(chipset).baseName, AnimatedPart, tile + 1);
    }

    std::string animatedTileFrame(const LcfChipset &chipset, int tile, int frame) const override
    {
        return recordReference(plainTilesetFileName(pictureFile(chipset).baseName, AnimatedPart),
                               ChipsetAnimatedFrameCount * tile + frame + 1);
    }

    std::string composedRecord(int record) const override { return m_composedNames.composedRecord(record); }
    std::string composedAnimation(int animation) const override { return m_composedNames.composedAnimation(animation); }

private:
    template <class T>
    struct GameFile {
        T value;
        std::string shown;   // the file as messages name it
    };

    // A file of the game's folder as messages name it: the folder as it was given, then its name.
    std::string gameFile(const std::string &name) const { return m_source + "/" + name; }

    // A name of the game's data as messages show it.
    static std::string shownText(std::string_view bytes) { return escapedControls(lcfTextForDisplay(bytes)); }

    // The game's file of that name (in any case), read; throws LcfError naming it.
    template <class T>
    GameFile<T> readGameFile(const std::string &name,
                             T (*read)(std::span<const std::uint8_t>, const std::string &)) const
    {
        const std::optional<fs::path> path = findInFolder(m_source, name);
        if (!path)
            throw LcfError("not in the game's folder", std::nullopt, gameFile(name));
        const std::string shown = gameFile(shownText(path->filename().string()));
        return {read(readLcfFileBytes(*path, shown), shown), shown};
    }

    // The picture the chipset draws from, found in the game's folder (and added to `fresh` when no
    // chipset before drew from it); none when there is no such picture, the chipset's sheet then
    // telling why.
    ChipsetPictureFile *pictureFileOf(const LcfChipset &chipset, std::vector<ChipsetPictureFile *> &fresh)
    {
        ChipsetPicture found;
        try {
            found = findChipsetPicture(m_source, chipset);
        } catch (const LcfError &error) {
            auto failed = std::make_unique<LcfChipsetSheet>();
            failed->file = gameFile(escapedControls(error.file()));
            failed->problem = error.text();
            m_sheetOf[&chipset] = failed.get();
            m_ownSheets.push_back(std::move(failed));
            return nullptr;
        }
        const auto [place, added] = m_pictureAt.try_emplace(found.path, nullptr);
        if (added) {
            auto picture = std::make_unique<ChipsetPictureFile>();
            picture->path = found.path;
            const fs::path inGame = found.path.parent_path().filename() / found.path.filename();
            picture->shown = gameFile(shownText(inGame.generic_string()));
            place->second = picture.get();
            fresh.push_back(picture.get());
            m_pictures.push_back(std::move(picture));
        }
        m_pictureOf[&chipset] = place->second;
        return place->second;
    }

    // The chipset's picture, as takeInChipsetSheet takes it in, named as messages name it. What it
    // throws (running out of memory) is a problem of the sheet, and is kept in `failure` when given.
    LcfChipsetSheet sheetOf(const LcfChipset &chipset, const ChipsetPictureFile &picture,
                            std::exception_ptr *failure) const
    {
        LcfChipsetSheet sheet;
        try {
            sheet = takeInChipsetSheet(m_source, chipset, m_intake);
        } catch (...) {
            sheet.problem = pictureFailure(std::current_exception(), Intake{}, ExitNotPorted).message;
            if (failure)
                *failure = std::current_exception();
        }
        sheet.file = picture.shown;
        return sheet;
    }

    // Tells what the user should know of a picture taken in, and admits its files when they can be
    // named after it.
    void admitFiles(ChipsetPictureFile &picture, PortReport &report)
    {
        if (picture.failure) {
            const Failure failure = pictureFailure(picture.failure, Intake{}, ExitNotPorted);
            report.line(picture.shown + ": " + failure.message, failure.status);
        }
        if (!picture.sheet.chipset())
            return;   // each map that draws from it tells of it
        // Its files are named after its name in UTF-8, as the RPG Toolkit's references name them.
        const std::string fileName = picture.path.filename().string();
        const std::string name = isUtf8(fileName) ? fileName : utf8FromWindows1252(fileName);
        if (name.empty()) {
            report.line(picture.shown + ": its name is neither UTF-8 nor Windows-1252 text, so no file can be named "
                                        "after it; give the picture a UTF-8 name",
                        ExitNotPorted);
            return;
        }
        if (const std::string refusal = nameRefusal(name); !refusal.empty()) {
            report.line(picture.shown + ": " + refusal, ExitNotPorted);
            return;
        }
        picture.baseName = baseNameOf(name);
        const auto [first, fresh] = m_byBaseName.try_emplace(picture.baseName, &picture);
        if (!fresh) {
            report.line(picture.shown + ": names the files of " + first->second->shown
                            + ", which are written once; give one of the pictures another name",
                        ExitNotPorted);
            return;
        }
        for (const std::string &warning : nameWarnings(name, picture.sheet.intake.setCount, true))
            report.line(picture.shown + ": " + warning, ExitSuccess);
        if (picture.sheet.intake.opaqueBlank > 0)
            report.line(picture.shown + ": " + opaqueBlankWarning(picture.sheet.intake.opaqueBlank), ExitSuccess);
        picture.writable = true;
    }

    // The picture of a chipset whose sheet has one: the names are asked only of those.
    const ChipsetPictureFile &pictureFile(const LcfChipset &chipset) const
    {
        const auto found = m_pictureOf.find(&chipset);
        if (found == m_pictureOf.end())
            throw std::logic_error("the picture of chipset " + std::to_string(chipset.id) + " was never taken in");
        return *found->second;
    }

    // The sets that a water's files are named among: the chipset's 18, or 21 with the deep water's.
    static int waterSetCount(const ChipsetPictureFile &picture, const AnimationGroup &group)
    {
        return group == DeepWaterGroup ? ChipsetAndDeepWaterSets : picture.sheet.intake.setCount;
    }

    // Whether the file is one of the waters' animated tiles, as convert --animate and tiles name them.
    static bool isWaterFile(const ChipsetPictureFile &picture, const std::string &name)
    {
        for (const AnimationGroup &group : WaterGroups) {
            for (int variant = 0; variant < AnimatedVariantCount; ++variant) {
                if (name == animatedTileFileName(picture.baseName, waterSetCount(picture, group), group, variant))
                    return true;
            }
        }
        return false;
    }

    // The files that `convert --animate` and `tiles` write of the picture, its waters played so.
    static std::vector<OutputFile> convertedFiles(const ChipsetPictureFile &picture, const Playback &waters,
                                                  const Raster &guide)
    {
        const Intake &intake = picture.sheet.intake;
        const ConvertedPicture converted{intake.format, picture.baseName, intake.setCount, intake.strip, guide};
        std::vector<int> sets(std::size_t(intake.setCount));
        for (int set = 0; set < intake.setCount; ++set)
            sets[std::size_t(set)] = set;
        const std::vector<AnimationGroup> groups = animationGroups(intake.format, intake.setCount, intake.sheet);
        std::vector<OutputFile> files = outputFiles(outputFormats(OutputUse::Tiles), converted, sets, groups, waters);
        std::vector<OutputFile> rest = chipsetRestFiles(intake.chipset, picture.baseName, guide, waters);
        files.insert(files.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
        return files;
    }

    // The picture's files: converted once, and its waters' animated tiles once for each timing its
    // chipsets give, named apart when there are several.
    static std::vector<OutputFile> pictureFiles(const ChipsetPictureFile &picture, const Raster &guide)
    {
        std::vector<OutputFile> files;
        const bool timed = picture.timings.size() > 1;
        for (std::size_t i = 0; i < picture.timings.size(); ++i) {
            const WaterTiming &timing = picture.timings[i];
            for (OutputFile &file : convertedFiles(picture, lcfWaterPlayback(*timing.chipset), guide)) {
                const bool water = isWaterFile(picture, file.name);
                if (water && timed)
                    file.name = timedWaterFileName(file.name, timing);
                if (i == 0 || water)
                    files.push_back(std::move(file));
            }
        }
        return files;
    }

    std::string m_source;
    IntakeOptions m_intake;
    ComposedTilesNames m_composedNames;
    LcfDatabase m_database;
    LcfMapTree m_tree;
    std::vector<const LcfTreeEntry *> m_maps;   // the tree's maps, in its order

    std::vector<std::unique_ptr<ChipsetPictureFile>> m_pictures;   // in the order they were first named
    std::map<fs::path, ChipsetPictureFile *> m_pictureAt;
    std::map<const LcfChipset *, const ChipsetPictureFile *> m_pictureOf;   // of every chipset whose picture was found
    std::map<const LcfChipset *, const LcfChipsetSheet *> m_sheetOf;   // every chipset of a map surveyed
    std::vector<std::unique_ptr<LcfChipsetSheet>> m_ownSheets;        // of chipsets whose picture failed
    std::map<std::string, const ChipsetPictureFile *> m_byBaseName;   // the picture each base name names
    LcfChipsetSheet m_notTakenIn;   // of a chipset no map surveyed named
};

} // namespace

std::unique_ptr<GenerationPort> lcfProjectPort(const ProjectOptions &options, const std::string &projectName)
{
    return std::make_unique<LcfPort>(options, projectName);
}

} // namespace tessaroll::cli
