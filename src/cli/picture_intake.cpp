/*
 * Turns the picture at a path into a strip of sets, filling an Intake step by step. takeInPicture
 * tests the declared size, decodes, tests the decoded size, prepares the pixels and rearranges
 * them. A picture that does not qualify leaves accepted false and a reason in refusal, while file
 * and memory failures leave as exceptions. The caller turns those into a message with
 * pictureFailure, which relies on the size already stored in the same Intake.
 */
#include "picture_intake.h"

#include "cli/exit_status.h"
#include "convert/base_name.h"
#include "convert/layout_conversion.h"
#include "convert/prepare_picture.h"
#include "platform/error_text.h"
#include "platform/picture_loader.h"

#include <optional>
#include <utility>

namespace tessaroll::cli {

namespace {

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
        // No two layouts accept the same size.
        const std::optional<SourceFormat> found = formatAccepting(width, height);
        if (!found) {
            intake.refusal = "a " + sizeOf(width, height) + " picture fits no source layout:";
            for (const SourceFormatInfo &candidate : SourceFormats) {
                // The separator is picked by format, not by position, so the list reads right only
                // while sfRpgMakerXP comes first in SourceFormats.
                intake.refusal += std::string(candidate.format == sfRpgMakerXP ? " " : ", ") + layoutName(candidate.format)
                                  + " takes " + acceptedSizes(candidate.format);
            }
            return false;
        }
        intake.format = *found;
        test = testSize(*found, width, height);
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
    // The pointer goes out without a length, so the label has to be null-terminated text that
    // outlives the caller's use of it, as a string literal is.
    return formatInfo(format).label.data();
}

const char *acceptedSizes(SourceFormat format)
{
    return formatInfo(format).sizeDescription.data();
}

std::string opaqueBlankWarning(std::int64_t count)
{
    if (count == 1)
        return "1 opaque pixel is (0, 1, 2) and will show as transparent; --keep-blank keeps it";
    return std::to_string(count) + " opaque pixels are (0, 1, 2) and will show as transparent; --keep-blank keeps them";
}

void takeInPicture(const std::string &path, FormatChoice format, const IntakeOptions &options, Intake &intake)
{
    PictureFile file(path);
    // Stored straight after opening, so that a later write can tell whether its target is this
    // same file.
    intake.identity = file.identity();
    intake.baseName = baseNameOf(path);
    intake.width = file.declaredWidth();
    intake.height = file.declaredHeight();
    // A header that declares no usable size skips this early test and leaves the decision to the
    // one after decoding.
    if (intake.width > 0 && intake.height > 0 && !chooseLayout(intake, format, intake.width, intake.height))
        return;

    LoadedPicture picture = file.decode();
    // The decoded size replaces the declared one and is tested in its turn, so format and setCount
    // follow the pixels really held.
    intake.width = picture.width();
    intake.height = picture.height();
    if (!chooseLayout(intake, format, intake.width, intake.height))
        return;
    // The picture's planes are freed once it is flattened, before the strip is built beside it.
    PreparedPicture prepared = preparePicture(std::move(picture), intake.format, options);
    if (prepared.outcome.refused) {
        intake.refusal = "--key " + keyText(*prepared.outcome.refused) + " needs a picture with a palette";
        return;
    }
    intake.opaqueBlank = prepared.outcome.opaqueBlank;
    intake.strip = buildSetStrip(intake.format, std::move(prepared.flattened));
    // Set last, so that an exception from any step above leaves the intake unaccepted.
    intake.accepted = true;
}

Failure pictureFailure(const std::exception_ptr &error, const Intake &intake, int status)
{
    // Tested first, because running out of memory overrides the caller's status. A size still at 0
    // means that no size was learnt before the failure, so the message cannot name one.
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
