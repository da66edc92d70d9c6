#pragma once

#include "app/importer.h"
#include "app/reading_settings_menu.h"
#include "app/set_menu.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tessaroll {

// What the window's context menus run: its commands, and where new reading settings go.
struct WindowMenuCommands {
    std::function<void()> importSelectedSet;
    std::function<void()> importEverySet;
    std::function<void()> importAsAnimatedTiles;
    std::function<void()> importEveryAnimatedTile;
    std::function<void()> importChipsetRest;
    std::function<void(const QString &path)> openPicture;
    ReadingSettings reading;
    SheetSetting sheet;
};

// The one place that lists the strip's context menu: the exports of the picture the importer shows,
// each enabled where it applies, the reading settings, then the pictures opened last (`recent`).
std::vector<SetMenuEntry> stripMenuEntries(const Importer &importer, const WindowMenuCommands &commands,
                                           const QStringList &recent);
// The menu of the preview and of the format list, also before any picture is open: the transparency
// settings, the sheet kind, and the pictures opened last.
std::vector<SetMenuEntry> readingMenuEntries(const Importer &importer, const WindowMenuCommands &commands,
                                             const QStringList &recent);

} // namespace tessaroll
