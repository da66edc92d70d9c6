/*
 * Closes message text with a full stop, depending on its last character, and supplies an error box
 * that runs as a modal Qt dialog.
 */
#include "error_box.h"

#include <QMessageBox>

namespace tessaroll {

QString errorBoxText(const std::string &message)
{
    QString text = QString::fromStdString(message);
    // Letters and digits sort above '.', so "No file" gains a stop while "Done." and "(x)" stay
    // unchanged.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    return text;
}

namespace {

class QtErrorBox final : public ErrorBox {
public:
    void show(QWidget *owner, const QString &caption, const QString &text) override
    {
        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
        box.exec();
    }
};

} // namespace

std::unique_ptr<ErrorBox> makeQtErrorBox()
{
    return std::make_unique<QtErrorBox>();
}

} // namespace tessaroll
