#include "output_target.h"

namespace tessaroll::cli {

std::string targetRefusal(const AtomicFile &target, bool force)
{
    switch (target.state()) {
    case TargetState::Free:
        return {};
    case TargetState::RegularFile:
        return force ? std::string() : target.path() + " exists; use --force to replace it";
    case TargetState::NotRegular:
        return target.path() + " is not a regular file; not replaced";
    case TargetState::Input:
        return target.path() + " is an input of this run; not replaced";
    case TargetState::Unreachable:
        break;
    }
    return "Cannot create file " + target.path() + " (" + target.refusal() + ")";
}

std::string groupFailureText(const WriteError &error, const std::string &input)
{
    std::string text = error.path() + ": cannot " + std::string(writeStepText(error.step()));
    if (!error.reason().empty())
        text += " (" + error.reason() + ")";
    if (error.keptIn().empty())
        return text + "; nothing of " + input + " was written";
    return text + "; not all of " + input + " could be taken back: the files it replaced are kept in "
           + error.keptIn();
}

} // namespace tessaroll::cli
