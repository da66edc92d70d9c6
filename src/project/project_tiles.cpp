/*
 * Keeps one sheet for each slot and name that a project's tilesets use, takes in their pictures,
 * and gives the tileset files and the references boards use for their tiles. Sheets are first
 * named, then taken in, and only then asked for files, pictures or tile counts. m_sheets owns them
 * on the heap, so the pointers in m_bySlot and in the lists handed out stay good while more are
 * added. Files and references are both built from the intake's base name and set count, which
 * keeps the two in step.
 */
#include "project_tiles.h"

#include "convert/plain_sheets.h"
#include "project/map_port.h"
#include "project/side_by_side.h"
#include "tileset/animated_tile.h"
#include "tileset/animated_tile_output.h"
#include "tileset/output_names.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace tessaroll {

namespace {

// A reference to record `record` (from 1) of a tileset, as the program names the file; the board's
// and the animated tiles' writers spell it as the engine reads it.
std::string recordReference(const std::string &tilesetName, int record)
{
    // The number follows the name with no separator: record 3 of "x.tst" becomes "x.tst3".
    return tilesetName + std::to_string(record);
}

} // namespace

std::string ComposedTilesNames::composedRecord(int record) const
{
    // Composed records count from 0 and references from 1, so record 0 ends in ".tst1".
    return recordReference(tilesetName(), record + 1);
}

std::string ComposedTilesNames::composedAnimation(int animation) const
{
    return plainAnimatedTileFileName(m_projectName, ComposedTilesPart, animation + 1);
}

std::string ComposedTilesNames::tilesetName() const
{
    return plainTilesetFileName(m_projectName, ComposedTilesPart);
}

std::vector<OutputFile> composedTileFiles(const ComposedTiles &composed, const std::string &projectName)
{
    // No records means no files at all, so an empty tileset is never written; the animations are
    // not looked at in that case.
    if (composed.records().empty())
        return {};
    const ComposedTilesNames names(projectName);
    // The records are copied once here, as the other plain tiles are kept.
    const PlainTiles tiles{projectName,
                           {{ComposedTilesPart, std::make_shared<const std::vector<Raster>>(composed.records())}},
                           {}};
    std::vector<OutputFile> files = outputFiles(outputFormats(OutputUse::Tiles), tiles);
    // The animated tiles come after the tileset in the list, and their index is the number
    // composedAnimation() takes.
    for (std::size_t animation = 0; animation < composed.animations().size(); ++animation) {
        files.push_back(AnimatedTiles.fileOf(composedAnimatedTile(composed.animations()[animation], names),
                                             names.composedAnimation(int(animation))));
    }
    return files;
}

ProjectTiles::ProjectTiles(std::string projectFolder, std::string projectName, SheetConversion layout, IntakeOptions options)
    : m_folder(std::move(projectFolder)), m_composedNames(std::move(projectName)), m_layout(layout),
      m_options(std::move(options))
{
}

void ProjectTiles::takeIn(std::span<const Tileset *const> tilesets, unsigned workers)
{
    // All naming is done before any thread starts, because it changes m_sheets and m_bySlot
    // without a lock. Each thread then writes to its own sheet only. Sheets named by an earlier
    // call are not in `fresh`, so one that failed is not tried again here.
    const std::vector<ProjectSheet *> fresh = name(tilesets);
    // One sheet a thread at a time, up to the workers asked for.
    sideBySide(fresh.size(), workers, [&](std::size_t i) { takeIn(*fresh[i]); });
}

std::vector<ProjectSheet *> ProjectTiles::name(std::span<const Tileset *const> tilesets)
{
    std::vector<ProjectSheet *> fresh;
    for (const Tileset *tileset : tilesets) {
        for (int slot = 0; slot < SheetSlotCount; ++slot) {
            const std::string &name = tileset->sheetNames[std::size_t(slot)];
            // Slot and name together make the key: two tilesets with the same name in slot B share
            // one sheet, while that name in slots B and C gives two.
            if (name.empty() || m_bySlot.contains({SheetSlot(slot), name}))
                continue;
            auto sheet = std::make_unique<ProjectSheet>();
            sheet->slot = SheetSlot(slot);
            sheet->name = name;
            // A name without a path is still registered, with an empty picture, so sheet() finds
            // it and takeIn() passes over it.
            sheet->picture = m_layout.locate(m_folder, name).value_or(std::string());
            // The raw pointers must be taken before the unique_ptr is moved into m_sheets, after
            // which `sheet` is null.
            m_bySlot[{sheet->slot, name}] = sheet.get();
            fresh.push_back(sheet.get());
            m_sheets.push_back(std::move(sheet));
        }
    }
    return fresh;
}

// Reads only m_layout and m_options of this object and writes only to `sheet`, which is what lets
// several threads run it for different sheets.
void ProjectTiles::takeIn(ProjectSheet &sheet) const
{
    if (sheet.picture.empty())
        return;
    IntakeRequest request{m_layout.format, m_options};
    const SheetKind kind = autotileSheetKind(sheet.slot);
    if (kind == SheetKind::None) {
        request.purpose = IntakePurpose::PlainTiles;
    } else {
        request.sheet = kind;
        // picture() hands out the flattened raster of autotile sheets too, while sheetFiles()
        // reads their strip, so both are needed.
        request.keepFlattened = true;
    }
    // Anything thrown is kept in the sheet instead of leaving this function, so each failure stays
    // with the sheet it belongs to.
    try {
        takeInPicture(sheet.picture, request, sheet.intake);
        // An accepted picture can still be of the wrong kind for its slot. Setting wrongPlainSheet
        // makes taken() false even though the intake was accepted.
        const PlainSheet expected = sheet.slot == SheetSlot::A5 ? m_layout.a5 : m_layout.others;
        if (sheet.intake.accepted() && sheet.plain() && sheet.intake.plainSheet != expected)
            sheet.wrongPlainSheet = sheet.intake.plainSheet;
    } catch (...) {
        sheet.error = std::current_exception();
    }
    // taken() looks at both error and wrongPlainSheet, so this has to follow the block above. Only
    // the two rasters are dropped; the rest of the intake stays readable.
    if (!sheet.taken()) {
        // Nothing of a sheet that cannot be used is kept.
        sheet.intake.strip = Raster();
        sheet.intake.flattened = Raster();
    }
}

const ProjectSheet *ProjectTiles::sheet(SheetSlot slot, const std::string &name) const
{
    // Null means the sheet was never named. One that failed is still returned, so callers check
    // taken() before using its tiles.
    const auto found = m_bySlot.find({slot, name});
    return found == m_bySlot.end() ? nullptr : found->second;
}

const ProjectSheet &ProjectTiles::named(SheetSlot slot, const std::string &name) const
{
    const ProjectSheet *found = sheet(slot, name);
    if (!found)
        throw std::logic_error("the sheet " + name + " of slot " + std::string(sheetSlotName(slot)) + " was never taken in");
    return *found;
}

std::vector<OutputFile> ProjectTiles::sheetFiles(const ProjectSheet &sheet, const Raster &guide) const
{
    if (!sheet.taken())
        return {};
    const Intake &intake = sheet.intake;
    const std::vector<const OutputFormat *> formats = outputFormats(OutputUse::Tiles);
    if (sheet.plain()) {
        const PlainTiles tiles{intake.baseName,
                               {{{}, std::make_shared<const std::vector<Raster>>(
                                         plainSheetTiles(*intake.plainSheet, intake.flattened))}},
                               {}};
        return outputFiles(formats, tiles);
    }
    const ConvertedPicture picture{intake.format, intake.baseName, intake.setCount, intake.strip, guide};
    // Every set is asked for: a count of 3 gives 0, 1, 2.
    std::vector<int> sets(std::size_t(intake.setCount));
    for (int set = 0; set < intake.setCount; ++set)
        sets[std::size_t(set)] = set;
    // The picture the formats keep refers to the strip and the guide picture, which the sheet and the
    // caller keep.
    const std::vector<AnimationGroup> groups = animationGroups(intake.format, intake.setCount, intake.sheet);
    // The callback is asked for the playback of a group, and answers with the default cycle and
    // speed for its format and kind of sheet.
    return outputFiles(formats, picture, sets, groups, [&](const AnimationGroup &group) {
        return Playback{defaultCycle(intake.format, intake.sheet, group), defaultSpeed(intake.format, intake.sheet, group)};
    });
}

const Raster *ProjectTiles::picture(SheetSlot slot, const std::string &name) const
{
    const ProjectSheet *found = sheet(slot, name);
    if (!found || !found->taken())
        return nullptr;
    // Points into the sheet itself, so it is good for as long as this ProjectTiles lives.
    return &found->intake.flattened;
}

int ProjectTiles::plainTileCount(SheetSlot slot, const std::string &name) const
{
    const ProjectSheet *found = sheet(slot, name);
    return found && found->taken() ? found->intake.tileCount : 0;
}

std::string ProjectTiles::plainTile(SheetSlot slot, const std::string &sheet, int tile) const
{
    // Tile 0 is record 1.
    return recordReference(plainTilesetFileName(named(slot, sheet).intake.baseName), tile + 1);
}

std::string ProjectTiles::autotileVariant(SheetSlot slot, const std::string &sheet, int set, int variant) const
{
    const Intake &intake = named(slot, sheet).intake;
    // No 1 is added here, unlike in plainTile(): variantTileNumber() already gives the record's
    // number. The set count goes into the file name along with the set.
    return recordReference(proposedFileName(intake.baseName, intake.setCount, set), variantTileNumber(variant));
}

std::string ProjectTiles::animatedVariant(SheetSlot slot, const std::string &sheet, const AnimationGroup &group,
                                          int variant) const
{
    const Intake &intake = named(slot, sheet).intake;
    return animatedTileFileName(intake.baseName, intake.setCount, group, variant);
}

std::string ProjectTiles::composedRecord(int record) const
{
    // composedTileFiles() names its files through the same class, so references and files agree
    // when both are given the same project name.
    return m_composedNames.composedRecord(record);
}

std::string ProjectTiles::composedAnimation(int animation) const
{
    return m_composedNames.composedAnimation(animation);
}

} // namespace tessaroll
