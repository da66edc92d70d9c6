/*
 * Turns the sheets that tilesets name in their slots into tile inputs, and keeps two pictures from
 * writing the same output files. Naming comes first: each sheet either claims its base name or
 * joins a set of refused sheets. The inputs are then built from the sheets outside that set, and a
 * sheet is taken in and converted only when its input is run. A refusal while naming goes to the
 * port's report, a later one to the input's own.
 */
#include "project_sheets.h"

#include "cli/exit_status.h"
#include "cli/input_names.h"
#include "cli/intake_messages.h"
#include "convert/base_name.h"
#include "tileset/output_names.h"

#include <algorithm>

namespace tessaroll::cli {

namespace {

// Why a sheet of the project cannot give its tiles (after "<picture>: "), and the status it gives.
Failure sheetRefusal(const ProjectSheet &sheet)
{
    if (sheet.error)
        return pictureFailure(sheet.error, sheet.intake, ExitNotPorted);
    // The remaining causes are told apart by elimination: with no error and an accepted intake,
    // only the size is left to blame.
    if (!sheet.intake.accepted()) {
        return {ExitNotPorted, (sheet.plain() ? plainRefusalText(sheet.intake) : refusalText(sheet.intake))
                                   + " (slot " + std::string(sheetSlotName(sheet.slot)) + ")"};
    }
    return {ExitNotPorted, "a sheet of slot " + std::string(sheetSlotName(sheet.slot)) + " is not of this size ("
                               + std::to_string(sheet.intake.width) + " x " + std::to_string(sheet.intake.height) + ")"};
}

} // namespace

bool FileNaming::admit(const std::string &picture, const std::string &key,
                       const std::function<std::string(const std::string &first)> &clash, PortReport &report)
{
    // Checked before the key is entered, so a picture refused for its name does not take the key
    // from a later one.
    if (const std::string refusal = nameRefusal(picture); !refusal.empty()) {
        report.line(escapedControls(picture) + ": " + refusal, ExitNotPorted);
        return false;
    }
    // An existing entry is left as it is, so on a clash `first` still holds the picture that took
    // the key.
    const auto [first, fresh] = m_pictureOf.try_emplace(key, picture);
    if (!fresh) {
        report.line(picture + ": " + clash(first->second), ExitNotPorted);
        return false;
    }
    return true;
}

SlotSheets::SlotSheets(const std::string &source, const std::string &projectName, const SheetConversion &conversion,
                       const IntakeOptions &options, MissingLine missing)
    : m_tiles(source, projectName, conversion, options), m_missing(std::move(missing))
{
}

void SlotSheets::name(std::span<const Tileset *const> tilesets, PortReport &report)
{
    for (ProjectSheet *sheet : m_tiles.name(tilesets)) {
        if (sheet->picture.empty()) {
            if (m_missing)
                report.line(m_missing(*sheet), ExitNotPorted);
            // Refused even when no line is told, or tileInputs would offer a sheet without a
            // picture.
            m_refused.insert(sheet);
            continue;
        }
        // Files are named after a picture's base name: a second sheet of that name, another picture or
        // the same one in another slot, would write or name the first one's files.
        const std::string slot = "slot " + std::string(sheetSlotName(sheet->slot));
        // The lookup finds its entry because each admitted picture gets its slot recorded below
        // before the next sheet is tried.
        const auto clash = [&](const std::string &first) {
            return slot + " names the files of " + first + " in " + m_slotOf.at(first)
                   + ", which are written once; give one of the sheets another name";
        };
        if (!m_naming.admit(sheet->picture, baseNameOf(sheet->picture), clash, report)) {
            m_refused.insert(sheet);
            continue;
        }
        m_slotOf.emplace(sheet->picture, slot);
    }
}

std::vector<OutputFile> SlotSheets::takeInAndConvert(ProjectSheet &sheet, const Raster &guide, InputReport &report) const
{
    m_tiles.takeIn(sheet);
    if (!sheet.taken()) {
        const Failure failure = sheetRefusal(sheet);
        report.err << sheet.picture << ": " << failure.message << '\n';
        report.status = std::max(report.status, failure.status);
        return {};
    }
    const bool plain = sheet.plain();
    // Plain sheets skip the search for animation groups and count as one set in the name warnings.
    const bool animated =
        !plain && !animationGroups(sheet.intake.format, sheet.intake.setCount, sheet.intake.sheet).empty();
    for (const std::string &warning : nameWarnings(sheet.picture, plain ? 1 : sheet.intake.setCount, animated,
                                                   plain ? PlainTilesPrefix : AutotilesPrefix))
        report.err << sheet.picture << ": " << warning << '\n';
    if (sheet.intake.opaqueBlank > 0)
        report.err << sheet.picture << ": " << opaqueBlankWarning(sheet.intake.opaqueBlank) << '\n';
    return m_tiles.sheetFiles(sheet, guide);
}

std::string SlotSheets::inputOf(SheetSlot slot, const std::string &name) const
{
    const ProjectSheet *sheet = m_tiles.sheet(slot, name);
    // Until its sheet is taken in, a name comes back unchanged, so the answer can differ before
    // and after the inputs run.
    return sheet && writable(*sheet) ? sheet->picture : name;
}

std::vector<TileInput> SlotSheets::tileInputs(const Raster &guide)
{
    std::vector<TileInput> inputs;
    for (const std::unique_ptr<ProjectSheet> &sheet : m_tiles.sheets()) {
        if (m_refused.contains(sheet.get()))
            continue;
        ProjectSheet *named = sheet.get();
        // The closure keeps `this` and a reference to `guide`, so both must outlive the returned
        // inputs.
        inputs.push_back({sheet->picture, [this, named, &guide](InputReport &report) {
                              return takeInAndConvert(*named, guide, report);
                          }});
    }
    return inputs;
}

} // namespace tessaroll::cli
