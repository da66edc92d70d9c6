/*
 * Finds an RPG Maker project's files on disk and tells which generation made it.
 * detectRgssGeneration probes for each generation's project file, MapInfos and archive, then lets
 * the first of those kinds that turned up decide; its outcome holds either a generation or a
 * problem text. Lookups go through findInAnyCase, which walks a relative path part by part, so
 * they also work on case-sensitive file systems. The naming functions build relative paths in the
 * form it takes.
 */
#include "rgss_project.h"

#include <cstdio>
#include <system_error>
#include <vector>

namespace tessaroll {

namespace {

namespace fs = std::filesystem;

// Changes ASCII letters only, whatever the locale, so the bytes of other characters compare as
// they are.
std::string lowered(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

// The entry of `folder` named `name`, exactly or else in any case; the first in the folder's order.
std::optional<fs::path> entryInAnyCase(const fs::path &folder, std::string_view name)
{
    // With an error code, a folder that is absent or can't be read counts as holding nothing
    // instead of throwing.
    std::error_code error;
    if (fs::exists(folder / std::string(name), error))
        return folder / std::string(name);
    const std::string wanted = lowered(name);
    std::optional<fs::path> found;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        // Directory order is unspecified, so the smallest name in byte order wins: for
        // Game.rxproj, GAME.rxproj is taken before game.rxproj.
        if (lowered(entry) == wanted && (!found || entry < found->filename().string()))
            found = it->path();
    }
    return found;
}

struct GenerationFiles {
    RgssGeneration generation;
    std::string_view projectFile;
    std::string_view archive;
};

constexpr GenerationFiles Generations[] = {
    {RgssGeneration::Xp, "Game.rxproj", "Game.rgssad"},
    {RgssGeneration::Vx, "Game.rvproj", "Game.rgss2a"},
    {RgssGeneration::VxAce, "Game.rvproj2", "Game.rgss3a"},
};

std::string listOf(const std::vector<std::string> &names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// `found` and `names` run in parallel and must not be empty: an empty list would be reported as
// ambiguous.
RgssGenerationGuess oneOf(const std::vector<RgssGeneration> &found, const std::vector<std::string> &names,
                          const std::string &where)
{
    RgssGenerationGuess guess;
    if (found.size() == 1) {
        guess.generation = found.front();
    } else {
        guess.problem = where + " holds " + listOf(names) + "; say which generation it is";
        guess.ambiguous = true;
    }
    return guess;
}

} // namespace

RgssGenerationGuess detectRgssGeneration(const fs::path &folder)
{
    std::vector<RgssGeneration> byProject;
    std::vector<std::string> projectNames;
    std::vector<RgssGeneration> byData;
    std::vector<std::string> dataNames;
    std::vector<std::string> archives;
    for (const GenerationFiles &files : Generations) {
        if (findInAnyCase(folder, files.projectFile)) {
            byProject.push_back(files.generation);
            projectNames.emplace_back(files.projectFile);
        }
        const std::string mapInfos = rgssDataFile(files.generation, "MapInfos");
        if (findInAnyCase(folder, mapInfos)) {
            byData.push_back(files.generation);
            dataNames.push_back(mapInfos);
        }
        if (findInAnyCase(folder, files.archive))
            archives.emplace_back(files.archive);
    }
    // Project files outrank data: Game.rvproj2 beside a Data/MapInfos.rvdata gives VX Ace with no
    // ambiguity. An archive counts only when both lists are empty.
    if (!byProject.empty())
        return oneOf(byProject, projectNames, "the folder");
    if (!byData.empty())
        return oneOf(byData, dataNames, "the folder");
    RgssGenerationGuess guess;
    if (!archives.empty()) {
        guess.problem = "the game's data is packed into " + listOf(archives)
                        + ", which is not read; port the editor's project folder, which holds Data/";
        guess.packed = true;
    } else
        guess.problem = "no RPG Maker XP, VX or VX Ace project: no Game.rxproj, Game.rvproj or Game.rvproj2, "
                        "nor a Data/MapInfos.rxdata, .rvdata or .rvdata2";
    return guess;
}

std::string_view rgssGenerationName(RgssGeneration generation)
{
    switch (generation) {
    case RgssGeneration::Xp: return "RPG Maker XP";
    case RgssGeneration::Vx: return "RPG Maker VX";
    case RgssGeneration::VxAce: return "RPG Maker VX Ace";
    }
    return "RPG Maker";
}

// The header's extern declaration gives this constant external linkage; const alone would keep it
// to this source file.
const std::string_view VxNotRead =
    "RPG Maker VX projects are not read: VX keeps one passage for all four directions in System.rvdata "
    "and tells a table by its place on the sheet, which neither the MV nor the VX Ace reading serves";

bool isRgssGenerationRead(RgssGeneration generation) { return generation != RgssGeneration::Vx; }

std::string_view rgssDataExtension(RgssGeneration generation)
{
    switch (generation) {
    case RgssGeneration::Xp: return "rxdata";
    case RgssGeneration::Vx: return "rvdata";
    case RgssGeneration::VxAce: return "rvdata2";
    }
    return "";
}

std::string rgssDataFile(RgssGeneration generation, std::string_view stem)
{
    return "Data/" + std::string(stem) + "." + std::string(rgssDataExtension(generation));
}

std::string rgssMapFile(RgssGeneration generation, int mapId)
{
    char digits[16];
    // Three digits are a minimum: 7 gives 007, and 1234 stays 1234.
    std::snprintf(digits, sizeof digits, "%03d", mapId);
    return rgssDataFile(generation, std::string("Map") + digits);
}

std::optional<fs::path> findInAnyCase(const fs::path &folder, std::string_view relative)
{
    fs::path at = folder;
    // Each part settles on one entry with no going back: when Data and data both exist, only Data
    // is searched for Data/Map001.rxdata. An empty `relative` returns `folder` itself.
    for (const fs::path &part : fs::path(std::string(relative))) {
        const std::optional<fs::path> entry = entryInAnyCase(at, part.string());
        if (!entry)
            return std::nullopt;
        at = *entry;
    }
    return at;
}

std::optional<fs::path> findRgssPicture(const fs::path &folder, std::string_view pictureFolder, std::string_view name)
{
    for (const std::string_view extension : {".png", ".jpg", ".jpeg", ".bmp"}) {
        // The extension is appended, not replaced, so a dot within the name survives.
        const std::string relative = std::string(pictureFolder) + "/" + std::string(name) + std::string(extension);
        // A folder that bears the picture's name is passed over and the next extension tried.
        if (std::optional<fs::path> found = findInAnyCase(folder, relative); found && fs::is_regular_file(*found))
            return found;
    }
    return std::nullopt;
}

} // namespace tessaroll
