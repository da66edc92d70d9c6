#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace tessaroll {

// What a file dialog of the window offers: one filter entry, an extension for names typed without
// one, and whether it picks a file to write.
struct FileDialogSettings {
    QString filterLabel;
    QStringList filterPatterns;
    QString defaultExtension;   // without its dot; empty for none
    bool forSaving = false;     // asks before returning the name of a file that exists
};

// Runs a file dialog modally and answers the chosen path, or nothing when cancelled. The window's
// seam: tests answer the dialogs without a person.
class FileDialogRunner {
public:
    virtual ~FileDialogRunner() = default;
    virtual std::optional<QString> run(QWidget *owner, const FileDialogSettings &settings,
                                       const QString &fileName) = 0;
};

// Qt's own file dialog.
std::unique_ptr<FileDialogRunner> makeQtFileDialogRunner();

// One dialog of the window: its fixed settings and the file name it offers, which is the last
// chosen one unless the window proposes another.
class FileDialog {
public:
    explicit FileDialog(FileDialogSettings settings) : m_settings(std::move(settings)) {}

    const FileDialogSettings &settings() const { return m_settings; }
    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    // Confirmed: true, and fileName() is the chosen path. Cancelled: false, nothing changes.
    bool execute(FileDialogRunner &runner, QWidget *owner);

private:
    FileDialogSettings m_settings;
    QString m_fileName;
};

} // namespace tessaroll
