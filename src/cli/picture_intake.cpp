#include "picture_intake.h"

#include "cli/exit_status.h"
#include "convert/base_name.h"
#include "convert/flatten.h"
#include "convert/layout_conversion.h"
#include "platform/error_text.h"
#include "platform/picture_loader.h"

#include <array>
#include <utility>

namespace tessaroll::cli {

namespace {

constexpr std::array<SourceFormat, SourceFormatCount> AllFormats{sfRpgMakerXP, sfRpgMaker2k, sfSimRpgMaker,
                                                                  sfOtherImage};

std::string sizeOf(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// Runs the size test of the chosen layout, or finds the one layout that accepts the size.
bool chooseLayout(Intake &intake, FormatChoice format, int width, int height)
{
    SizeTest test;
    if (format) {
        intake.format = *format;
        test = testSize(*format, width, height);
        if (!test.accepted) {
            intake.refusal = test.text + " (the picture is " + sizeOf(width, height) + "; " + layoutName(*format)
                             + " takes " + acceptedSizes(*format) + ")";
            return false;
        }
    } else {
        // The four size tests never overlap, so at most one layout accepts.
        bool found = false;
        for (SourceFormat candidate : AllFormats) {
            test = testSize(candidate, width, height);
            if (test.accepted) {
                intake.format = candidate;
                found = true;
                break;
            }
        }
        if (!found) {
            intake.refusal = "a " + sizeOf(width, height) + " picture fits no source layout:";
            for (SourceFormat candidate : AllFormats) {
                intake.refusal += std::string(candidate == sfRpgMakerXP ? " " : ", ") + layoutName(candidate)
                                  + " takes " + acceptedSizes(candidate);
            }
            return false;
        }
    }
    intake.setCount = test.setCount;
    return true;
}

} // namespace

std::string noSuchSet(int set, int setCount)
{
    return "there is no set " + std::to_string(set) + "; the picture holds " + std::to_string(setCount)
           + (setCount == 1 ? " set" : " sets");
}

const char *layoutName(SourceFormat format)
{
    switch (format) {
    case sfRpgMakerXP: return "RPG Maker XP";
    case sfRpgMaker2k: return "RPG Maker 2k/2k3";
    case sfSimRpgMaker: return "Sim RPG Maker";
    case sfOtherImage: return "Other / Image";
    }
    return "";
}

const char *acceptedSizes(SourceFormat format)
{
    switch (format) {
    case sfRpgMakerXP: return "128 high and a multiple of 96 wide";
    case sfRpgMaker2k: return "exactly 480x256";
    case sfSimRpgMaker: return "exactly 384x1024";
    case sfOtherImage: return "256 wide and at least 192 high";
    }
    return "";
}

void takeInPicture(const std::string &path, FormatChoice format, Intake &intake)
{
    PictureFile file(path);
    intake.identity = file.identity();
    intake.baseName = baseNameOf(path);
    intake.width = file.declaredWidth();
    intake.height = file.declaredHeight();
    if (intake.width > 0 && intake.height > 0 && !chooseLayout(intake, format, intake.width, intake.height))
        return;

    LoadedPicture picture = file.decode();
    intake.width = picture.width();
    intake.height = picture.height();
    if (!chooseLayout(intake, format, intake.width, intake.height))
        return;
    intake.strip = buildSetStrip(intake.format, flattenOntoBlank(std::move(picture)));
    intake.accepted = true;
}

Failure pictureFailure(const std::exception_ptr &error, const Intake &intake, int status)
{
    if (isOutOfMemory(error)) {
        if (intake.width > 0 && intake.height > 0) {
            return {ExitUnreadable, "not enough memory to convert a " + std::to_string(intake.width) + " x "
                                        + std::to_string(intake.height) + " picture"};
        }
        return {ExitUnreadable, "not enough memory to read the picture"};
    }
    return {status, errorText(error, withSystemReason())};
}

} // namespace tessaroll::cli
