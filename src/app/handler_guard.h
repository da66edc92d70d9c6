#pragma once

#include "app/error_box.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>

namespace tessaroll {

// Runs the window's event handlers. A failure stops the handler where it happened and is shown in the
// error box, with the system's reason as the converter gives it, captioned with the application
// title, once the handler has stopped; a failure while
// painting waits until painting is over, one box at a time, since the repaint that closing the box
// causes may fail again.
class HandlerGuard {
public:
    HandlerGuard(QWidget &owner, std::unique_ptr<ErrorBox> box) : m_owner(&owner), m_box(std::move(box)) {}

    void setErrorBox(std::unique_ptr<ErrorBox> box) { m_box = std::move(box); }

    template <typename Handler>
    void run(Handler &&handler)
    {
        if (const std::optional<QString> message = failureOf(handler))
            show(*message);
    }

    template <typename Handler>
    void runPaint(Handler &&handler)
    {
        if (const std::optional<QString> message = failureOf(handler))
            showAfterPainting(*message);
    }

private:
    // The error box's text for what the handler threw, if it threw.
    template <typename Handler>
    static std::optional<QString> failureOf(Handler &handler)
    {
        try {
            handler();
            return std::nullopt;
        } catch (...) {
            return errorBoxText(std::current_exception());
        }
    }

    void show(const QString &message);
    void showAfterPainting(const QString &message);

    QPointer<QWidget> m_owner;
    std::unique_ptr<ErrorBox> m_box;
    bool m_paintErrorPending = false;
};

} // namespace tessaroll
