/*
 * Describes three submenus of reading settings as trees of SetMenuEntry, the form fillSetMenu
 * takes. An item keeps copies of the callbacks it was built with: its mark comes from asking
 * `current`, and choosing it hands a new value to `change`, so no setting is stored here. The set
 * number passed to the callbacks goes unused, as these settings are not tied to one set.
 */
#include "reading_settings_menu.h"

#include "app/window_layout_texts.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tessaroll {

namespace {

// Adds `key` to the options, or takes it out when they hold it.
void toggleKey(IntakeOptions &options, const TransparencyKey &key)
{
    std::vector<TransparencyKey> &keys = options.transparency.keys;
    // std::erase takes out every equal key and returns how many went, so zero means the key was
    // absent and is added. Toggling index 0 on an empty list gives one key, and toggling it again
    // gives none.
    if (std::erase(keys, key) == 0)
        keys.push_back(key);
}

// A check item of a reading setting: `alter` makes the new settings out of the current ones, and
// `isOn` says whether the item shows its mark.
SetMenuEntry settingEntry(const ReadingSettings &settings, const char *text,
                          const std::function<void(IntakeOptions &)> &alter,
                          const std::function<bool(const IntakeOptions &)> &isOn, bool exclusive = false)
{
    // The callbacks are captured by value, because they run long after this call and its arguments
    // are gone.
    return {.text = QString::fromUtf8(text),
            .command = [settings, alter](int) {
                // A copy, since `current` returns a const reference: the settings in force change
                // only through `change`, which gets them whole.
                IntakeOptions options = settings.current();
                alter(options);
                settings.change(options);
            },
            .checked = [settings, isOn](int) { return isOn(settings.current()); },
            .exclusive = exclusive};
}

} // namespace

bool hasKey(const IntakeOptions &options, const TransparencyKey &key)
{
    return std::ranges::find(options.transparency.keys, key) != options.transparency.keys.end();
}

SetMenuEntry transparencyMenu(const ReadingSettings &settings)
{
    // The mark compares the mode alone, so "Cut" stays marked at another threshold, while choosing
    // it sets DefaultCutThreshold.
    auto alphaRule = [&](const char *text, AlphaRule rule) {
        return settingEntry(
            settings, text, [rule](IntakeOptions &options) { options.transparency.alpha = rule; },
            [rule](const IntakeOptions &options) { return options.transparency.alpha.mode == rule.mode; }, true);
    };
    auto key = [&](const char *text, TransparencyKey key) {
        return settingEntry(
            settings, text, [key](IntakeOptions &options) { toggleKey(options, key); },
            [key](const IntakeOptions &options) { return hasKey(options, key); });
    };
    // The empty entry becomes a separator and also ends the run of exclusive items, so Blend and
    // Cut form one choice and the entries below switch independently.
    return {.text = QStringLiteral("&Transparency"),
            .submenu = {
                alphaRule("&Blend edges onto the blank colour", AlphaRule{AlphaMode::Blend}),
                alphaRule("&Cut edges at half opacity", AlphaRule{AlphaMode::Cut, DefaultCutThreshold}),
                {},
                key("Palette &index 0 is transparent", indexKey(0)),
                key("&Top-left colour is transparent", topLeftKey()),
                settingEntry(
                    settings, "&Keep opaque (0, 1, 2) pixels",
                    [](IntakeOptions &options) { options.transparency.keepBlank = !options.transparency.keepBlank; },
                    [](const IntakeOptions &options) { return options.transparency.keepBlank; }),
            }};
}

SetMenuEntry reduceMenu(const ReadingSettings &settings)
{
    auto scale = [&](const char *text, MvScale scale) {
        return settingEntry(
            settings, text, [scale](IntakeOptions &options) { options.scale = scale; },
            [scale](const IntakeOptions &options) { return options.scale == scale; }, true);
    };
    return {.text = QStringLiteral("&Reduce MV/MZ art"),
            .submenu = {scale("&Smooth", MvScale::Smooth), scale("S&harp", MvScale::Sharp)}};
}

SetMenuEntry sheetMenu(const SheetSetting &setting)
{
    // std::nullopt equals an empty `current`, so the file name item is marked while no kind is
    // chosen.
    auto choice = [&](QString text, std::optional<SheetKind> sheet) -> SetMenuEntry {
        return {.text = std::move(text),
                .command = [setting, sheet](int) { setting.change(sheet); },
                .checked = [setting, sheet](int) { return setting.current() == sheet; },
                .exclusive = true};
    };
    SetMenuEntry menu{.text = QStringLiteral("&Sheet"),
                      .submenu = {choice(QStringLiteral("From the file &name"), std::nullopt)}};
    for (const SheetMenuItem &item : SheetMenuItems)
        menu.submenu.push_back(choice(QString::fromUtf8(item.text.data(), qsizetype(item.text.size())), item.kind));
    return menu;
}

} // namespace tessaroll
