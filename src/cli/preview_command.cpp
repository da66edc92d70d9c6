#include "commands.h"

#include "cli/exit_status.h"
#include "cli/picture_intake.h"
#include "cli/png_output.h"
#include "platform/platform_error.h"
#include "tileset/set_preview.h"

namespace tessaroll::cli {

int runPreview(const PreviewOptions &options, std::ostream &out, std::ostream &err)
{
    Intake intake;
    try {
        intake = takeInPicture(options.input, options.format);
    } catch (const PlatformError &error) {
        err << options.input << ": " << error.what() << '\n';
        return ExitUnreadable;
    }
    if (!intake.accepted) {
        err << options.input << ": " << intake.refusal << '\n';
        return ExitRefused;
    }
    if (options.set > intake.setCount) {
        err << options.input << ": " << noSuchSet(options.set, intake.setCount) << '\n';
        return ExitRefused;
    }
    try {
        writePng(composePreview(intake.format, intake.strip, options.set - 1), options.output);
    } catch (const PlatformError &error) {
        err << options.input << ": " << error.what() << '\n';
        return ExitUnwritable;
    }
    out << options.output << std::endl;
    return ExitSuccess;
}

} // namespace tessaroll::cli
