#include "commands.h"

#include "cli/exit_status.h"
#include "cli/failure_texts.h"
#include "cli/input_names.h"
#include "cli/picture_output.h"
#include "platform/files/input_file.h"
#include "platform/platform_error.h"
#include "tileset/animated_tile.h"
#include "tileset/picture_outputs.h"
#include "tileset/tile_sheet.h"
#include "tileset/tileset_file.h"
#include "tileset/windows_1252.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include <sys/stat.h>

namespace tessaroll::cli {

namespace {

namespace fs = std::filesystem;

// True only when all TileSize x TileSize pixels of the cell equal BlankColour; the first other
// pixel ends the search. The cell must lie inside the sheet, since nothing here checks the bounds.
bool isBlankCell(const Raster &sheet, int column, int row)
{
    for (int y = row * TileSize; y < (row + 1) * TileSize; ++y)
        for (int x = column * TileSize; x < (column + 1) * TileSize; ++x)
            if (sheet.pixel(x, y) != BlankColour)
                return false;
    return true;
}

// A tileset's count and blank records on `out`, or what is wrong with it on `err`.
int inspectTileset(const std::string &file, std::ostream &out, std::ostream &err)
{
    TilesetContents contents;
    try {
        InputFile input(file);
        contents = readTileset(input);
    } catch (...) {
        err << file << ": " << failureText(std::current_exception()) << '\n';
        return ExitUnreadable;
    }
    if (!contents.valid) {
        err << file << ": not a tk3 tileset: " << contents.problem << '\n';
        return ExitUnreadable;
    }
    // Records are numbered as tile references number them, from 1.
    out << file << ": a tk3 tileset of " << contents.tileCount << (contents.tileCount == 1 ? " tile" : " tiles")
        << "; blank records (numbered from 1):";
    bool any = false;
    const int columns = tilesetSheetColumns(contents.tileCount);
    for (int record = 0; record < contents.tileCount; ++record) {
        if (isBlankCell(contents.sheet, record % columns, record / columns)) {
            out << ' ' << record + 1;
            any = true;
        }
    }
    out << (any ? "\n" : " none\n");
    return ExitSuccess;
}

// Animated tiles are told from tilesets by their extension, .tan in any case.
bool isAnimatedTileName(const std::string &file)
{
    const std::string extension = fs::path(file).extension().string();
    // OR with 0x20 turns an ASCII capital into its small letter, 'T' (0x54) into 't' (0x74),
    // whatever the locale. A file named just ".tan" has no extension for std::filesystem and so
    // counts as a tileset.
    return extension.size() == 4 && extension[0] == '.' && (extension[1] | 0x20) == 't'
           && (extension[2] | 0x20) == 'a' && (extension[3] | 0x20) == 'n';
}

// An animated tile's bytes; a file longer than the size limit is refused by its size, unread.
AnimatedTileContents readAnimatedTile(InputFile &file)
{
    if (file.size() > qint64(AnimatedTileSizeLimit)) {
        AnimatedTileContents contents;
        contents.problem = AnimatedTileProblem::TooLong;
        contents.problemText = "File is longer than " + std::to_string(AnimatedTileSizeLimit) + " bytes";
        return contents;
    }
    // One byte past the size, to see a file that grew meanwhile.
    const qint64 wanted = file.size() + 1;
    std::vector<std::uint8_t> bytes(std::size_t(wanted), 0);
    const qint64 got = file.read(reinterpret_cast<char *>(bytes.data()), wanted);
    if (got < 0)
        throw PlatformError("Cannot read file " + file.path(), file.errorString().toStdString());
    bytes.resize(std::size_t(got));
    return decodeAnimatedTile(bytes);
}

// What the run has learnt of each tileset an animated tile names, by its path: every animated tile
// of a group names the same few, which are read once.
class TilesetCache {
public:
    std::optional<TilesetContents> lookUp(const std::string &path)
    {
        const auto found = m_seen.find(path);
        if (found != m_seen.end())
            return found->second;
        std::optional<TilesetContents> contents;
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0 || (errno != ENOENT && errno != ENOTDIR)) {
            try {
                InputFile file(path);
                contents = readTileset(file);
            } catch (...) {
                contents.emplace().problem = failureText(std::current_exception());
            }
            contents->sheet = Raster();   // only whether it is good and how many tiles it holds are kept
        }
        return m_seen.emplace(path, std::move(contents)).first->second;
    }

private:
    std::map<std::string, std::optional<TilesetContents>> m_seen;
};

// Prints the animated tile's speed and frames on `out`, looking for each frame's tileset in
// `tilesDir`, or beside the file when it is empty; each frame that does not resolve is a failure on
// `err`. A damaged file is a failure, and the frames that could be read from it are listed and
// checked after it, on `err`.
int inspectAnimatedTile(const std::string &file, const std::string &tilesDir, TilesetCache &tilesets, std::ostream &out,
                        std::ostream &err)
{
    AnimatedTileContents contents;
    try {
        InputFile input(file);
        contents = readAnimatedTile(input);
    } catch (...) {
        err << file << ": " << failureText(std::current_exception()) << '\n';
        return ExitUnreadable;
    }
    int status = ExitSuccess;
    if (contents.valid) {
        out << file << ": tk3 animated tile, speed " << contents.speed << " (" << frameMilliseconds(int(contents.speed))
            << " ms a frame), " << contents.frameCount << (contents.frameCount == 1 ? " frame\n" : " frames\n");
    } else {
        err << file << ": not a tk3 animated tile: " << contents.problemText << '\n';
        status = ExitUnreadable;
    }

    const fs::path folder = tilesDir.empty() ? fs::path(file).parent_path() : fs::path(tilesDir);
    // A reference in Windows-1252 names the file that its characters name in UTF-8, as a file of that
    // name copied to Windows is found by the RPG Toolkit.
    const std::vector<ReferenceResolution> resolutions = resolveReferences(contents, [&](const std::string &name) {
        std::optional<TilesetContents> found = tilesets.lookUp((folder / name).string());
        if (const std::string utf8 = utf8FromWindows1252(name); !found && !utf8.empty())
            found = tilesets.lookUp((folder / utf8).string());
        return found;
    });
    // A reference's control bytes are shown escaped, never sent to the terminal.
    int frame = 0;
    for (const ReferenceResolution &resolution : resolutions) {
        ++frame;
        const std::string problem = escapedControls(resolution.problemText);
        std::ostream &listing = contents.valid ? out : err;
        listing << "  frame " << frame << ": " << escapedControls(resolution.reference);
        if (!contents.valid && !resolution.resolves())
            listing << " does not resolve: " << problem;
        listing << '\n';
        if (contents.valid && !resolution.resolves())
            err << file << ": frame " << frame << " does not resolve: " << problem << '\n';
        if (!resolution.resolves())
            status = std::max<int>(status, ExitRefused);
    }
    return status;
}

} // namespace

int runInspect(const InspectOptions &options, std::ostream &out, std::ostream &err)
{
    // A folder of tiles that is not there is one error, not a missing tileset for every frame.
    if (!options.tilesDir.empty()) {
        struct stat status {};
        const int error = ::stat(options.tilesDir.c_str(), &status) != 0 ? errno : S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
        if (error != 0) {
            err << "tessaroll-cli: --tiles " << options.tilesDir << ": " << std::generic_category().message(error)
                << '\n';
            return ExitUnreadable;
        }
    }
    TilesetCache tilesets;
    int status = ExitSuccess;
    for (const std::string &file : options.files) {
        if (const std::string refusal = inputRefusal(file, InputKind::TilesetsAndAnimatedTiles, true); !refusal.empty()) {
            err << escapedControls(file) << ": " << refusal << '\n';
            status = std::max<int>(status, ExitUnreadable);
            continue;
        }
        status = std::max(status, isAnimatedTileName(file)
                                      ? inspectAnimatedTile(file, options.tilesDir, tilesets, out, err)
                                      : inspectTileset(file, out, err));
    }
    out.flush();
    return status;
}

int runRender(const RenderOptions &options, std::ostream &out, std::ostream &err)
{
    if (const std::string refusal = inputRefusal(options.input, InputKind::Tilesets, false); !refusal.empty()) {
        err << escapedControls(options.input) << ": " << refusal << '\n';
        return ExitUnreadable;
    }
    std::optional<InputFile> file;
    TilesetContents contents;
    try {
        file.emplace(options.input);
        contents = readTileset(*file);
    } catch (...) {
        err << options.input << ": " << failureText(std::current_exception()) << '\n';
        return ExitUnreadable;
    }
    if (!contents.valid) {
        err << options.input << ": not a tk3 tileset: " << contents.problem << '\n';
        return ExitUnreadable;
    }
    const OutputFile picture = SheetPictures.fileOfSheet(contents.sheet, fs::path(options.output).filename().string());
    return writePicture(picture, options.output, options.force, options.input, file->identity(), out, err);
}

} // namespace tessaroll::cli
