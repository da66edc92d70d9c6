/*
 * Adds behaviours to single widgets without subclassing them: each public function hangs one or
 * two EventHooks, event filters for one event type, on its target. An action that returns true
 * keeps the event from the target, and false lets it go on. The hooks are freed by their QObject
 * parent. The actions hold widgets by reference, so in passFocusOn `taker` must live as long as
 * `control` can receive the focus.
 */
#include "control_behaviour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include <functional>

namespace tessaroll {

namespace {

// Runs `act` for each event of `type` that reaches `watched`; it returns whether it took the event.
class EventHook final : public QObject {
public:
    // `owner` decides the hook's lifetime and may differ from `watched`: a hook on the application
    // that belongs to a label goes with the label.
    EventHook(QObject &watched, QObject &owner, QEvent::Type type, std::function<bool(QEvent *)> act)
        : QObject(&owner), m_type(type), m_act(std::move(act))
    {
        watched.installEventFilter(this);
    }

protected:
    // The type is compared first, so an action may cast the event to that type's class.
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == m_type && m_act(event); }

private:
    QEvent::Type m_type;
    std::function<bool(QEvent *)> m_act;
};

bool isEnterKey(const QKeyEvent &key)
{
    // Enter on the number pad carries KeypadModifier, which is masked out; Ctrl+Enter still fails
    // the test.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
           && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void paintInHintColours(QLabel &label)
{
    const QPalette colours = QGuiApplication::palette();
    // The rule selects the label by its object name, which must therefore be set before this runs.
    label.setStyleSheet(QStringLiteral("#%1 { background-color: %2; color: %3; }")
                            .arg(label.objectName(), colours.color(QPalette::ToolTipBase).name(QColor::HexArgb),
                                 colours.color(QPalette::ToolTipText).name(QColor::HexArgb)));
}

} // namespace

void pressOnEnter(QAbstractButton &button)
{
    new EventHook(button, button, QEvent::KeyPress, [&button](QEvent *event) {
        if (!isEnterKey(*static_cast<QKeyEvent *>(event)))
            return false;
        // Taking the key also keeps it from a surrounding dialog, where Enter would press the
        // default button.
        button.click();
        return true;
    });
}

void passFocusOn(QWidget &control, QWidget &taker)
{
    new EventHook(control, control, QEvent::FocusIn, [&control, &taker](QEvent *) {
        // Given up first, so the control loses the focus even when `taker` is disabled and cannot
        // accept it.
        control.clearFocus();
        taker.setFocus(Qt::OtherFocusReason);
        return true;
    });
}

void ignoreWheelWhileClosed(QComboBox &list)
{
    new EventHook(list, list, QEvent::Wheel, [](QEvent *event) {
        // Returning true keeps the wheel from the list, while the ignored event still travels to
        // the parent, which can scroll.
        event->ignore();
        return true;
    });
}

void showInHintColours(QLabel &label)
{
    paintInHintColours(label);
    // Widgets under a style sheet keep the palette they were polished with; the application hears
    // the change.
    new EventHook(*qApp, label, QEvent::ApplicationPaletteChange, [&label](QEvent *) {
        paintInHintColours(label);
        return false;
    });
}

void menuOnRequest(QWidget &control, bool byMouse, std::function<void(const QPoint &)> popup)
{
    // Worked out at each request, so the menu follows a control that has moved.
    auto atControl = [&control] { return control.mapToGlobal(QPoint(8, 8)); };
    new EventHook(control, control, QEvent::KeyPress, [popup, atControl](QEvent *event) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier)
            return false;
        popup(atControl());
        return true;
    });
    new EventHook(control, control, QEvent::ContextMenu, [popup, atControl, byMouse](QEvent *event) {
        const auto *request = static_cast<QContextMenuEvent *>(event);
        // The Menu key arrives as a context menu event with this reason, and is served whatever
        // `byMouse` says.
        if (request->reason() == QContextMenuEvent::Keyboard) {
            popup(atControl());
            return true;
        }
        if (!byMouse)
            return false;
        popup(request->globalPos());
        return true;
    });
}

} // namespace tessaroll
