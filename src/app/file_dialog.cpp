#include "file_dialog.h"

#include "tileset/output_format.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPointer>
#include <QUrl>

namespace tessaroll {

FileDialogSettings pictureOpenSettings()
{
    return {QStringLiteral("Supported Image Files (*.bmp;*.png)"),
            {QStringLiteral("*.bmp"), QStringLiteral("*.png")}, QString(), false};
}

FileDialogSettings saveSettingsFor(const OutputFormat &format)
{
    auto text = [](std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); };
    return {text(format.description()), {text(format.pattern())}, text(format.extension()), true};
}

void configureFileDialog(QFileDialog &dialog, const FileDialogSettings &settings, const QString &fileName,
                         const QString &folder)
{
    dialog.setAcceptMode(settings.forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A typed name that does not exist is returned too; the load then reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The label is shown as it is; Qt reads the patterns from the last parentheses.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(settings.filterLabel + " (" + settings.filterPatterns.join(' ') + ")");
    if (!settings.defaultExtension.isEmpty())
        dialog.setDefaultSuffix(settings.defaultExtension);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    // A bare name is offered in that folder; a path opens the dialog in the path's own folder.
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    // The folders of the last pictures stand in the sidebar after the dialog's own places, and in its
    // history.
    QList<QUrl> places = dialog.sidebarUrls();
    QStringList folders;
    for (const QString &file : settings.recentFiles) {
        const QString recent = QFileInfo(file).absolutePath();
        if (folders.contains(recent))
            continue;
        folders << recent;
        if (!places.contains(QUrl::fromLocalFile(recent)))
            places << QUrl::fromLocalFile(recent);
    }
    if (!folders.isEmpty()) {
        dialog.setSidebarUrls(places);
        dialog.setHistory(folders);
    }
}

void configureFolderDialog(QFileDialog &dialog, const QString &title, const QString &folder)
{
    dialog.setWindowTitle(title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
}

namespace {

// The dialog's folder is watched only while it is up: a hidden dialog that follows the files an
// export writes would look at each of them on the window's thread.
void watchFolder(QFileDialog &dialog, bool watch)
{
    for (QFileSystemModel *model : dialog.findChildren<QFileSystemModel *>())
        model->setOption(QFileSystemModel::DontWatchForChanges, !watch);
}

std::optional<QString> chosenPath(QFileDialog &dialog)
{
    watchFolder(dialog, true);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    watchFolder(dialog, false);
    // A completion list that was open when the dialog closed would otherwise stay the popup that
    // takes every key and click of the window.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    if (!accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// Qt's file dialog writes its own settings, synced to disk, as it is destroyed, on the thread that
// destroys it: each kind of dialog is kept for as long as its owner lives and used again, so that no
// sync holds up the window after a dialog closes.
class QtFileDialogRunner final : public FileDialogRunner {
public:
    std::optional<QString> run(QWidget *owner, const FileDialogSettings &settings, const QString &fileName,
                               const QString &folder) override
    {
        QFileDialog &dialog = keptFor(settings.forSaving ? m_save : m_open, owner);
        dialog.setDefaultSuffix(QString());
        configureFileDialog(dialog, settings, fileName, folder);
        return chosenPath(dialog);
    }

    std::optional<QString> chooseFolder(QWidget *owner, const QString &title, const QString &folder) override
    {
        QFileDialog &dialog = keptFor(m_folder, owner);
        configureFolderDialog(dialog, title, folder);
        return chosenPath(dialog);
    }

private:
    static QFileDialog &keptFor(QPointer<QFileDialog> &kept, QWidget *owner)
    {
        if (!kept || kept->parentWidget() != owner) {
            delete kept.data();
            kept = new QFileDialog(owner);
        }
        return *kept;
    }

    QPointer<QFileDialog> m_open;
    QPointer<QFileDialog> m_save;
    QPointer<QFileDialog> m_folder;
};

} // namespace

std::unique_ptr<FileDialogRunner> makeQtFileDialogRunner()
{
    return std::make_unique<QtFileDialogRunner>();
}

bool FileDialog::execute(FileDialogRunner &runner, QWidget *owner)
{
    const std::optional<QString> chosen = runner.run(owner, m_settings, m_fileName, m_folder);
    if (!chosen)
        return false;
    m_fileName = *chosen;
    return true;
}

} // namespace tessaroll
