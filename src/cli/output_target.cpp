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

} // namespace tessaroll::cli
