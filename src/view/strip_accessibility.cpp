/*
 * Presents the strip, a single widget, to assistive technology as a list with one item per set.
 * describeStrip stores a pointer to the StripItems on the box and installs a factory; when Qt asks
 * for the box's interface, the factory finds that pointer and makes a StripList, which makes its
 * SetItems on demand. Names, areas and the selection are read from the StripItems at each request.
 * The announce functions therefore belong after a change to the StripItems, since they read its
 * current state.
 */
#include "strip_accessibility.h"

#include "view/paint_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QVariant>
#include <QWindow>

#include <vector>

namespace tessaroll {

namespace {

const char *const ItemsProperty = "tessarollStripItems";

// Null for a box without the property, as an invalid QVariant yields a null pointer.
StripItems *itemsOf(const QObject *box)
{
    return static_cast<StripItems *>(box->property(ItemsProperty).value<void *>());
}

// The keyboard focus is on the box or on what holds it, the scroll box around the strip.
bool holdsFocus(const QWidget *box)
{
    for (const QWidget *widget = box; widget && !widget->isWindow(); widget = widget->parentWidget())
        if (widget->hasFocus())
            return true;
    return false;
}

// One set of the strip, as a list item.
class SetItem final : public QAccessibleInterface {
public:
    SetItem(PaintBox &box, StripItems &items, int set) : m_box(&box), m_items(items), m_set(set) {}

    // The order matters: once the box is destroyed, m_box is null and m_items is not touched.
    bool isValid() const override { return m_box && m_set < m_items.count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_box ? m_box->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_box); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && isValid() ? m_items.name(m_set) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect area = m_items.area(m_set);
        return QRect(m_box->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.focusable = true;
        const bool selected = isValid() && m_items.selected() == m_set;
        state.selected = selected;
        // The keyboard focus is on the box as a whole, so the selected set stands for the focused
        // one.
        state.focused = selected && holdsFocus(m_box);
        return state;
    }

private:
    QPointer<PaintBox> m_box;
    StripItems &m_items;
    int m_set;
};

// The strip, as a list of its sets. The items are made when first asked for and live as long as it.
class StripList final : public QAccessibleWidget {
public:
    StripList(PaintBox &box, StripItems &items) : QAccessibleWidget(&box, QAccessible::List), m_items(items) {}
    // The items belong to Qt's registry, not to this list, so they must be deleted through it
    // here.
    ~StripList() override { dropItems(0); }

    int childCount() const override { return m_items.count(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= m_items.count())
            return nullptr;
        // Grows only as far as the index asked for; 0 marks a set whose item is not made yet.
        if (std::size_t(index) >= m_children.size())
            m_children.resize(std::size_t(index) + 1, 0);
        QAccessible::Id &id = m_children[std::size_t(index)];
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(new SetItem(*static_cast<PaintBox *>(widget()), m_items, index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface *item) const override
    {
        for (int i = 0; i < int(m_children.size()); ++i)
            if (m_children[std::size_t(i)] != 0 && QAccessible::accessibleInterface(m_children[std::size_t(i)]) == item)
                return i;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Qt passes screen coordinates, while the areas are in the box's own.
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < m_items.count(); ++i)
            if (m_items.area(i).contains(at))
                return child(i);
        return nullptr;
    }

    // Forgets the items from `count` on, of sets that no longer exist.
    void dropItems(int count)
    {
        // Deletes before shrinking, because the resize discards the ids needed to reach the
        // registered items.
        for (std::size_t i = std::size_t(count); i < m_children.size(); ++i)
            if (m_children[i] != 0)
                QAccessible::deleteAccessibleInterface(m_children[i]);
        if (std::size_t(count) < m_children.size())
            m_children.resize(std::size_t(count));
    }

private:
    StripItems &m_items;
    mutable std::vector<QAccessible::Id> m_children;
};

// Qt tries an object's class name and then those of its base classes, so one exact name is enough.
// Returning null for a box without items leaves it to Qt's own interface.
QAccessibleInterface *stripFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String("tessaroll::PaintBox") || !object || !itemsOf(object))
        return nullptr;
    return new StripList(*static_cast<PaintBox *>(object), *itemsOf(object));
}

} // namespace

void describeStrip(PaintBox &box, StripItems &items)
{
    static const bool installed = [] {
        QAccessible::installFactory(stripFactory);
        return true;
    }();
    (void)installed;
    // Set before the query below, since the factory reads it. The pointer is not owned: `items`
    // must outlive its use through the box.
    box.setProperty(ItemsProperty, QVariant::fromValue(static_cast<void *>(&items)));
    // An interface made for the box before, as any widget's, gives way to the list.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(&box);
    if (made && !dynamic_cast<StripList *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void announceStripChanged(PaintBox &box)
{
    if (!QAccessible::isActive())
        return;
    // The items go first, so that a client answering the reorder event gets new ones for the new
    // sets.
    if (auto *list = dynamic_cast<StripList *>(QAccessible::queryAccessibleInterface(&box)))
        list->dropItems(0);
    QAccessibleEvent reorder(&box, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
    announceSelection(box);
}

// Sends the selection and then the focus, both for the same child index, because SetItem puts the
// focus on the selected set. With no selection, -1, nothing is sent.
void announceSelection(PaintBox &box)
{
    const StripItems *items = itemsOf(&box);
    if (!QAccessible::isActive() || !items || items->selected() < 0)
        return;
    QAccessibleEvent selection(&box, QAccessible::Selection);
    selection.setChild(items->selected());
    QAccessible::updateAccessibility(&selection);
    QAccessibleEvent focus(&box, QAccessible::Focus);
    focus.setChild(items->selected());
    QAccessible::updateAccessibility(&focus);
}

} // namespace tessaroll
