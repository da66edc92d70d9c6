#pragma once

// What the ports of projects share of their pictures: which picture's files may be named after a
// base name, and for the generations of sheets in slots (MV/MZ, VX Ace) the sheets taken in, told of
// and written.

#include "cli/project_port.h"
#include "project/project_tiles.h"

#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace tessaroll::cli {

// The pictures whose files are named: a picture's files are named after a key (its prefix and base
// name), and a second picture of the same key would write or name the first one's files.
class FileNaming {
public:
    // Whether the files of `picture` can be named after `key`, telling why not: a name no file can be
    // named after, or a key another picture took; `clash` says, after "<picture>: ", why a picture
    // whose files another's names is refused.
    bool admit(const std::string &picture, const std::string &key,
               const std::function<std::string(const std::string &first)> &clash, PortReport &report);

private:
    std::map<std::string, std::string> m_pictureOf;   // the picture whose files each key names
};

// The sheets that MV/MZ's and VX Ace's tilesets name in their slots, taken in once, as the port's
// sheets and names, with the files each sheet gives.
class SlotSheets {
public:
    // What to tell of a sheet whose picture is not in the project, after nothing: none when the
    // tileset's reader told of it already.
    using MissingLine = std::function<std::string(const ProjectSheet &sheet)>;

    SlotSheets(const std::string &source, const std::string &projectName, const SheetConversion &conversion,
               const IntakeOptions &options, MissingLine missing = {});

    const ProjectTiles &tiles() const { return m_tiles; }

    // Names the tilesets' sheets not named yet, and tells of those whose files cannot be named or
    // written (no picture, or a base name another sheet's files have). Each is taken in as its tiles
    // are written (tileInputs).
    void name(std::span<const Tileset *const> tilesets, PortReport &report);

    // The input of the tiles (TileInput::name) of the sheet of that slot and name, or the sheet's name
    // when its tiles are not written.
    std::string inputOf(SheetSlot slot, const std::string &name) const;

    // The tiles of every sheet named whose files can be written, in the order they were named: each
    // takes its sheet in first, and tells why a sheet that cannot be taken in gives no tiles.
    std::vector<TileInput> tileInputs(const Raster &guide);

private:
    bool writable(const ProjectSheet &sheet) const { return sheet.taken() && !m_refused.contains(&sheet); }
    std::vector<OutputFile> takeInAndConvert(ProjectSheet &sheet, const Raster &guide, InputReport &report) const;

    ProjectTiles m_tiles;
    MissingLine m_missing;
    FileNaming m_naming;
    std::map<std::string, std::string> m_slotOf;   // "slot A1" of each picture whose files are named
    std::set<const ProjectSheet *> m_refused;      // sheets no file can be named after
};

} // namespace tessaroll::cli
