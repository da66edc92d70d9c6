/*
 * Writes a raster to a PNG file and turns each outcome into an exit status. The target is checked
 * first, then the raster is encoded in memory, then the bytes are written in one call. Refusals
 * and exceptions inside the try block end as one line on err.
 */
#include "picture_output.h"

#include "cli/exit_status.h"
#include "cli/output_target.h"
#include "cli/png_output.h"
#include "platform/atomic_file.h"
#include "platform/error_text.h"

#include <cstdint>
#include <span>

namespace tessaroll::cli {

int writePicture(const Raster &raster, const std::string &output, bool force, const std::string &input,
                 const FileIdentity &inputIdentity, std::ostream &out, std::ostream &err)
{
    try {
        AtomicFile target(output, {inputIdentity});
        if (const std::string refusal = targetRefusal(target, force); !refusal.empty()) {
            err << input << ": " << refusal << '\n';
            return ExitUnwritable;
        }
        const QByteArray bytes = encodePng(raster);
        target.write(std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())),
                     replaceWhen(force));
    } catch (...) {
        err << input << ": " << errorText(std::current_exception(), withSystemReason()) << '\n';
        return ExitUnwritable;
    }
    // Reached only when the write has returned without throwing, so a failed file is not listed.
    out << output << '\n';
    out.flush();
    return ExitSuccess;
}

} // namespace tessaroll::cli
