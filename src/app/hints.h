#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace tessaroll {

// Shows every control's hint through showHint, for `hidePause` ms; calling it again only changes the
// time. The pause before a hint shows is the application style's (installWindowStyle).
void installHintDisplay(int hidePause);

// Shows a hint of `control` at `globalPos` for the hide pause. `area`, in the control's coordinates,
// is the part the hint belongs to (empty: the whole control); it goes once the pointer leaves it.
void showHint(QWidget *control, const QPoint &globalPos, const QString &text, const QRect &area = QRect());

// How showHint puts a hint on screen: QToolTip, unless replaced (tests record the calls instead).
// An empty function restores QToolTip.
using HintDisplay = std::function<void(QWidget *control, const QPoint &globalPos, const QString &text,
                                       const QRect &area, int duration)>;
void setHintDisplay(HintDisplay display);

} // namespace tessaroll
