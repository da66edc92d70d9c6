#pragma once

#include <QProxyStyle>

namespace tessaroll {

// The application's style as the window wants it. Hints: a hint shows once the pointer has rested
// `pause` ms on a control and, while one is up, a neighbour's hint shows at once. Bevels: the edges of
// sunken and raised frames keep apart from the face colour, also in a dark palette, where the base
// style's light and dark edges would all but vanish.
class WindowStyle : public QProxyStyle {
    Q_OBJECT

public:
    WindowStyle(const QString &baseStyle, int pause, int hidePause);

    void setTimings(int pause, int hidePause);
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

private:
    int m_pause;
    int m_hidePause;
};

} // namespace tessaroll
