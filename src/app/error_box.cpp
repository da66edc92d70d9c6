/*
 * Builds the error box's text from a message or a caught failure, and shows it in a modal
 * QMessageBox.
 */
#include "error_box.h"

#include "platform/error_text.h"
#include "platform/platform_error.h"

#include <QMessageBox>

namespace tessaroll {

QString errorBoxText(const std::string &message)
{
    QString text = QString::fromStdString(message);
    // back() needs a non-empty text. A final letter or digit gets the full stop; a final ")" or
    // "." sorts no higher and stays as it is.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    return text;
}

QString errorBoxText(const std::string &message, const std::string &reason)
{
    if (reason.empty())
        return errorBoxText(message);
    return QString::fromStdString(message + " (" + reason + ").");
}

QString errorBoxText(const std::exception_ptr &error)
{
    std::string reason;
    try {
        // Rethrowing is how the failure's type is found, so `error` must not be null. Other types,
        // and running out of memory, leave the reason empty and give the message alone.
        std::rethrow_exception(error);
    } catch (const PlatformError &failure) {
        if (!failure.isOutOfMemory())
            reason = failure.reason();
    } catch (...) {
    }
    return errorBoxText(errorText(error), reason);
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
