/*
 * Rebuilds a menu for one set out of a tree of entries, calling itself for each nested submenu.
 * Whether an entry is enabled or checked is asked once, during the fill, so a menu shows later
 * changes only after fillSetMenu runs again.
 */
#include "set_menu.h"

#include <QActionGroup>
#include <QMenu>

namespace tessaroll {

namespace {

// An entry's text without the '&' before its mnemonic ("&&" shows one '&').
QString shownText(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the '&' and takes the next character as it is: "&Cut" gives "Cut", "A && B" gives
        // "A & B". A lone '&' at the very end has nothing to mark and is kept.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

void addEntries(QMenu &menu, const std::vector<SetMenuEntry> &entries, int set)
{
    QActionGroup *choice = nullptr;   // the run of exclusive check items being filled
    for (const SetMenuEntry &entry : entries) {
        const bool enabled = !entry.enabled || entry.enabled(set);
        const bool exclusive = entry.command && entry.checked && entry.exclusive;
        // Any other entry, a separator included, ends the run, so the next exclusive item starts a
        // group of its own.
        if (!exclusive)
            choice = nullptr;
        // A submenu takes precedence: a command on the same entry is not connected.
        if (!entry.submenu.empty()) {
            QMenu *submenu = menu.addMenu(entry.text);
            // Screen readers name a submenu by its entry's text, as shown.
            submenu->setAccessibleName(shownText(entry.text));
            submenu->setEnabled(enabled);
            if (!enabled && entry.whyDisabled) {
                submenu->menuAction()->setStatusTip(entry.whyDisabled(set));
                submenu->menuAction()->setToolTip(entry.whyDisabled(set));
            }
            addEntries(*submenu, entry.submenu, set);
        } else if (entry.command) {
            QAction *action = menu.addAction(entry.text);
            action->setEnabled(enabled);
            if (!enabled && entry.whyDisabled) {
                action->setStatusTip(entry.whyDisabled(set));
                action->setToolTip(entry.whyDisabled(set));
            }
            if (entry.checked) {
                action->setCheckable(true);
                action->setChecked(entry.checked(set));
            }
            if (exclusive) {
                if (!choice) {
                    choice = new QActionGroup(&menu);
                    choice->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
                }
                choice->addAction(action);
            }
            // Holds its own copy of the command, so the action does not depend on `entries`
            // outliving the fill.
            QObject::connect(action, &QAction::triggered, &menu, [command = entry.command, set] { command(set); });
        } else {
            menu.addSeparator();
        }
    }
}

} // namespace

void fillSetMenu(QMenu &menu, const std::vector<SetMenuEntry> &entries, int set)
{
    // Submenus and choices of an earlier fill are children of the menu, which clear() keeps.
    qDeleteAll(menu.findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    qDeleteAll(menu.findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    menu.clear();
    addEntries(menu, entries, set);
}

} // namespace tessaroll
