#include "intake_messages.h"

#include "cli/exit_status.h"
#include "convert/layout_texts.h"
#include "platform/error_text.h"

namespace tessaroll::cli {

namespace {

std::string sizeOf(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// "RPG Maker XP takes 128 high and a multiple of 96 wide".
std::string takes(SourceFormat format)
{
    const LayoutTexts &texts = textsOf(format);
    return std::string(texts.label) + " takes " + std::string(texts.sizeDescription);
}

// "an A3 sheet is 512 x 256 (VX/Ace) or 768 x 384 (MV/MZ)": the size of that kind of sheet in each
// layout that takes it.
std::string sheetSizes(SheetKind sheet)
{
    std::string sizes;
    for (const SourceFormatInfo &info : SourceFormats) {
        for (const SizeRule &rule : info.sizes) {
            if (rule.width == 0 || rule.sheet != sheet)
                continue;
            sizes += std::string(sizes.empty() ? "" : " or ") + std::to_string(rule.width) + " x "
                     + std::to_string(rule.height) + " (" + std::string(textsOf(info.format).editors) + ")";
        }
    }
    return std::string(sheetTextsOf(sheet)->title) + " is " + sizes;
}

// ", up to 1398080 wide" for a picture of the layout's shape that is larger than it accepts: its
// strip could not be made.
std::string largestOfShape(const Intake &intake)
{
    if (shapedSetCount(intake.format, intake.width, intake.height) == 0)
        return {};
    for (const SizeRule &rule : formatInfo(intake.format).sizes) {
        if (rule.width == 0 || rule.setCount(intake.width, intake.height) == 0)
            continue;
        const int largest = largestAccepted(intake.format, rule);
        if (rule.shape == SizeRule::FramesAcross)
            return ", up to " + std::to_string(largest) + " wide";
        if (rule.shape == SizeRule::BlocksDown)
            return ", up to " + std::to_string(largest) + " high";
    }
    return {};
}

} // namespace

std::string refusalText(const Intake &intake)
{
    switch (intake.outcome) {
    case IntakeOutcome::WrongSize:
        return std::string(sizeTestText(intake.format, {})) + " (the picture is " + sizeOf(intake.width, intake.height)
               + "; " + takes(intake.format) + largestOfShape(intake) + ")";
    case IntakeOutcome::NoLayoutFits: {
        std::string text = "a " + sizeOf(intake.width, intake.height) + " picture fits no source layout:";
        for (const SourceFormatInfo &candidate : SourceFormats)
            text += std::string(candidate.format == SourceFormats.front().format ? " " : ", ") + takes(candidate.format);
        return text;
    }
    case IntakeOutcome::KeyNeedsPalette:
        return "--key " + keyText(*intake.refusedKey) + " needs a picture with a palette";
    case IntakeOutcome::WrongSheet:
        return sheetSizes(*intake.refusedSheet) + "; this picture is " + std::to_string(intake.width) + " x "
               + std::to_string(intake.height);
    case IntakeOutcome::Stopped:
    case IntakeOutcome::Accepted:
        break;
    }
    return {};
}

std::string noSuchSet(int set, int setCount)
{
    return "there is no set " + std::to_string(set) + "; the picture holds " + std::to_string(setCount)
           + (setCount == 1 ? " set" : " sets");
}

std::string opaqueBlankWarning(std::int64_t count)
{
    if (count == 1)
        return "1 opaque pixel is (0, 1, 2) and will show as transparent; --keep-blank keeps it";
    return std::to_string(count) + " opaque pixels are (0, 1, 2) and will show as transparent; --keep-blank keeps them";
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
