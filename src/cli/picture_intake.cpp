#include "picture_intake.h"

#include "convert/base_name.h"
#include "convert/flatten.h"
#include "convert/layout_conversion.h"
#include "convert/mv_reduction.h"
#include "platform/picture_loader.h"

#include <array>
#include <utility>

namespace tessaroll::cli {

namespace {

std::string sizeOf(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

} // namespace

std::string noSuchSet(int set, int setCount)
{
    return "there is no set " + std::to_string(set) + "; the picture holds " + std::to_string(setCount)
           + (setCount == 1 ? " set" : " sets");
}

const char *layoutName(SourceFormat format)
{
    return formatInfo(format).label.data();
}

const char *acceptedSizes(SourceFormat format)
{
    return formatInfo(format).sizeDescription.data();
}

Intake takeInPicture(const std::string &path, FormatChoice format)
{
    Intake intake;
    LoadedPicture picture = loadPicture(path);
    intake.baseName = baseNameOf(path);
    const int width = picture.width();
    const int height = picture.height();

    SizeTest test;
    if (format) {
        intake.format = *format;
        test = testSize(*format, width, height);
        if (!test.accepted) {
            intake.refusal = test.text + " (the picture is " + sizeOf(width, height) + "; " + layoutName(*format)
                             + " takes " + acceptedSizes(*format) + ")";
            return intake;
        }
    } else {
        // No two layouts accept the same size.
        const std::optional<SourceFormat> found = formatAccepting(width, height);
        if (!found) {
            intake.refusal = "a " + sizeOf(width, height) + " picture fits no source layout:";
            for (const SourceFormatInfo &candidate : SourceFormats) {
                intake.refusal += std::string(candidate.format == sfRpgMakerXP ? " " : ", ") + layoutName(candidate.format)
                                  + " takes " + acceptedSizes(candidate.format);
            }
            return intake;
        }
        intake.format = *found;
        test = testSize(*found, width, height);
    }

    intake.accepted = true;
    intake.setCount = test.setCount;
    if (formatInfo(intake.format).reducedToTwoThirds)
        picture = reduceMvPicture(picture, MvScale::Smooth);
    intake.strip = buildSetStrip(intake.format, flattenOntoBlank(std::move(picture)));
    return intake;
}

} // namespace tessaroll::cli
