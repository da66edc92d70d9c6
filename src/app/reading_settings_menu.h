#pragma once

#include "app/set_menu.h"
#include "convert/intake.h"

#include <functional>
#include <optional>

namespace tessaroll {

// The settings the window reads pictures with, as they are now, and where new ones go.
struct ReadingSettings {
    std::function<const IntakeOptions &()> current;
    std::function<void(const IntakeOptions &)> change;
};

// Whether the settings make pixels of `key` transparent.
bool hasKey(const IntakeOptions &options, const TransparencyKey &key);

// The kind of sheet the window reads a picture of the A1 and A2 sheets' size as (none: as its name
// says), and where a new choice goes.
struct SheetSetting {
    std::function<std::optional<SheetKind>()> current;
    std::function<void(std::optional<SheetKind>)> change;
};

// The "Transparency" submenu: one alpha rule of two, and three settings that are on or off.
SetMenuEntry transparencyMenu(const ReadingSettings &settings);
// The "Reduce MV/MZ art" submenu: how MV/MZ art of 48-pixel tiles comes down to 32.
SetMenuEntry reduceMenu(const ReadingSettings &settings);
// The "Sheet" submenu: the kind from the file name, or each kind of sheet that shares its size with
// another.
SetMenuEntry sheetMenu(const SheetSetting &setting);

} // namespace tessaroll
