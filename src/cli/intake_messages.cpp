#include "intake_messages.h"

#include "cli/converter_layout_texts.h"
#include "cli/exit_status.h"
#include "cli/failure_texts.h"
#include "platform/error_text.h"
#include "texts/layout_texts.h"

#include <optional>
#include <utility>
#include <vector>

namespace tessaroll::cli {

namespace {

std::string sizeOf(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// "RPG Maker XP takes 128 high and a multiple of 96 wide".
std::string takes(SourceFormat format)
{
    return std::string(textsOf(format).label) + " takes " + std::string(converterTextsOf(format).sizeDescription);
}

// "an A3 sheet is 512 x 256 (VX/Ace) or 768 x 384 (MV/MZ)": the size of that kind of sheet in each
// layout that takes it.
std::string sheetSizes(SheetKind sheet)
{
    std::string sizes;
    for (const SourceFormatInfo &info : SourceFormats) {
        for (const SizeRule &rule : info.sizes) {
            if (rule.sheet != sheet)
                continue;
            sizes += std::string(sizes.empty() ? "" : " or ") + std::to_string(rule.width) + " x "
                     + std::to_string(rule.height) + " (" + std::string(converterTextsOf(info.format).editors) + ")";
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
        if (rule.setCount(intake.width, intake.height) == 0)
            continue;
        const int largest = largestAccepted(intake.format, rule);
        if (rule.shape == SizeRule::FramesAcross)
            return ", up to " + std::to_string(largest) + " wide";
        if (rule.shape == SizeRule::BlocksDown)
            return ", up to " + std::to_string(largest) + " high";
    }
    return {};
}

// The size of a plain sheet: "512x512", or for the sheet that grows "256 wide and a multiple of 32
// high, up to 131040".
std::string plainSheetSize(const PlainSheetInfo &info)
{
    if (info.height == 0)
        return std::to_string(info.width) + " wide and a multiple of 32 high, up to " + std::to_string(TallestTilesetSheet);
    return sizeOf(info.width, info.height);
}

// "256 wide ... (an RPG Maker XP tileset or a VX/Ace A5 sheet), 512x512 (...) or 480x256 (...)": the
// sizes of the sheets of the layout, or of every layout; a size two layouts share is named once.
std::string plainSheetSizes(std::optional<SourceFormat> format)
{
    std::vector<std::pair<std::string, std::string>> sizes;
    for (const PlainSheetTexts &text : PlainSheetTextRows) {
        if (format && text.format != *format)
            continue;
        const std::string size = plainSheetSize(plainSheetInfo(text.sheet));
        if (!sizes.empty() && sizes.back().first == size)
            sizes.back().second += " or " + std::string(text.what);
        else
            sizes.emplace_back(size, text.what);
    }
    std::string joined;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        joined += std::string(i == 0 ? "" : i + 1 == sizes.size() ? " or " : ", ") + sizes[i].first + " ("
                  + sizes[i].second + ")";
    }
    return joined;
}

} // namespace

std::string plainRefusalText(const Intake &intake)
{
    switch (intake.outcome) {
    case IntakeOutcome::WrongSize:
        return "a " + sizeOf(intake.width, intake.height) + " picture is no " + std::string(textsOf(intake.format).label)
               + " tile sheet, which is " + plainSheetSizes(intake.format);
    case IntakeOutcome::NoLayoutFits:
        return "a " + sizeOf(intake.width, intake.height) + " picture is no tile sheet, which is "
               + plainSheetSizes(std::nullopt);
    default:
        return refusalText(intake);
    }
}

std::string frameTimeWarning(int milliseconds)
{
    const FrameTiming timing = frameTiming(milliseconds);
    // 1000 / speed, in hundredths, without the zeros that end it.
    const int hundredths = (100000 + timing.speed / 2) / timing.speed;
    std::string shown = std::to_string(hundredths / 100);
    if (hundredths % 100 != 0) {
        shown += '.';
        shown += std::to_string(hundredths % 100 / 10);
        if (hundredths % 10 != 0)
            shown += std::to_string(hundredths % 10);
    }
    return "--frame-ms " + std::to_string(milliseconds) + ": each frame is shown for " + shown + " ms";
}

std::string refusalText(const Intake &intake)
{
    switch (intake.outcome) {
    case IntakeOutcome::WrongSize:
        return "a " + sizeOf(intake.width, intake.height) + " picture does not fit " + std::string(textsOf(intake.format).label)
               + ", which takes " + std::string(converterTextsOf(intake.format).sizeDescription) + largestOfShape(intake);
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
    return {status, failureText(error)};
}

} // namespace tessaroll::cli
