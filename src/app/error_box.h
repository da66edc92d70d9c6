#pragma once

#include <QString>

#include <memory>
#include <string>

class QWidget;

namespace tessaroll {

// The text of the error box for a platform failure: the message, with a full stop added when its
// last character sorts above the full stop.
QString errorBoxText(const std::string &message);

// Shows the error box: captioned with the application title, the error icon and one OK button.
// The window's seam: tests read the box's text without a person.
class ErrorBox {
public:
    virtual ~ErrorBox() = default;
    virtual void show(QWidget *owner, const QString &caption, const QString &text) = 0;
};

std::unique_ptr<ErrorBox> makeQtErrorBox();

} // namespace tessaroll
