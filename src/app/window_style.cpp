/*
 * Wraps a base style to set the hint timings and to keep bevels visible; other hints and controls
 * pass through to the base.
 */
#include "window_style.h"

#include "view/bevel_colours.h"

#include <QStyleOptionFrame>

namespace tessaroll {

WindowStyle::WindowStyle(const QString &baseStyle, int pause, int hidePause)
    : QProxyStyle(baseStyle), m_pause(pause), m_hidePause(hidePause)
{
}

void WindowStyle::setTimings(int pause, int hidePause)
{
    m_pause = pause;
    m_hidePause = hidePause;
}

int WindowStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                           QStyleHintReturn *returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return m_pause;
    // While this delay runs after a hint, Qt shows the next one without the full wake-up pause.
    if (hint == SH_ToolTip_FallAsleepDelay)
        return m_hidePause;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void WindowStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    // The cast gives null for another kind of option, so frame is tested before its state. Frames
    // neither sunken nor raised have no bevel to correct.
    if (element == CE_ShapedFrame && frame && (frame->state & (State_Sunken | State_Raised))) {
        // The caller's option is const, so the palette is replaced in a copy that lives for this
        // call.
        QStyleOptionFrame visible(*frame);
        visible.palette = withVisibleBevels(frame->palette);
        QProxyStyle::drawControl(element, &visible, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace tessaroll
