#pragma once

#include <QProxyStyle>

#include <functional>

namespace tessaroll {

// The application's style with the window's hint timings: a hint shows once the pointer has rested
// `pause` ms on a control and, while one is up, a neighbour's hint shows at once.
class HintTimingStyle : public QProxyStyle {
    Q_OBJECT

public:
    HintTimingStyle(const QString &baseStyle, int pause, int hidePause);

    void setTimings(int pause, int hidePause);
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

private:
    int m_pause;
    int m_hidePause;
};

// Application-wide hint timings: the pause before a control's hint shows and how long it stays up.
// Installs the style above and a filter that shows every control's hint through showHint; calling it
// again only changes the values.
void setHintTimings(int pause, int hidePause);

// Shows a hint of `control` at `globalPos` for the hide pause. `area`, in the control's coordinates,
// is the part the hint belongs to (empty: the whole control); it goes once the pointer leaves it.
void showHint(QWidget *control, const QPoint &globalPos, const QString &text, const QRect &area = QRect());

// How showHint puts a hint on screen: QToolTip, unless replaced (tests record the calls instead).
// An empty function restores QToolTip.
using HintDisplay = std::function<void(QWidget *control, const QPoint &globalPos, const QString &text,
                                       const QRect &area, int duration)>;
void setHintDisplay(HintDisplay display);

} // namespace tessaroll
