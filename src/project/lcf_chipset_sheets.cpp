/*
 * Turns one chipset record into a sheet in two steps: find the picture, then take it in. A picture
 * that cannot be found, read or accepted ends as text in `problem`, so a caller going through many
 * chipsets gets a sheet for each of them. Running out of memory still leaves as an exception.
 */
#include "lcf_chipset_sheets.h"

#include "project/lcf_files.h"
#include "project/lcf_reader.h"
#include "project/lcf_tile_drawing.h"
#include "platform/platform_error.h"

namespace tessaroll {

namespace {

// "ChipSet/Town.png": the folder and the file as the game's folder holds them.
std::string shownPicture(const std::filesystem::path &path)
{
    // Keeps just the last folder and the file name, with forward slashes on every platform:
    // "/games/quest/ChipSet/Town.png" gives "ChipSet/Town.png".
    return (path.parent_path().filename() / path.filename()).generic_string();
}

// Why the intake refused the picture of `owner` ("chipset 2 (Town)").
std::string refusal(const Intake &intake, const std::string &owner)
{
    // An empty result means the picture was accepted. The switch has no default, and the key is
    // read only for the outcome that comes with one.
    const std::string size = std::to_string(intake.width) + " x " + std::to_string(intake.height);
    switch (intake.outcome) {
    case IntakeOutcome::WrongSize:
    case IntakeOutcome::NoLayoutFits:
    case IntakeOutcome::WrongSheet:
        return "the picture of " + owner + " is " + size + " pixels; a chipset is " + std::to_string(LcfChipsetWidth)
               + " x " + std::to_string(LcfChipsetHeight);
    case IntakeOutcome::KeyNeedsPalette:
        return "the key " + keyText(*intake.refusedKey) + " needs a picture with a palette, and the picture of "
               + owner + " has none";
    case IntakeOutcome::Stopped:
        return "the intake of the picture of " + owner + " was stopped";
    case IntakeOutcome::Accepted:
        break;
    }
    return {};
}

} // namespace

LcfChipsetSheet takeInChipsetSheet(const std::filesystem::path &gameFolder, const LcfChipset &chipset,
                                   const IntakeOptions &options)
{
    const std::string owner = "chipset " + std::to_string(chipset.id) + " (" + lcfTextForDisplay(chipset.name) + ")";
    LcfChipsetSheet sheet;
    ChipsetPicture picture;
    try {
        picture = findChipsetPicture(gameFolder, chipset);
    } catch (const LcfError &error) {
        // The search failed, so the name comes from the error; there is no path to shorten.
        sheet.file = error.file();
        sheet.problem = error.text();
        return sheet;
    }
    sheet.file = shownPicture(picture.path);
    IntakeRequest request;
    request.format = sfRpgMaker2k;
    request.options = options;
    request.keepChipset = true;
    try {
        takeInPicture(picture.path.string(), request, sheet.intake);
    } catch (const PlatformError &error) {
        // Lack of memory says nothing about the picture, so it must not be recorded as the
        // picture's problem.
        if (error.isOutOfMemory())
            throw;
        const std::string reason = error.reason().empty() ? std::string() : " (" + error.reason() + ")";
        sheet.problem = "the picture of " + owner + " cannot be taken in: " + std::string(error.what()) + reason;
        return sheet;
    }
    sheet.problem = refusal(sheet.intake, owner);
    return sheet;
}

} // namespace tessaroll
