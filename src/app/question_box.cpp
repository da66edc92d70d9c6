/*
 * Asks through a modal QMessageBox; No is the default button, and every answer but Yes, including
 * closing the box, comes back as false.
 */
#include "question_box.h"

#include <QMessageBox>

namespace tessaroll {

namespace {

class QtQuestionBox final : public QuestionBox {
public:
    bool ask(QWidget *owner, const QString &caption, const QString &text) override
    {
        return QMessageBox::question(owner, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    }
};

} // namespace

std::unique_ptr<QuestionBox> makeQtQuestionBox()
{
    return std::make_unique<QtQuestionBox>();
}

} // namespace tessaroll
