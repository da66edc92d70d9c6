/*
 * Gives controls' hints one shared display time. An application-wide event filter catches tooltip
 * events and hands them to showHint, which calls a replaceable function or QToolTip;
 * installHintDisplay adds the filter once and sets the time.
 */
#include "hints.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

namespace tessaroll {

namespace {

int hintHidePause = 0;

HintDisplay &hintDisplay()
{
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
        // The filter sees events of all kinds of objects; the widget test is what makes the cast
        // below valid.
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->toolTip().isEmpty() || widget->toolTipDuration() >= 0)
            return false;
        showHint(widget, static_cast<const QHelpEvent *>(event)->globalPos(), widget->toolTip());
        // Stops the event here, so Qt's own tooltip does not follow.
        return true;
    }
};

QPointer<HintDisplayFilter> installedFilter;

} // namespace

void installHintDisplay(int hidePause)
{
    if (!installedFilter) {
        installedFilter = new HintDisplayFilter(qApp);
        qApp->installEventFilter(installedFilter);
    }
    hintHidePause = hidePause;
}

void showHint(QWidget *control, const QPoint &globalPos, const QString &text, const QRect &area)
{
    // An empty std::function tests false, which selects QToolTip.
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
