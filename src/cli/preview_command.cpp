#include "commands.h"

#include "cli/exit_status.h"
#include "cli/input_names.h"
#include "cli/intake_messages.h"
#include "cli/picture_output.h"
#include "tileset/picture_outputs.h"

namespace tessaroll::cli {

int runPreview(const PreviewOptions &options, std::ostream &out, std::ostream &err)
{
    if (const std::string refusal = inputRefusal(options.input, InputKind::Pictures, false); !refusal.empty()) {
        err << escapedControls(options.input) << ": " << refusal << '\n';
        return ExitUnreadable;
    }
    Intake intake;
    try {
        takeInPicture(options.input, {.format = options.format, .options = options.intake, .sheet = options.sheet}, intake);
        if (!intake.accepted()) {
            err << options.input << ": " << refusalText(intake) << '\n';
            return ExitRefused;
        }
        if (options.set > intake.setCount) {
            err << options.input << ": " << noSuchSet(options.set, intake.setCount) << '\n';
            return ExitRefused;
        }
    } catch (...) {
        const Failure failure = pictureFailure(std::current_exception(), intake, ExitUnreadable);
        err << options.input << ": " << failure.message << '\n';
        return failure.status;
    }
    // The preview shows no badge; the picture needs no guide.
    const Raster noGuide;
    const ConvertedPicture picture{intake.format, intake.baseName, intake.setCount, intake.strip, noGuide};
    const std::vector<OutputFile> files = PreviewPictures.filesOfSet(picture, options.set - 1);
    return writePicture(files.front(), options.output, options.force, options.input, intake.identity, out, err);
}

} // namespace tessaroll::cli
