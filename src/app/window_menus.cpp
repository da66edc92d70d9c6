#include "window_menus.h"

#include "app/window_texts.h"

#include <QDir>

namespace tessaroll {

namespace {

// The "Sheet" submenu, enabled only where a choice of sheet can change how the picture shown is read.
SetMenuEntry sheetEntry(const Importer &importer, const WindowMenuCommands &commands)
{
    SetMenuEntry sheet = sheetMenu(commands.sheet);
    sheet.enabled = [&importer](int) { return importer.sheetChoiceApplies(); };
    sheet.whyDisabled = [](int) { return QString::fromUtf8(window_texts::SheetDoesNotApply); };
    return sheet;
}

// "Recent pictures": the pictures opened last, each opened again as if chosen in the Open dialog.
void addRecentPictures(std::vector<SetMenuEntry> &entries, const WindowMenuCommands &commands,
                       const QStringList &recent)
{
    if (recent.isEmpty())
        return;
    SetMenuEntry menu{.text = QStringLiteral("Recent &pictures")};
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        // The first nine take their number as a mnemonic; a name's own '&' is shown as it is.
        QString text = QDir::toNativeSeparators(path).replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (i < 9)
            text = QStringLiteral("&%1 %2").arg(i + 1).arg(text);
        menu.submenu.push_back({.text = text, .command = [open = commands.openPicture, path](int) { open(path); }});
    }
    entries.push_back({});
    entries.push_back(std::move(menu));
}

// An entry that runs `command` whatever set it is asked for.
std::function<void(int)> forAnySet(const std::function<void()> &command)
{
    return [command](int) { command(); };
}

} // namespace

std::vector<SetMenuEntry> stripMenuEntries(const Importer &importer, const WindowMenuCommands &commands,
                                           const QStringList &recent)
{
    SetMenuEntry reduce = reduceMenu(commands.reading);
    reduce.enabled = [&importer](int) { return formatInfo(importer.format()).reducedToTwoThirds; };
    reduce.whyDisabled = [](int) { return QString::fromUtf8(window_texts::ReduceDoesNotApply); };
    const bool animates = formatInfo(importer.format()).animation.animates();
    std::vector<SetMenuEntry> entries{
        {.text = QStringLiteral("&Import this set…"), .command = forAnySet(commands.importSelectedSet)},
        {.text = QStringLiteral("Import &every set…"), .command = forAnySet(commands.importEverySet)},
        {.text = QStringLiteral("Import as &animated tiles…"),
         .command = forAnySet(commands.importAsAnimatedTiles),
         .enabled = [&importer](int set) { return importer.groupOf(set).has_value(); },
         .whyDisabled = [animates](int) {
             return QString::fromLatin1(animates ? window_texts::NotAFrame : window_texts::NoAnimatedSets);
         }},
        {.text = QStringLiteral("Import every a&nimated tile…"),
         .command = forAnySet(commands.importEveryAnimatedTile),
         .enabled = [&importer](int) { return !importer.groups().empty(); },
         .whyDisabled = [animates](int) {
             return QString::fromLatin1(animates ? window_texts::NoAnimatedSetsHere : window_texts::NoAnimatedSets);
         }},
    };
    // Only a 2000/2003 chipset has parts beside its sets.
    if (importer.hasChipsetRest()) {
        entries.push_back(
            {.text = QStringLiteral("Import the rest of the &chipset…"), .command = forAnySet(commands.importChipsetRest)});
    }
    entries.insert(entries.end(), {{}, transparencyMenu(commands.reading), reduce, sheetEntry(importer, commands)});
    addRecentPictures(entries, commands, recent);
    return entries;
}

std::vector<SetMenuEntry> readingMenuEntries(const Importer &importer, const WindowMenuCommands &commands,
                                             const QStringList &recent)
{
    std::vector<SetMenuEntry> entries{transparencyMenu(commands.reading), sheetEntry(importer, commands)};
    addRecentPictures(entries, commands, recent);
    return entries;
}

} // namespace tessaroll
