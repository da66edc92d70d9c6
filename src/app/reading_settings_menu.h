#pragma once

#include "app/set_menu.h"
#include "convert/intake.h"

#include <functional>

namespace tessaroll {

// The settings the window reads pictures with, as they are now, and where new ones go.
struct ReadingSettings {
    std::function<const IntakeOptions &()> current;
    std::function<void(const IntakeOptions &)> change;
};

// Whether the settings make pixels of `key` transparent.
bool hasKey(const IntakeOptions &options, const TransparencyKey &key);

// The "Transparency" submenu: one alpha rule of two, and three settings that are on or off.
SetMenuEntry transparencyMenu(const ReadingSettings &settings);
// The "Reduce MV/MZ art" submenu: how MV/MZ art of 48-pixel tiles comes down to 32.
SetMenuEntry reduceMenu(const ReadingSettings &settings);

} // namespace tessaroll
