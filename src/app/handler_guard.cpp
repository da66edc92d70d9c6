/*
 * Shows failure messages at once, or queued until control returns to the event loop.
 */
#include "handler_guard.h"

#include "app/window_texts.h"

namespace tessaroll {

void HandlerGuard::show(const QString &message)
{
    m_box->show(m_owner, QString::fromLatin1(window_texts::ApplicationTitle), message);
}

void HandlerGuard::showAfterPainting(const QString &message)
{
    if (m_paintErrorPending)
        return;
    m_paintErrorPending = true;
    QMetaObject::invokeMethod(m_owner, [this, message] {
        show(message);
        // Reset after show, so paint failures arriving before then are dropped.
        m_paintErrorPending = false;
    }, Qt::QueuedConnection);
}

} // namespace tessaroll
