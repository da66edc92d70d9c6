/*
 * Lays a proxy over the application's base style and changes a few hints and drawings, leaving the
 * rest to the base. Framed edges are drawn with a palette adjusted by withVisibleBevels, and focus
 * rings are painted on top of what the base has drawn. The colour helpers share one method:
 * compare grey levels as qGray gives them, and mix a colour toward white or black when it is too
 * close to its surroundings.
 */
#include "window_style.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QStyleOptionFrame>

#include <algorithm>

namespace tessaroll {

namespace {

// `colour` moved toward `target` (white or black) until its grey level is `wanted`.
QColor movedToGrey(const QColor &colour, const QColor &target, int wanted)
{
    // qGray is a weighted sum of the channels, so moving all three by the same share moves the
    // grey by that share too, up to rounding. From grey 50 to a wanted 90 with white as the
    // target, the share is 40 / 205, about 0.195, and a channel of 50 becomes 90.
    const int from = qGray(colour.rgb());
    const int to = qGray(target.rgb());
    // Equal greys would make the division below divide by zero.
    if (from == to)
        return colour;
    const double share = std::clamp(double(wanted - from) / (to - from), 0.0, 1.0);
    auto mix = [share](int a, int b) { return int(a + share * (b - a) + 0.5); };
    // Built from the three channels alone, so the result is opaque whatever alpha `colour` had.
    return QColor(mix(colour.red(), target.red()), mix(colour.green(), target.green()), mix(colour.blue(), target.blue()));
}

void keepApart(QPalette &palette, QPalette::ColorGroup group, QPalette::ColorRole edge, bool lighter, int contrast)
{
    const int face = qGray(palette.color(group, QPalette::Window).rgb());
    const QColor colour = palette.color(group, edge);
    const int grey = qGray(colour.rgb());
    // The test has a direction: a Light edge darker than the face fails it however far apart the
    // two are, and is moved past the face to the lighter side.
    if (lighter ? grey >= face + contrast : grey <= face - contrast)
        return;
    // With a contrast of 40, a face of grey 40 wants a light edge of 80, while a face of 230 would
    // want 270 and gets 255, plain white.
    const int wanted = std::clamp(lighter ? face + contrast : face - contrast, 0, 255);
    palette.setColor(group, edge, movedToGrey(colour, lighter ? Qt::white : Qt::black, wanted));
}

} // namespace

WindowStyle::WindowStyle(const QString &baseStyle, int pause, int hidePause)
    : QProxyStyle(baseStyle), m_pause(pause), m_hidePause(hidePause)
{
}

void WindowStyle::setTimings(int pause, int hidePause)
{
    m_pause = pause;
    m_hidePause = hidePause;
}

// Answers three hints itself and passes the others to the base style. The timings are read at each
// call, so setTimings needs no new style to take effect.
int WindowStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                           QStyleHintReturn *returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return m_pause;
    if (hint == SH_ToolTip_FallAsleepDelay)
        return m_hidePause;
    // A greyed menu entry can be pointed at and reached with the arrows, so that the status bar and
    // its hint say why it cannot be chosen.
    if (hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void WindowStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    // The cast gives null for an option of another type, so those controls go on to the plain
    // drawing below.
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    if (element == CE_ShapedFrame && frame && (frame->state & (State_Sunken | State_Raised))) {
        // The option is const and belongs to the caller, so the changed palette goes into a copy.
        // Frames that are neither sunken nor raised keep their palette.
        QStyleOptionFrame visible(*frame);
        visible.palette = withVisibleBevels(frame->palette);
        QProxyStyle::drawControl(element, &visible, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
    // Drawn after the base style, which would otherwise paint over the ring. Qt draws a button's
    // bevel and label as elements of their own, so testing for CE_PushButton gives one ring per
    // button.
    if (element == CE_PushButton && (option->state & State_HasFocus))
        drawFocusRing(*option, *painter);
}

void WindowStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                     const QWidget *widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control == CC_ToolButton && (option->state & State_HasFocus))
        drawFocusRing(*option, *painter);
}

// A ring in the highlight colour just inside the button's edge: the base style draws the default
// button's border the same whether it has the focus or not, and a flat tool button none at all.
void WindowStyle::drawFocusRing(const QStyleOption &option, QPainter &painter)
{
    painter.save();
    painter.setPen(QPen(option.palette.color(QPalette::Highlight), 1));
    painter.setBrush(Qt::NoBrush);
    // drawRect with a pen of width 1 covers one pixel more than the rectangle's width, hence 3 on
    // the far sides against 2 on the near ones. On a button 80 wide the lines fall on columns 2
    // and 77, leaving two free at each side.
    painter.drawRect(option.rect.adjusted(2, 2, -3, -3));
    painter.restore();
}

void installWindowStyle(int pause, int hidePause)
{
    // The base style is handed over by name, not by pointer, because setStyle takes ownership of
    // the new style and may delete the old one. The cast keeps a second call from stacking one
    // WindowStyle on another.
    if (auto *style = qobject_cast<WindowStyle *>(QApplication::style()))
        style->setTimings(pause, hidePause);
    else
        QApplication::setStyle(new WindowStyle(QApplication::style()->name(), pause, hidePause));
}

QColor selectionColour(const QPalette &palette)
{
    constexpr int LeastGrey = 160;
    const QColor highlight = palette.color(QPalette::Highlight);
    const bool dark = qGray(palette.color(QPalette::Window).rgb()) < 128;
    // In a light palette the highlight is returned as it is. In a dark one a highlight of grey 100
    // is mixed toward white by 60 / 155 to reach 160.
    if (!dark || qGray(highlight.rgb()) >= LeastGrey)
        return highlight;
    return movedToGrey(highlight, Qt::white, LeastGrey);
}

QPalette withVisibleBevels(QPalette palette, int contrast)
{
    // Each colour group is measured against its own Window colour, since a disabled or inactive
    // face may differ from the active one.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        keepApart(palette, group, QPalette::Light, true, contrast);
        keepApart(palette, group, QPalette::Dark, false, contrast);
    }
    return palette;
}

} // namespace tessaroll
