#pragma once

#include <QProxyStyle>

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
// Installs the style above and a filter that shows every control's hint for `hidePause` ms; calling it
// again only changes the values.
void setHintTimings(int pause, int hidePause);

} // namespace tessaroll
