#pragma once

#include <QString>

#include <functional>
#include <vector>

class QMenu;

namespace tessaroll {

// One entry of the context menu of a set: a command run for that set, a submenu of further entries,
// or, with neither, a separator. A command with `checked` is a check item that shows whether its
// setting is on; check items marked `exclusive` that stand next to each other are a choice of one.
struct SetMenuEntry {
    QString text;
    std::function<void(int set)> command = {};
    std::vector<SetMenuEntry> submenu = {};
    std::function<bool(int set)> enabled = {};   // empty: always enabled
    std::function<bool(int set)> checked = {};   // empty: not a check item
    bool exclusive = false;
    // What the status bar says of the entry while it is greyed: why it cannot be chosen.
    std::function<QString(int set)> whyDisabled = {};
};

// Replaces what `menu` holds by the entries for `set`: commands become actions that run for that set,
// submenus nested menus, and an entry that is not enabled for the set is greyed.
void fillSetMenu(QMenu &menu, const std::vector<SetMenuEntry> &entries, int set);

} // namespace tessaroll
