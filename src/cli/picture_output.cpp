#include "picture_output.h"

#include "cli/exit_status.h"
#include "cli/output_target.h"
#include "platform/error_text.h"
#include "platform/files/atomic_file.h"

namespace tessaroll::cli {

int writePicture(const OutputFile &file, const std::string &output, bool force, const std::string &input,
                 const FileIdentity &inputIdentity, std::ostream &out, std::ostream &err)
{
    try {
        AtomicFile target(output, {inputIdentity});
        if (const std::string refusal = targetRefusal(target, force); !refusal.empty()) {
            err << input << ": " << refusal << '\n';
            return ExitUnwritable;
        }
        OutputBuffer buffer;
        target.write(file.write(buffer), replaceWhen(force));
    } catch (...) {
        err << input << ": " << errorText(std::current_exception(), withSystemReason()) << '\n';
        return ExitUnwritable;
    }
    out << output << '\n';
    out.flush();
    return ExitSuccess;
}

} // namespace tessaroll::cli
