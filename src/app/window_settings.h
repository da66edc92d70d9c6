#pragma once

#include "convert/intake.h"
#include "convert/sheet_kind.h"
#include "convert/source_format.h"

#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace tessaroll {

// What the window keeps between runs, in the user's configuration folder
// (~/.config/tessaroll/tessaroll.ini): the layout, the reading settings, and the folders of the last
// picture and of the last save. A value that cannot be read back, from a damaged or foreign file,
// counts as never set.
class WindowSettings {
public:
    WindowSettings();
    ~WindowSettings();
    WindowSettings(const WindowSettings &) = delete;
    WindowSettings &operator=(const WindowSettings &) = delete;

    std::optional<SourceFormat> format() const;
    void setFormat(SourceFormat format);
    IntakeOptions intake() const;
    void setIntake(const IntakeOptions &options);
    // The kind of sheet a picture of the A1 and A2 sheets' size is read as; none: as its name says.
    std::optional<SheetKind> sheet() const;
    void setSheet(std::optional<SheetKind> sheet);
    QString pictureFolder() const;
    void setPictureFolder(const QString &folder);
    QString saveFolder() const;
    void setSaveFolder(const QString &folder);

private:
    std::unique_ptr<QSettings> m_store;
};

} // namespace tessaroll
