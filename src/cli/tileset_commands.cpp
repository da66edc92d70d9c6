#include "commands.h"

#include "cli/exit_status.h"
#include "cli/picture_output.h"
#include "platform/error_text.h"
#include "platform/input_file.h"
#include "tileset/tile_sheet.h"
#include "tileset/tileset_file.h"

#include <algorithm>
#include <optional>

namespace tessaroll::cli {

namespace {

bool isBlankCell(const Raster &sheet, int column, int row)
{
    for (int y = row * TileSize; y < (row + 1) * TileSize; ++y)
        for (int x = column * TileSize; x < (column + 1) * TileSize; ++x)
            if (sheet.pixel(x, y) != BlankColour)
                return false;
    return true;
}

} // namespace

int runInspect(const std::vector<std::string> &files, std::ostream &out, std::ostream &)
{
    int status = ExitSuccess;
    for (const std::string &file : files) {
        const TilesetContents contents = readTileset(file);
        if (!contents.valid) {
            out << file << ": not a 54-tile tk3 tileset: " << contents.problem << '\n';
            status = ExitUnreadable;
            continue;
        }
        out << file << ": tk3 tileset, " << contents.tileCount << " tiles; blank records:";
        bool any = false;
        for (int record = 0; record < TilesetTileCount; ++record) {
            if (isBlankCell(contents.sheet, record % SheetColumns, record / SheetColumns)) {
                out << ' ' << record;
                any = true;
            }
        }
        out << (any ? "\n" : " none\n");
    }
    out.flush();
    return status;
}

int runRender(const RenderOptions &options, std::ostream &out, std::ostream &err)
{
    std::optional<InputFile> file;
    TilesetContents contents;
    try {
        file.emplace(options.input);
        contents = readTileset(*file);
    } catch (...) {
        contents.problem = errorText(std::current_exception(), withSystemReason());
    }
    if (!contents.valid) {
        err << options.input << ": not a 54-tile tk3 tileset: " << contents.problem << '\n';
        return ExitUnreadable;
    }
    return writePicture(contents.sheet, options.output, options.force, options.input, file->identity(), out, err);
}

} // namespace tessaroll::cli
