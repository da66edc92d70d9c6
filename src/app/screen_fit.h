#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

class QDialog;
class QScrollArea;
class QStatusBar;
class QWidget;

namespace tessaroll {

// What a window manager's frame adds around a window before the frame is known: a title bar above
// and a thin border on the other sides.
inline constexpr QMargins FrameAllowance{6, 30, 6, 6};

// Whether a window whose client area is `size` fits in `area` with its frame.
bool fitsIn(const QSize &size, const QRect &area);

// The client area a window may take in `area`: `wanted`, made smaller where the frame would not fit.
QSize fittedSize(const QSize &wanted, const QRect &area);

// A fixed-size window whose size does not fit the available area of its screen becomes resizable and
// scrolls: every control but the status bar moves onto a page of the fixed size inside a scroll area,
// the status bar stays at the bottom, and the window takes the size that fits, up to the fixed one.
// Returns the scroll area, or null when the window fits as it is.
QScrollArea *scrollWhereItDoesNotFit(QDialog &window, QStatusBar &bar, const QRect &area);

// Places a window where `remembered` puts its frame's corner, when all of the frame lies on a screen
// now; else centred on its screen, as the window's position says: the client area's centre at the
// centre of the screen's free area, or at that area's corner when it does not fit.
void placeWindow(QWidget &window, const std::optional<QPoint> &remembered);

// Keeps every dialog within the available area of its screen when it is shown: one larger is made
// smaller, and one that stands over the area's edge is moved inside. Installed once for the
// application.
void keepDialogsOnScreen();

// The frame position `wanted` of a window of frame size `frame` moved as little as needed to lie
// within `area`.
QPoint keptWithin(const QPoint &wanted, const QSize &frame, const QRect &area);

} // namespace tessaroll
