#pragma once

#include "app/error_box.h"
#include "platform/error_text.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <memory>

namespace tessaroll {

// Runs the window's event handlers. A failure stops the handler where it happened and is shown in the
// error box, captioned with the application title, once the handler has stopped; a failure while
// painting waits until painting is over, one box at a time, since the repaint that closing the box
// causes may fail again.
class HandlerGuard {
public:
    HandlerGuard(QWidget &owner, std::unique_ptr<ErrorBox> box) : m_owner(&owner), m_box(std::move(box)) {}

    void setErrorBox(std::unique_ptr<ErrorBox> box) { m_box = std::move(box); }

    template <typename Handler>
    void run(Handler &&handler)
    {
        try {
            handler();
        } catch (...) {
            show(errorBoxText(errorText(std::current_exception())));
        }
    }

    template <typename Handler>
    void runPaint(Handler &&handler)
    {
        try {
            handler();
        } catch (...) {
            showAfterPainting(errorBoxText(errorText(std::current_exception())));
        }
    }

private:
    void show(const QString &message);
    void showAfterPainting(const QString &message);

    QPointer<QWidget> m_owner;
    std::unique_ptr<ErrorBox> m_box;
    bool m_paintErrorPending = false;
};

} // namespace tessaroll
