/*
 * Writes one file where an output name leads and turns each outcome into an exit status and a
 * message. The choice of destination comes first; only a regular target goes through AtomicFile
 * and a FileGroup, while streams and nodes receive the bytes directly.
 */
#include "picture_output.h"

#include "cli/exit_status.h"
#include "cli/failure_texts.h"
#include "cli/output_target.h"
#include "platform/files/atomic_file.h"
#include "platform/files/file_group.h"

namespace tessaroll::cli {

int writePicture(const OutputFile &file, const std::string &output, bool force, const std::string &input,
                 const FileIdentity &inputIdentity, std::ostream &out, std::ostream &err)
{
    const OutputChoice choice = chooseOutput(output);
    if (choice.way == OutputChoice::Way::Refused) {
        err << input << ": " << choice.refusal << '\n';
        return ExitUnwritable;
    }
    OutputBuffer buffer;
    try {
        if (choice.way != OutputChoice::Way::File) {
            if (const std::string failure = writeOutside(choice, output, file.write(buffer), out); !failure.empty()) {
                err << output << ": " << failure << '\n';
                return ExitUnwritable;
            }
            // Standard output holds the picture itself.
            if (choice.way == OutputChoice::Way::StandardOutput)
                return ExitSuccess;
        } else {
            AtomicFile target(output, {inputIdentity});
            // Checked before file.write() is called, so a refused target costs no encoding.
            if (const std::string refusal = targetRefusal(target, force); !refusal.empty()) {
                err << input << ": " << refusal << '\n';
                return ExitUnwritable;
            }
            FileGroup group;
            group.add(target, file.write(buffer), replaceWhen(force));
            // Nothing later syncs the folder here, so the commit is asked to, whereas a batch
            // passes ByCaller and syncs once for several pictures.
            group.commit(AtomicFile::FolderSync::Now);
        }
    } catch (...) {
        err << output << ": " << failureText(std::current_exception()) << '\n';
        return ExitUnwritable;
    }
    // Reached only after success, for a file put in place and for a device or FIFO written into.
    out << output << '\n';
    out.flush();
    return ExitSuccess;
}

} // namespace tessaroll::cli
