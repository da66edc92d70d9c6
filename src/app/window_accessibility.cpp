/*
 * Gives Qt a factory that makes accessible interfaces for two widget classes, chosen by class
 * name, and returns null for the rest, which leaves them to Qt. The window's interface numbers its
 * ordinary children first and its visible menus after them; childCount, child and indexOfChild
 * must agree on that numbering.
 */
#include "window_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>
#include <QWidget>

namespace tessaroll {

namespace {

// The window, with its visible popup menus after its controls.
class WindowWithMenus final : public QAccessibleWidget {
public:
    explicit WindowWithMenus(QWidget *window) : QAccessibleWidget(window, QAccessible::Dialog) {}

    int childCount() const override { return QAccessibleWidget::childCount() + int(menus().size()); }
    QAccessibleInterface *child(int index) const override
    {
        // With 5 controls and 2 visible menus, index 6 is the second menu and index 7 gives null.
        const int own = QAccessibleWidget::childCount();
        if (index < own)
            return QAccessibleWidget::child(index);
        const QList<QMenu *> shown = menus();
        return index - own < shown.size() ? QAccessible::queryAccessibleInterface(shown[index - own]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int own = QAccessibleWidget::indexOfChild(child);
        // A null child must return here, as the menu lookup below calls its object().
        if (own >= 0 || !child)
            return own;
        // Anything but a menu casts to null, which the list never holds, so it ends as -1.
        const int menu = int(menus().indexOf(qobject_cast<QMenu *>(child->object())));
        return menu < 0 ? -1 : QAccessibleWidget::childCount() + menu;
    }

private:
    // Gathered afresh on each call, because menus open and close between queries.
    QList<QMenu *> menus() const
    {
        QList<QMenu *> shown;
        for (QMenu *menu : widget()->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
            if (menu->isVisible())
                shown << menu;
        return shown;
    }
};

// The scroll box around the strip: a pane that takes the focus, named for what it holds.
class StripPane final : public QAccessibleWidget {
public:
    explicit StripPane(QWidget *box) : QAccessibleWidget(box, QAccessible::Pane) {}
};

QAccessibleInterface *windowFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("tessaroll::ImportWindow"))
        return new WindowWithMenus(widget);
    if (className == QLatin1String("tessaroll::ScrollBox"))
        return new StripPane(widget);
    return nullptr;
}

} // namespace

void installWindowAccessibility()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(windowFactory);
        installed = true;
    }
}

} // namespace tessaroll
