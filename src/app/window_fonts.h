#pragma once

namespace tessaroll {

// Makes the window's fonts available: Tahoma from Wine's font folder when the system does not list it,
// and metric-compatible stand-ins for Times New Roman, so every text keeps to its box. Safe to call
// more than once.
void loadWindowFonts();

} // namespace tessaroll
