#include "output_target.h"

#include <filesystem>

namespace tessaroll::cli {

namespace fs = std::filesystem;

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
    if (error.left().empty())
        return text + "; nothing of " + input + " was written";
    const std::vector<std::string> &left = error.left();
    std::string named;
    for (std::size_t i = 0; i < left.size() && i < 3; ++i)
        named += (i == 0 ? "" : i + 1 == left.size() ? " and " : ", ") + left[i];
    if (left.size() > 3)
        named += " and " + std::to_string(left.size() - 3) + " more";
    const std::string folder = fs::path(error.keptIn()).parent_path().string();
    return text + "; " + std::to_string(left.size()) + (left.size() == 1 ? " file" : " files") + " of " + input
           + " could not be taken back (" + named + ": " + error.leftReason()
           + "): what takes them back is kept in " + error.keptIn() + " for the next run into "
           + (folder.empty() ? "." : folder);
}

} // namespace tessaroll::cli
