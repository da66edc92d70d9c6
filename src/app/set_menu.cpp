#include "set_menu.h"

#include <QMenu>

namespace tessaroll {

namespace {

void addEntries(QMenu &menu, const std::vector<SetMenuEntry> &entries, int set)
{
    for (const SetMenuEntry &entry : entries) {
        const bool enabled = !entry.enabled || entry.enabled(set);
        if (!entry.submenu.empty()) {
            QMenu *submenu = menu.addMenu(entry.text);
            submenu->setEnabled(enabled);
            addEntries(*submenu, entry.submenu, set);
        } else if (entry.command) {
            QAction *action = menu.addAction(entry.text);
            action->setEnabled(enabled);
            QObject::connect(action, &QAction::triggered, &menu, [command = entry.command, set] { command(set); });
        } else {
            menu.addSeparator();
        }
    }
}

} // namespace

void fillSetMenu(QMenu &menu, const std::vector<SetMenuEntry> &entries, int set)
{
    // Submenus of an earlier fill are children of the menu, which clear() keeps.
    qDeleteAll(menu.findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    menu.clear();
    addEntries(menu, entries, set);
}

} // namespace tessaroll
