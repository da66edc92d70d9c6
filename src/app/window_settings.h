#pragma once

#include "convert/intake.h"
#include "convert/sheet_kind.h"
#include "convert/source_format.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tessaroll {

// What the window keeps between runs, in the user's configuration folder
// (~/.config/tessaroll/tessaroll.ini): the layout, the reading settings, the folders of the last
// picture and of the last save, the window's position and the last pictures opened. A value that
// cannot be read back, from a damaged or foreign file, counts as never set. The file is read once, when
// the settings are made; every change is written on a thread of its own, so that a slow disk never
// holds up the window, and the last changes are written before the settings go.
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
    // The window frame's top-left corner, once the window was moved or closed.
    std::optional<QPoint> position() const;
    void setPosition(const QPoint &position);
    // The pictures opened last, the latest first, at most RecentPictureCount of them.
    static constexpr int RecentPictureCount = 6;
    QStringList recentPictures() const;
    void addRecentPicture(const QString &path);

private:
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    void writeChanges();

    QVariantMap m_values;   // the file's values as this run has them

    // The writer's share: the values to write next, and whether there are any.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QVariantMap m_pending;
    bool m_dirty = false;
    bool m_ending = false;
    std::thread m_writer;
};

} // namespace tessaroll
