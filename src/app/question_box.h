#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace tessaroll {

// Asks a yes-or-no question in a box captioned with the application title; No is the default
// answer. The window's seam: tests answer it without a person.
class QuestionBox {
public:
    virtual ~QuestionBox() = default;
    virtual bool ask(QWidget *owner, const QString &caption, const QString &text) = 0;
};

std::unique_ptr<QuestionBox> makeQtQuestionBox();

} // namespace tessaroll
