#include "status_line.h"

#include <QStatusBar>

namespace tessaroll {

void StatusLine::hold(const QString &text)
{
    m_bar.showMessage(text);
    // A message longer than the bar is read whole in the bar's hint.
    m_bar.setToolTip(text);
    m_held = true;
}

void StatusLine::release(const QString &text)
{
    if (m_held && m_bar.currentMessage() == text) {
        m_bar.clearMessage();
        m_bar.setToolTip(QString());
        m_held = false;
    }
}

void StatusLine::showHint(const QString &tip)
{
    if (tip.isEmpty() && m_held)
        return;
    m_held = false;
    m_bar.setToolTip(QString());
    m_bar.showMessage(tip);
}

} // namespace tessaroll
