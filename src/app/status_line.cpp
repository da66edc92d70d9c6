#include "status_line.h"

#include <QStatusBar>

namespace tessaroll {

void StatusLine::show(const QString &text)
{
    m_bar.showMessage(text);
    // A message longer than the bar is read whole in the bar's hint, and by screen readers in its
    // name.
    m_bar.setToolTip(text);
    m_bar.setAccessibleName(text.isEmpty() ? QStringLiteral("Status bar") : text);
}

void StatusLine::hold(const QString &text)
{
    show(text);
    m_held = true;
}

void StatusLine::release(const QString &text)
{
    if (m_held && m_bar.currentMessage() == text) {
        show(QString());
        m_held = false;
    }
}

void StatusLine::showHint(const QString &tip)
{
    if (tip.isEmpty() && m_held)
        return;
    m_held = false;
    show(tip);
}

} // namespace tessaroll
