#pragma once

namespace tessaroll {

// What `--version` prints, for the window and the converter alike; the number is the project's.
inline constexpr const char *VersionText = "Tessaroll v" TESSAROLL_VERSION;

} // namespace tessaroll
