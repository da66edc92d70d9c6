#include "project_port.h"

#include "cli/project_sheets.h"
#include "project/side_by_side.h"

#include "cli/exit_status.h"
#include "cli/input_names.h"
#include "cli/intake_messages.h"
#include "convert/intake.h"
#include "convert/plain_sheets.h"
#include "convert/source_format.h"
#include "platform/files/input_file.h"
#include "platform/platform_error.h"
#include "project/map_port.h"
#include "project/project_files.h"
#include "project/project_tiles.h"
#include "project/rgss_data.h"
#include "project/rgss_project.h"
#include "project/tile_ids.h"
#include "project/vx_ace_map_port.h"
#include "project/xp_map_port.h"
#include "project/xp_sheets.h"
#include "project/xp_tile_id.h"
#include "project/xp_tile_names.h"
#include "tileset/animated_tile.h"
#include "tileset/output_names.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <span>
#include <stdexcept>
#include <thread>
#include <utility>

namespace tessaroll::cli {

namespace {

namespace fs = std::filesystem;

// The data files of RPG Maker XP and VX Ace, read from the project folder as their games read them:
// each name found in any case, as on Windows; every problem names the file as the editor names it,
// inside the folder as given ("<project>/Data/Map001.rxdata").

std::string shownFile(const std::string &source, const std::string &relative)
{
    return source + "/" + relative;
}

// A data file's bytes, or none with an error naming it: a file that is missing, cannot be read, or is
// larger than MostDataFileBytes.
std::optional<std::vector<std::uint8_t>> dataFileBytes(const std::string &source, const std::string &relative,
                                                       ProjectProblems &problems)
{
    const std::string shown = shownFile(source, relative);
    // A file that is not there is opened under its own name, for the system to say why.
    const fs::path path = findInAnyCase(source, relative).value_or(fs::path(shown));
    try {
        InputFile file(path.string());
        if (file.size() > MostDataFileBytes) {
            problems.error(shown, "is " + std::to_string(file.size()) + " bytes long, more than the "
                                      + std::to_string(MostDataFileBytes >> 20) + " MiB a project's data file may be");
            return std::nullopt;
        }
        std::vector<std::uint8_t> bytes(std::size_t(file.size()));
        const qint64 got = file.read(reinterpret_cast<char *>(bytes.data()), qint64(bytes.size()));
        if (got < 0)
            throw PlatformError("Cannot read file " + path.string(), file.errorString().toStdString());
        bytes.resize(std::size_t(got));
        return bytes;
    } catch (const PlatformError &error) {
        problems.error(shown, error.reason().empty() ? "cannot be read" : "cannot be read (" + error.reason() + ")");
    } catch (const std::bad_alloc &) {
        problems.error(shown, "cannot be read (out of memory)");
    }
    return std::nullopt;
}

// A data file read by `read` from its bytes; none, with the error naming the file, when it could not
// be (the reading's problem says at which byte).
template <typename Model, typename Read>
ProjectRead<Model> readDataFile(const std::string &source, const std::string &relative, Read read)
{
    ProjectRead<Model> result;
    const std::optional<std::vector<std::uint8_t>> bytes = dataFileBytes(source, relative, result.problems);
    if (!bytes)
        return result;
    RgssReading<Model> reading = read(std::span<const std::uint8_t>(*bytes));
    if (reading.ok())
        result.value = std::move(reading.model);
    else
        result.problems.error(shownFile(source, relative), reading.problem);
    return result;
}

// What a project's maps are drawn with: the tree of maps, the tilesets and the system.
template <typename TilesetModel>
struct RgssData {
    std::vector<RgssMapInfo> infos;
    std::vector<TilesetModel> tilesets;
    RgssSystem system;
};

// Reads the project's MapInfos, Tilesets (by `readTilesets`) and System, and tells of their problems;
// none when no map can be ported. Without the system the maps are ported without the player's start.
template <typename TilesetModel, typename ReadTilesets>
std::optional<RgssData<TilesetModel>> readRgssData(const std::string &source, RgssGeneration generation,
                                                   ReadTilesets readTilesets, PortReport &report)
{
    ProjectRead<std::vector<RgssMapInfo>> infos = readDataFile<std::vector<RgssMapInfo>>(
        source, rgssDataFile(generation, "MapInfos"), [](std::span<const std::uint8_t> bytes) { return readMapInfos(bytes); });
    ProjectRead<std::vector<TilesetModel>> tilesets =
        readDataFile<std::vector<TilesetModel>>(source, rgssDataFile(generation, "Tilesets"), readTilesets);
    ProjectRead<RgssSystem> system = readDataFile<RgssSystem>(
        source, rgssDataFile(generation, "System"), [](std::span<const std::uint8_t> bytes) { return readSystem(bytes); });
    for (const ProjectProblems *problems : {&infos.problems, &tilesets.problems, &system.problems})
        report.problems(*problems);
    if (!infos.value || !tilesets.value)
        return std::nullopt;
    return RgssData<TilesetModel>{std::move(*infos.value), std::move(*tilesets.value), system.value.value_or(RgssSystem{})};
}

ProjectRead<RgssMap> readMapFile(const std::string &source, RgssGeneration generation, int mapId)
{
    return readDataFile<RgssMap>(source, rgssMapFile(generation, mapId), [generation](std::span<const std::uint8_t> bytes) {
        return readMap(bytes, generation);
    });
}

// A picture's name in a data file that leads out of its folder: absolute, or through a ".." folder.
bool leavesItsFolder(std::string_view name)
{
    if (name.front() == '/' || name.front() == '\\')
        return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

// Clears a picture's name that leads out of its folder, with an error naming the tilesets' file, so
// that the tiles drawn from it are told of as drawn from a picture the tileset leaves out.
void keepInside(std::string &name, std::string_view folder, const std::string &owner, const std::string &tilesetsFile,
                PortReport &report)
{
    if (name.empty() || !leavesItsFolder(name))
        return;
    report.line(tilesetsFile + ": " + owner + " \"" + name + "\" leads out of " + std::string(folder) + "; it is left out",
                ExitNotPorted);
    name.clear();
}

// "<project>/Graphics/Tilesets/Outside: ..." for a picture the project's folder does not hold.
std::string missingPictureLine(const std::string &source, std::string_view folder, const std::string &name)
{
    return shownFile(source, std::string(folder) + "/" + name)
           + ": no picture of this name (.png, .jpg, .jpeg or .bmp) is in the project's folder (a picture of the "
             "RPG Maker runtime package must be copied into it)";
}

// What the ports of XP and VX Ace share: their data read, their maps surveyed and ported, and the
// lines that tell of a map's port. Each generation checks what its tilesets name (checkTilesets),
// ports one map (portOne) and says whose tiles a map's board names (tilesDrawn).
template <typename TilesetModel>
class RgssPort : public GenerationPort {
public:
    using TilesetsReader = RgssReading<std::vector<TilesetModel>> (*)(std::span<const std::uint8_t>);

    RgssPort(std::string source, RgssGeneration generation, TilesetsReader readTilesets)
        : m_source(std::move(source)), m_generation(generation), m_readTilesets(readTilesets)
    {
    }

    bool readData(PortReport &report) final
    {
        std::optional<RgssData<TilesetModel>> data =
            readRgssData<TilesetModel>(m_source, m_generation, m_readTilesets, report);
        if (!data)
            return false;
        m_infos = std::move(data->infos);
        m_tilesets = std::move(data->tilesets);
        m_system = data->system;
        checkTilesets(shownFile(m_source, rgssDataFile(m_generation, "Tilesets")), report);
        return true;
    }

    std::size_t mapCount() const final { return m_infos.size(); }
    std::string boardFileName(std::size_t map) const final { return tessaroll::boardFileName(m_infos[map].id, 3); }
    std::string mapFile(std::size_t map) const final
    {
        return shownFile(m_source, rgssMapFile(m_generation, m_infos[map].id));
    }

    MapSurvey surveyMap(std::size_t index) const final
    {
        MapSurvey survey;
        ProjectRead<RgssMap> map = readMapFile(m_source, m_generation, m_infos[index].id);
        survey.problems = std::move(map.problems);
        if (!map.value)
            return survey;
        const auto found = std::find_if(m_tilesets.begin(), m_tilesets.end(),
                                        [&](const TilesetModel &tileset) { return tileset.id == map.value->tilesetId; });
        if (found != m_tilesets.end()) {
            survey.pictures = int(found - m_tilesets.begin());
        } else {
            // The port tells of a tileset that is not there before it does anything else.
            ComposedTiles none;
            survey.problems.append(portOne(*map.value, index, none).problems);
        }
        return survey;
    }

    PortedMap portMap(std::size_t index, int pictures, ComposedTiles &composed) const final
    {
        PortedMap ported;
        ProjectRead<RgssMap> map = readMapFile(m_source, m_generation, m_infos[index].id);
        if (!map.value) {
            ported.problems = std::move(map.problems);
            return ported;
        }
        MapPort port = portOne(*map.value, index, composed);
        ported = portedMap(std::move(port), boardFileName(index), m_infos[index].name);
        if (!ported.board)
            return ported;
        ported.tileInputs = tilesDrawn(*map.value, std::size_t(pictures));
        return ported;
    }

protected:
    // Takes the tilesets once they are read, clearing (and telling of) every picture's name that leads
    // out of its folder; `tilesetsFile` names their file.
    virtual void checkTilesets(const std::string &tilesetsFile, PortReport &report) = 0;
    // Ports map `index` as read from its file.
    virtual MapPort portOne(const RgssMap &map, std::size_t index, ComposedTiles &composed) const = 0;
    // The inputs (TileInput::name) of the tiles that the board of `map`, drawn with tileset `tileset`
    // (an index into m_tilesets), names.
    virtual std::vector<std::string> tilesDrawn(const RgssMap &map, std::size_t tileset) const = 0;

    int mapId(std::size_t index) const { return m_infos[index].id; }

    std::string m_source;
    RgssGeneration m_generation;
    TilesetsReader m_readTilesets;
    std::vector<RgssMapInfo> m_infos;
    std::vector<TilesetModel> m_tilesets;
    RgssSystem m_system;
};

// ----- RPG Maker XP

constexpr std::size_t XpAutotileCount = 7;
constexpr int XpMostDrawnPriority = 5;

// One picture that XP's tilesets name, taken in once however many of them name it: a tileset picture
// as `tiles` takes it in, an autotile as `convert` takes in an XP picture, or, of the single-tile form,
// flattened as that would flatten it.
struct XpPicture {
    bool autotile = false;
    std::string name;                      // as the tilesets name it (the first of them)
    std::string file;                      // the picture found; empty when the project has none
    std::string shown;                     // how messages name it: its file, or its name in its folder
    Intake intake;
    std::optional<XpAutotileForm> form;    // an autotile's, once taken in
    std::exception_ptr error;
    bool refusedName = false;              // no files can be named after it

    bool taken() const { return !error && intake.accepted(); }
    bool singleTile() const { return form && form->kind == XpAutotileForm::Kind::SingleTile; }
    // Whether its tiles are converted and written: a taken set-form autotile or tileset picture.
    bool written() const { return taken() && !singleTile() && !refusedName; }
    // What the port draws from: XP's autotile picture is its own strip.
    const Raster &raster() const { return autotile && !singleTile() ? intake.strip : intake.flattened; }
};

// Why an autotile picture of the wrong size is refused, after "<picture>: ".
std::string autotileSizeRefusal(const Intake &intake)
{
    return "a " + std::to_string(intake.width) + "x" + std::to_string(intake.height)
           + " picture is no RPG Maker XP autotile, which is 128 high and a multiple of 96 wide, or a single tile "
             "32 high and a multiple of 32 wide";
}

class XpPort final : public RgssPort<XpTileset>, public XpSheets, public XpTileNames {
public:
    XpPort(const ProjectOptions &options, const std::string &projectName)
        : RgssPort(options.source, RgssGeneration::Xp,
                   [](std::span<const std::uint8_t> bytes) { return readXpTilesets(bytes); }),
          m_intake(options.intake), m_composedNames(projectName)
    {
    }

    void takeInPictures(std::span<const int> keys, unsigned workers, PortReport &report) override
    {
        std::vector<XpPicture *> fresh;
        for (const int key : keys) {
            const XpTileset &tileset = m_tilesets[std::size_t(key)];
            name(false, tileset.tilesetName, fresh);
            for (const std::string &autotile : tileset.autotileNames)
                name(true, autotile, fresh);
        }
        sideBySide(fresh.size(), workers, [&](std::size_t i) { takeIn(*fresh[i]); });
        for (XpPicture *picture : fresh)
            tellOf(*picture, report);
    }

    std::vector<TileInput> tileInputs(const Raster &guide) override
    {
        std::vector<TileInput> inputs;
        for (const std::unique_ptr<XpPicture> &picture : m_pictures) {
            if (!picture->written())
                continue;
            const XpPicture *taken = picture.get();
            inputs.push_back({picture->shown, [taken, &guide](InputReport &) { return filesOf(*taken, guide); }});
        }
        return inputs;
    }

    // XpSheets
    const Raster *tilesetPicture(const std::string &name) const override { return rasterOf(false, name); }
    const Raster *autotilePicture(const std::string &name) const override { return rasterOf(true, name); }

    // XpTileNames
    std::string tilesetTile(const std::string &tilesetName, int tile) const override
    {
        return plainTilesetFileName(named(false, tilesetName).intake.baseName) + std::to_string(tile + 1);
    }
    std::string autotileVariant(const std::string &autotileName, int frameCount, int frame, int variant) const override
    {
        return proposedFileName(named(true, autotileName).intake.baseName, frameCount, frame)
               + std::to_string(variantTileNumber(variant));
    }
    std::string animatedAutotileVariant(const std::string &autotileName, const AnimationGroup &group,
                                        int variant) const override
    {
        const Intake &intake = named(true, autotileName).intake;
        return animatedTileFileName(intake.baseName, intake.setCount, group, variant);
    }
    std::string composedRecord(int record) const override { return m_composedNames.composedRecord(record); }
    std::string composedAnimation(int animation) const override { return m_composedNames.composedAnimation(animation); }

private:
    void checkTilesets(const std::string &tilesetsFile, PortReport &report) override
    {
        for (XpTileset &tileset : m_tilesets) {
            const std::string owner = "tileset " + std::to_string(tileset.id) + " (" + tileset.name + "): ";
            keepInside(tileset.tilesetName, RgssTilesetFolder, owner + "the tileset picture", tilesetsFile, report);
            for (std::size_t a = 0; a < XpAutotileCount; ++a) {
                keepInside(tileset.autotileNames[a], RgssAutotileFolder, owner + "autotile " + std::to_string(a + 1),
                           tilesetsFile, report);
            }
        }
    }

    MapPort portOne(const RgssMap &map, std::size_t index, ComposedTiles &composed) const override
    {
        return portXpMap(map, mapId(index), m_tilesets, m_system, mapFile(index), *this, *this, composed);
    }

    std::vector<std::string> tilesDrawn(const RgssMap &map, std::size_t tileset) const override
    {
        std::vector<std::string> inputs;
        for (const XpPicture *drawn : picturesDrawn(map, m_tilesets[tileset]))
            inputs.push_back(drawn->shown);
        return inputs;
    }

    // The picture of that kind and name, made the first time it is named (and added to `fresh`); a
    // picture named otherwise (in another case) is the same picture.
    void name(bool autotile, const std::string &pictureName, std::vector<XpPicture *> &fresh)
    {
        if (pictureName.empty() || m_byName.contains({autotile, pictureName}))
            return;
        const std::string_view folder = autotile ? RgssAutotileFolder : RgssTilesetFolder;
        const std::optional<fs::path> found = findRgssPicture(m_source, folder, pictureName);
        const std::string file = found ? found->string() : std::string();
        if (found) {
            if (const auto same = m_byFile.find({autotile, file}); same != m_byFile.end()) {
                m_byName[{autotile, pictureName}] = same->second;
                return;
            }
        }
        auto picture = std::make_unique<XpPicture>();
        picture->autotile = autotile;
        picture->name = pictureName;
        picture->file = file;
        picture->shown = found ? file : shownFile(m_source, std::string(folder) + "/" + pictureName);
        m_byName[{autotile, pictureName}] = picture.get();
        if (found)
            m_byFile[{autotile, file}] = picture.get();
        fresh.push_back(picture.get());
        m_pictures.push_back(std::move(picture));
    }

    void takeIn(XpPicture &picture) const
    {
        if (picture.file.empty())
            return;
        try {
            if (!picture.autotile) {
                takeInPicture(picture.file,
                              {.format = sfRpgMakerXP, .options = m_intake, .purpose = IntakePurpose::PlainTiles},
                              picture.intake);
            } else {
                takeInPicture(picture.file, {.format = sfRpgMakerXP, .options = m_intake}, picture.intake);
                const std::optional<XpAutotileForm> form = xpAutotileForm(picture.intake.width, picture.intake.height);
                if (picture.intake.accepted())
                    picture.form = form;
                else if (picture.intake.outcome == IntakeOutcome::WrongSize && form
                         && form->kind == XpAutotileForm::Kind::SingleTile)
                    takeInSingleTile(picture);
            }
        } catch (...) {
            picture.error = std::current_exception();
        }
        if (!picture.taken()) {
            picture.intake.strip = Raster();
            picture.intake.flattened = Raster();
            picture.form.reset();
        }
    }

    // An autotile of the single-tile form, which no layout takes: flattened as an XP picture is.
    void takeInSingleTile(XpPicture &picture) const
    {
        Intake &intake = picture.intake;
        PictureFile file(picture.file);
        intake.identity = file.identity();
        LoadedPicture loaded = file.decode();
        intake.width = loaded.width();
        intake.height = loaded.height();
        intake.hasPalette = loaded.hasPalette();
        const std::optional<XpAutotileForm> form = xpAutotileForm(intake.width, intake.height);
        if (!form || form->kind != XpAutotileForm::Kind::SingleTile)
            return;   // a header that told another size: refused as that size
        PreparedPicture prepared = preparePicture(std::move(loaded), sfRpgMakerXP, m_intake);
        if (prepared.outcome.refused) {
            intake.outcome = IntakeOutcome::KeyNeedsPalette;
            intake.refusedKey = prepared.outcome.refused;
            return;
        }
        intake.opaqueBlank = prepared.outcome.opaqueBlank;
        intake.flattened = std::move(prepared.flattened);
        intake.outcome = IntakeOutcome::Accepted;
        picture.form = form;
    }

    // Tells of a picture just taken in: why it could not be, or why its files cannot be written, and
    // the warnings of its name and its pixels.
    void tellOf(XpPicture &picture, PortReport &report)
    {
        if (picture.file.empty()) {
            report.line(missingPictureLine(m_source, picture.autotile ? RgssAutotileFolder : RgssTilesetFolder,
                                           picture.name),
                        ExitNotPorted);
            return;
        }
        const Intake &intake = picture.intake;
        if (!picture.taken()) {
            Failure failure{ExitNotPorted, {}};
            if (picture.error)
                failure = pictureFailure(picture.error, intake, ExitNotPorted);
            else if (!picture.autotile)
                failure.message = plainRefusalText(intake);
            else if (intake.outcome == IntakeOutcome::WrongSize || intake.outcome == IntakeOutcome::NoLayoutFits)
                failure.message = autotileSizeRefusal(intake);
            else
                failure.message = refusalText(intake);
            report.line(picture.shown + ": " + failure.message, failure.status);
            return;
        }
        if (!picture.singleTile()) {
            const std::string_view prefix = picture.autotile ? AutotilesPrefix : PlainTilesPrefix;
            const auto clash = [&](const std::string &first) {
                return "its files are named as those of " + first + ", which are written once; give one of the "
                       "pictures another name";
            };
            if (!m_naming.admit(picture.shown, std::string(prefix) + intake.baseName, clash, report)) {
                picture.refusedName = true;
                return;
            }
            const int sets = picture.autotile ? intake.setCount : 1;
            const bool animated = picture.autotile && !animationGroups(sfRpgMakerXP, sets, intake.sheet).empty();
            for (const std::string &warning : nameWarnings(picture.shown, sets, animated, prefix))
                report.line(picture.shown + ": " + warning, ExitSuccess);
        }
        if (intake.opaqueBlank > 0)
            report.line(picture.shown + ": " + opaqueBlankWarning(intake.opaqueBlank), ExitSuccess);
    }

    // The files of a picture whose tiles are written: a tileset picture's one tileset, as `tiles`
    // writes it; an autotile's sets and the animated tiles of its frames, as `convert --animate
    // --frame-ms 400` writes them. Made of what `picture` and `guide` hold, which must outlive them.
    static std::vector<OutputFile> filesOf(const XpPicture &picture, const Raster &guide)
    {
        const Intake &intake = picture.intake;
        const std::vector<const OutputFormat *> formats = outputFormats(OutputUse::Tiles);
        if (!picture.autotile) {
            const PlainTiles tiles{intake.baseName,
                                   {{{}, std::make_shared<const std::vector<Raster>>(
                                             plainSheetTiles(PlainSheet::Tileset, intake.flattened))}},
                                   {}};
            return outputFiles(formats, tiles);
        }
        const ConvertedPicture converted{sfRpgMakerXP, intake.baseName, intake.setCount, intake.strip, guide};
        std::vector<int> sets(std::size_t(intake.setCount));
        for (int set = 0; set < intake.setCount; ++set)
            sets[std::size_t(set)] = set;
        const FrameTiming timing = frameTiming(XpAutotileFrameMs);
        return outputFiles(formats, converted, sets, animationGroups(sfRpgMakerXP, intake.setCount, intake.sheet),
                           [&](const AnimationGroup &group) {
                               return Playback{defaultCycle(sfRpgMakerXP, intake.sheet, group), timing.speed,
                                               timing.repeat};
                           });
    }

    const XpPicture *find(bool autotile, const std::string &pictureName) const
    {
        const auto found = m_byName.find({autotile, pictureName});
        return found == m_byName.end() ? nullptr : found->second;
    }

    // The picture of that name, which must have been named.
    const XpPicture &named(bool autotile, const std::string &pictureName) const
    {
        const XpPicture *found = find(autotile, pictureName);
        if (!found)
            throw std::logic_error("the picture " + pictureName + " was never taken in");
        return *found;
    }

    const Raster *rasterOf(bool autotile, const std::string &pictureName) const
    {
        const XpPicture *found = find(autotile, pictureName);
        return found && found->taken() ? &found->raster() : nullptr;
    }

    // The pictures whose converted tiles the map's cells name, as its port names them: the tileset
    // picture's tiles, and the variants of set-form autotiles; each once, in the tileset's order.
    std::vector<const XpPicture *> picturesDrawn(const RgssMap &map, const XpTileset &tileset) const
    {
        std::array<bool, 1 + XpAutotileCount> drawn{};
        const XpPicture *picture = find(false, tileset.tilesetName);
        const int tilesetTiles = picture && picture->taken() ? picture->intake.tileCount : 0;
        for (int z = 0; z < map.layerCount(); ++z) {
            for (int y = 0; y < map.height; ++y) {
                for (int x = 0; x < map.width; ++x) {
                    const int tileId = map.tileAt(x, y, z);
                    if (tileset.priorities.atOr(tileId, 0, 0, 0) > XpMostDrawnPriority)
                        continue;
                    const XpTile tile = decodeXpTile(tileId);
                    if (tile.kind == XpTile::Kind::Tileset)
                        drawn[0] = drawn[0] || tile.tile < tilesetTiles;
                    else if (tile.kind == XpTile::Kind::Autotile && xpShapeVariant(tile.shape) >= 0)
                        drawn[1 + std::size_t(tile.autotile)] = true;
                }
            }
        }
        std::vector<const XpPicture *> pictures;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const XpPicture *used = i == 0 ? picture : find(true, tileset.autotileNames[i - 1]);
            if (drawn[i] && used && !used->singleTile() && std::find(pictures.begin(), pictures.end(), used) == pictures.end())
                pictures.push_back(used);
        }
        return pictures;
    }

    IntakeOptions m_intake;
    ComposedTilesNames m_composedNames;

    std::vector<std::unique_ptr<XpPicture>> m_pictures;   // in the order they were first named
    std::map<std::pair<bool, std::string>, XpPicture *> m_byName;   // by kind (autotile) and name
    std::map<std::pair<bool, std::string>, XpPicture *> m_byFile;   // by kind and the file found
    FileNaming m_naming;
};

// ----- RPG Maker VX Ace

// A VX Ace sheet's picture in Graphics/Tilesets, as the game finds it; none when the folder has none.
std::optional<std::string> vxAceSheetPicture(const std::string &projectFolder, const std::string &name)
{
    const std::optional<fs::path> found = findRgssPicture(projectFolder, RgssTilesetFolder, name);
    return found ? std::optional<std::string>(found->string()) : std::nullopt;
}

// Why a sheet that was found cannot give its tiles (after "<picture>: "), and the status it gives.
constexpr int VxAceTileLayers = 3;

class VxAcePort final : public RgssPort<VxAceTileset> {
public:
    VxAcePort(const ProjectOptions &options, const std::string &projectName)
        : RgssPort(options.source, RgssGeneration::VxAce,
                   [](std::span<const std::uint8_t> bytes) { return readVxAceTilesets(bytes); }),
          m_sheets(options.source, projectName,
                   SheetConversion{sfRpgMakerVX, PlainSheet::Tileset, PlainSheet::VxB, vxAceSheetPicture}, options.intake,
                   [source = options.source](const ProjectSheet &sheet) {
                       return missingPictureLine(source, RgssTilesetFolder, sheet.name);
                   })
    {
    }

    void takeInPictures(std::span<const int> keys, unsigned, PortReport &report) override
    {
        std::vector<const Tileset *> tilesets;
        for (const int key : keys)
            tilesets.push_back(&m_shaped[std::size_t(key)]);
        m_sheets.name(tilesets, report);
    }

    std::vector<TileInput> tileInputs(const Raster &guide) override { return m_sheets.tileInputs(guide); }

private:
    void checkTilesets(const std::string &tilesetsFile, PortReport &report) override
    {
        for (VxAceTileset &tileset : m_tilesets) {
            for (int slot = 0; slot < SheetSlotCount; ++slot) {
                keepInside(tileset.tilesetNames[std::size_t(slot)], RgssTilesetFolder,
                           "tileset " + std::to_string(tileset.id) + " (" + tileset.name + "): the "
                               + std::string(sheetSlotName(SheetSlot(slot))) + " sheet",
                           tilesetsFile, report);
            }
            m_shaped.push_back(vxAceTileset(tileset));
        }
    }

    MapPort portOne(const RgssMap &map, std::size_t index, ComposedTiles &composed) const override
    {
        return portVxAceMap(map, mapId(index), m_tilesets, m_system, mapFile(index), m_sheets.tiles(),
                            m_sheets.tiles(), composed);
    }

    std::vector<std::string> tilesDrawn(const RgssMap &map, std::size_t tileset) const override
    {
        std::vector<std::string> inputs;
        for (const SheetSlot slot : slotsDrawn(map))
            inputs.push_back(m_sheets.inputOf(slot, m_shaped[tileset].sheetNames[std::size_t(slot)]));
        return inputs;
    }

    // The sheet slots whose tiles the map's three layers of tiles draw.
    static std::vector<SheetSlot> slotsDrawn(const RgssMap &map)
    {
        std::array<bool, SheetSlotCount> drawn{};
        for (int z = 0; z < std::min(map.layerCount(), VxAceTileLayers); ++z) {
            for (int y = 0; y < map.height; ++y) {
                for (int x = 0; x < map.width; ++x) {
                    const TileRef tile = decodeTileId(map.tileAt(x, y, z));
                    if (tile.kind == TileKind::Plain || tile.kind == TileKind::Autotile)
                        drawn[std::size_t(tile.slot)] = true;
                }
            }
        }
        std::vector<SheetSlot> drawnSlots;
        for (int slot = 0; slot < SheetSlotCount; ++slot)
            if (drawn[std::size_t(slot)])
                drawnSlots.push_back(SheetSlot(slot));
        return drawnSlots;
    }

    SlotSheets m_sheets;
    std::vector<Tileset> m_shaped;   // the tilesets in MV/MZ's shape, whose sheets are taken in
};

} // namespace

std::unique_ptr<GenerationPort> xpProjectPort(const ProjectOptions &options, const std::string &projectName)
{
    return std::make_unique<XpPort>(options, projectName);
}

std::unique_ptr<GenerationPort> vxAceProjectPort(const ProjectOptions &options, const std::string &projectName)
{
    return std::make_unique<VxAcePort>(options, projectName);
}

} // namespace tessaroll::cli
