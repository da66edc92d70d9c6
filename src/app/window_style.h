#pragma once

#include <QPalette>
#include <QProxyStyle>

namespace tessaroll {

// The application's style as the window wants it. Hints: a hint shows once the pointer has rested
// `pause` ms on a control and, while one is up, a neighbour's hint shows at once. Bevels: the edges of
// sunken and raised frames keep apart from the face colour, also in a dark palette, where the base
// style's light and dark edges would all but vanish. Focus: a focused push or tool button shows a
// ring. Menus: a greyed entry can be pointed at and reached with the arrows, so that its reason shows.
class WindowStyle : public QProxyStyle {
    Q_OBJECT

public:
    WindowStyle(const QString &baseStyle, int pause, int hidePause);

    void setTimings(int pause, int hidePause);
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

private:
    static void drawFocusRing(const QStyleOption &option, QPainter &painter);

    int m_pause;
    int m_hidePause;
};

// Makes WindowStyle the application's style, over the style it had; calling it again only changes the
// hint timings.
void installWindowStyle(int pause, int hidePause);

// Bevels draw their edges in the Light and Dark colours, which some palettes, dark ones above all,
// put so close to the face colour that the edges vanish. This palette moves each edge colour away
// from the face (Window) colour until their grey levels differ by at least `contrast`, or as far as
// white and black allow; edges that already stand out are kept.
QPalette withVisibleBevels(QPalette palette, int contrast = 40);

// The colour that rings the selected set: the palette's highlight, lightened in a dark palette, whose
// highlight would hardly stand out against the black ring and the dark window around it.
QColor selectionColour(const QPalette &palette);

} // namespace tessaroll
