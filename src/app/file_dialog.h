#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace tessaroll {

class OutputFormat;

// What a file dialog of the window offers: one filter entry, an extension for names typed without
// one, and whether it picks a file to write.
struct FileDialogSettings {
    QString filterLabel;
    QStringList filterPatterns;
    QString defaultExtension;   // without its dot; empty for none
    bool forSaving = false;     // asks before returning the name of a file that exists
    QStringList recentFiles = {};   // the files opened last, whose folders the dialog's sidebar lists
};

// The Open dialog's settings: Windows bitmaps and PNG pictures.
FileDialogSettings pictureOpenSettings();
// A save dialog's settings for the files of an output format: its description, its pattern, and its
// extension added to a name typed without one.
FileDialogSettings saveSettingsFor(const OutputFormat &format);

// Runs the window's dialogs modally: a file dialog answers the chosen path, a folder dialog the
// chosen folder, each nothing when cancelled. The window's seam: tests answer the dialogs without a
// person.
class FileDialogRunner {
public:
    virtual ~FileDialogRunner() = default;
    // `fileName` is the name offered; `folder` the folder the dialog opens in (empty: Qt's choice).
    virtual std::optional<QString> run(QWidget *owner, const FileDialogSettings &settings, const QString &fileName,
                                       const QString &folder) = 0;
    // `title` says what the folder is for.
    virtual std::optional<QString> chooseFolder(QWidget *owner, const QString &title, const QString &folder) = 0;
};

// Qt's own dialogs.
std::unique_ptr<FileDialogRunner> makeQtFileDialogRunner();

// The settings of Qt's file and folder dialogs as the runner above makes them, before they run.
void configureFileDialog(QFileDialog &dialog, const FileDialogSettings &settings, const QString &fileName,
                         const QString &folder);
void configureFolderDialog(QFileDialog &dialog, const QString &title, const QString &folder);

// One dialog of the window: its fixed settings, the file name it offers (the last chosen one unless
// the window proposes another) and the folder it opens in.
class FileDialog {
public:
    explicit FileDialog(FileDialogSettings settings = {}) : m_settings(std::move(settings)) {}

    const FileDialogSettings &settings() const { return m_settings; }
    // For a dialog whose settings depend on what it saves.
    void setSettings(FileDialogSettings settings) { m_settings = std::move(settings); }
    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    const QString &folder() const { return m_folder; }
    void setFolder(const QString &folder) { m_folder = folder; }

    // Confirmed: true, and fileName() is the chosen path. Cancelled: false, nothing changes.
    bool execute(FileDialogRunner &runner, QWidget *owner);

private:
    FileDialogSettings m_settings;
    QString m_fileName;
    QString m_folder;
};

} // namespace tessaroll
