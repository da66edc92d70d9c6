#pragma once

// The tiles of a ported project: every sheet that the tilesets of its maps name, taken in once however
// many tilesets share it, as `convert --animate` (A1 to A4) and `tiles` (A5, B to E) take it in; the
// files those give, under the converter's names; the names a board gives their tiles; and the files of
// the tiles the port composes.

#include "convert/intake.h"
#include "project/composed_tiles.h"
#include "project/project_data.h"
#include "project/project_files.h"
#include "project/project_sheets.h"
#include "project/project_tile_names.h"
#include "tileset/output_format.h"

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tessaroll {

// How a generation's sheets convert: MV/MZ's 48-pixel sheets reduced, or VX Ace's own; and where
// its pictures are.
struct SheetConversion {
    SourceFormat format = sfRpgMakerMV;
    PlainSheet a5 = PlainSheet::MvA5;       // what an A5 sheet is
    PlainSheet others = PlainSheet::MvB;    // what a B to E sheet is
    // The picture of a sheet of that name in the project folder; none for a name that leads out of
    // the project's pictures.
    std::optional<std::string> (*locate)(const std::string &projectFolder, const std::string &name) = sheetPicturePath;
};

// One sheet of the project, named by its slot and by its name in the tilesets: the slot, not the name,
// decides how it converts.
struct ProjectSheet {
    SheetSlot slot = SheetSlot::B;
    std::string name;
    std::string picture;        // the picture's file; empty when the name leads out of the folder
    Intake intake;
    std::exception_ptr error;   // why the picture could not be read, when it could not
    // A plain sheet whose size is another kind's than its slot's (an MV/MZ B sheet in slot A5).
    std::optional<PlainSheet> wrongPlainSheet;

    // Whether its tiles are there to be written and drawn from.
    bool taken() const { return !error && intake.accepted() && !wrongPlainSheet; }
    bool plain() const { return autotileSheetKind(slot) == SheetKind::None; }
};

// The names of a project's composed tiles, made after the project's name: record r (from 0) of
// "tiles_<project>-composed.tst", and animated tile a (from 0), "tiles_<project>-composed-<a + 1>.tan".
class ComposedTilesNames final : public ComposedTileNames {
public:
    explicit ComposedTilesNames(std::string projectName) : m_projectName(std::move(projectName)) {}
    std::string composedRecord(int record) const override;
    std::string composedAnimation(int animation) const override;
    std::string tilesetName() const;

private:
    std::string m_projectName;
};

// The files of the composed tiles: their tileset and the animated tiles that play them, named as
// `names` names them; none when nothing was composed. Made of what `composed` holds, which must
// outlive them.
std::vector<OutputFile> composedTileFiles(const ComposedTiles &composed, const std::string &projectName);

class ProjectTiles final : public ProjectSheets, public ProjectTileNames {
public:
    // `projectName` names the composed tiles ("tiles_<project>-composed.tst").
    ProjectTiles(std::string projectFolder, std::string projectName, SheetConversion layout, IntakeOptions options);

    // Takes in every sheet of the tilesets not taken in yet, side by side on up to `workers` threads;
    // the sheets are named in the order of the tilesets and of their slots.
    void takeIn(std::span<const Tileset *const> tilesets, unsigned workers);

    // The same in two steps: the sheets of the tilesets not named yet, named in the order of the
    // tilesets and of their slots (none taken in); and the taking in of one of them, which several
    // threads may do at once for different sheets.
    std::vector<ProjectSheet *> name(std::span<const Tileset *const> tilesets);
    void takeIn(ProjectSheet &sheet) const;

    // The sheets in the order they were first named.
    const std::vector<std::unique_ptr<ProjectSheet>> &sheets() const { return m_sheets; }
    const ProjectSheet *sheet(SheetSlot slot, const std::string &name) const;

    // The files of a sheet taken in: an A1 to A4 sheet's every set and every animation group, played
    // as the editors play it; a plain sheet's one tileset. Made of what `sheet` and `guide` hold, which
    // must outlive them.
    std::vector<OutputFile> sheetFiles(const ProjectSheet &sheet, const Raster &guide) const;

    // ProjectSheets
    const Raster *picture(SheetSlot slot, const std::string &sheet) const override;
    int plainTileCount(SheetSlot slot, const std::string &sheet) const override;

    // ProjectTileNames
    std::string plainTile(SheetSlot slot, const std::string &sheet, int tile) const override;
    std::string autotileVariant(SheetSlot slot, const std::string &sheet, int set, int variant) const override;
    std::string animatedVariant(SheetSlot slot, const std::string &sheet, const AnimationGroup &group,
                                int variant) const override;
    std::string composedRecord(int record) const override;
    std::string composedAnimation(int animation) const override;

private:
    // The sheet of that slot and name, which must have been taken in (or have failed to be).
    const ProjectSheet &named(SheetSlot slot, const std::string &name) const;

    std::string m_folder;
    ComposedTilesNames m_composedNames;
    SheetConversion m_layout;
    IntakeOptions m_options;
    std::vector<std::unique_ptr<ProjectSheet>> m_sheets;
    std::map<std::pair<SheetSlot, std::string>, ProjectSheet *> m_bySlot;
};

} // namespace tessaroll
