#include "file_dialog.h"

#include <QFileDialog>

namespace tessaroll {

namespace {

class QtFileDialogRunner final : public FileDialogRunner {
public:
    std::optional<QString> run(QWidget *owner, const FileDialogSettings &settings,
                               const QString &fileName) override
    {
        QFileDialog dialog(owner);
        dialog.setAcceptMode(settings.forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // A typed name that does not exist is returned too; the load then reports it.
        dialog.setFileMode(QFileDialog::AnyFile);
        // The label is shown as it is; Qt reads the patterns from the last parentheses.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilter(settings.filterLabel + " (" + settings.filterPatterns.join(' ') + ")");
        if (!settings.defaultExtension.isEmpty())
            dialog.setDefaultSuffix(settings.defaultExtension);
        if (!fileName.isEmpty())
            dialog.selectFile(fileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }
};

} // namespace

std::unique_ptr<FileDialogRunner> makeQtFileDialogRunner()
{
    return std::make_unique<QtFileDialogRunner>();
}

bool FileDialog::execute(FileDialogRunner &runner, QWidget *owner)
{
    const std::optional<QString> chosen = runner.run(owner, m_settings, m_fileName);
    if (!chosen)
        return false;
    m_fileName = *chosen;
    return true;
}

} // namespace tessaroll
