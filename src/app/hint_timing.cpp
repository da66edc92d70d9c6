/*
 * Sets how soon hints appear and how long they stay, for the whole application. A proxy style
 * answers Qt's two tooltip delay queries, while an application-wide event filter catches tooltip
 * events and passes them to showHint, which uses a replaceable display or QToolTip. setHintTimings
 * puts both in place and stores the hide pause they share.
 */
#include "hint_timing.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

namespace tessaroll {

HintTimingStyle::HintTimingStyle(const QString &baseStyle, int pause, int hidePause)
    : QProxyStyle(baseStyle), m_pause(pause), m_hidePause(hidePause)
{
}

void HintTimingStyle::setTimings(int pause, int hidePause)
{
    m_pause = pause;
    m_hidePause = hidePause;
}

int HintTimingStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                               QStyleHintReturn *returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return m_pause;
    if (hint == SH_ToolTip_FallAsleepDelay)
        return m_hidePause;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

namespace {

int hintHidePause = 0;

HintDisplay &hintDisplay()
{
    // Empty until setHintDisplay fills it, which makes showHint use QToolTip.
    static HintDisplay display;
    return display;
}

// Shows a control's own hint for the hide pause instead of Qt's length-dependent time.
class HintDisplayFilter final : public QObject {
public:
    explicit HintDisplayFilter(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // A control with a duration of its own is left to Qt; the default is -1.
        if (widget->toolTip().isEmpty() || widget->toolTipDuration() >= 0)
            return false;
        showHint(widget, static_cast<const QHelpEvent *>(event)->globalPos(), widget->toolTip());
        // Consumes the event, or Qt would go on to show its own tooltip.
        return true;
    }
};

QPointer<HintDisplayFilter> installedFilter;

} // namespace

void setHintTimings(int pause, int hidePause)
{
    // Once the style is installed only its numbers change, so repeated calls do not wrap it again.
    // QApplication owns the new style.
    if (auto *style = qobject_cast<HintTimingStyle *>(QApplication::style()))
        style->setTimings(pause, hidePause);
    else
        QApplication::setStyle(new HintTimingStyle(QApplication::style()->name(), pause, hidePause));

    // The pointer turns null when the application destroys its child filter, so a later
    // application object gets a new one.
    if (!installedFilter) {
        installedFilter = new HintDisplayFilter(qApp);
        qApp->installEventFilter(installedFilter);
    }
    hintHidePause = hidePause;
}

void showHint(QWidget *control, const QPoint &globalPos, const QString &text, const QRect &area)
{
    if (const HintDisplay &display = hintDisplay())
        display(control, globalPos, text, area, hintHidePause);
    else
        QToolTip::showText(globalPos, text, control, area, hintHidePause);
}

void setHintDisplay(HintDisplay display)
{
    hintDisplay() = std::move(display);
}

} // namespace tessaroll
