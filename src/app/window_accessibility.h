#pragma once

namespace tessaroll {

// What screen readers see of the window beyond Qt's own view: the popup menus it shows, as children of
// the window (Qt lists no popup among an application's windows, so a menu and its items would be
// found nowhere in the tree), and the strip's scroll box as a named pane rather than an unnamed filler.
// Installed once for the application.
void installWindowAccessibility();

} // namespace tessaroll
