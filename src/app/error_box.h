#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <string>

class QWidget;

namespace tessaroll {

// The text of the error box for a platform failure: the message, with a full stop added when its
// last character sorts above the full stop.
QString errorBoxText(const std::string &message);
// The same with the system's reason, as the converter gives it, and a full stop after it: "Cannot
// create file /x/autotiles_a-f1.tst (Read-only file system)."
QString errorBoxText(const std::string &message, const std::string &reason);
// The text for a caught failure: with its system's reason when it has one.
QString errorBoxText(const std::exception_ptr &error);

// Shows the error box: captioned with the application title, the error icon and one OK button.
// The window's seam: tests read the box's text without a person.
class ErrorBox {
public:
    virtual ~ErrorBox() = default;
    virtual void show(QWidget *owner, const QString &caption, const QString &text) = 0;
};

std::unique_ptr<ErrorBox> makeQtErrorBox();

} // namespace tessaroll
