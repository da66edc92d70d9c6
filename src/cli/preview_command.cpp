/*
 * Renders one set of a picture as a preview image: takes the picture in, checks that the requested
 * set exists, composes the preview and hands it to writePicture, whose status it returns.
 */
#include "commands.h"

#include "cli/exit_status.h"
#include "cli/picture_intake.h"
#include "cli/picture_output.h"
#include "tileset/set_preview.h"

namespace tessaroll::cli {

int runPreview(const PreviewOptions &options, std::ostream &out, std::ostream &err)
{
    // Declared outside the try block because the handler reads the size gathered so far and the
    // final write needs the identity.
    Intake intake;
    Raster preview;
    try {
        takeInPicture(options.input, options.format, options.intake, intake);
        if (!intake.accepted) {
            err << options.input << ": " << intake.refusal << '\n';
            return ExitRefused;
        }
        if (options.set > intake.setCount) {
            err << options.input << ": " << noSuchSet(options.set, intake.setCount) << '\n';
            return ExitRefused;
        }
        // options.set counts from 1 and composePreview from 0: set 1 becomes index 0.
        preview = composePreview(intake.format, intake.strip, options.set - 1);
    } catch (...) {
        const Failure failure = pictureFailure(std::current_exception(), intake, ExitUnreadable);
        err << options.input << ": " << failure.message << '\n';
        return failure.status;
    }
    return writePicture(preview, options.output, options.force, options.input, intake.identity, out, err);
}

} // namespace tessaroll::cli
