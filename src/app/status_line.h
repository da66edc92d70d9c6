#pragma once

#include <QString>

class QStatusBar;

namespace tessaroll {

// The window's status bar: it shows the hint of the control under the pointer, and a message of the
// window's own ("Saved …") stays until a control with a hint replaces it. Whatever it shows, its hint
// and its accessible name hold whole, however narrow the bar.
class StatusLine {
public:
    explicit StatusLine(QStatusBar &bar) : m_bar(bar) {}

    // A message of the window's own, standing until a control's hint replaces it; the bar's hint
    // holds it whole.
    void hold(const QString &text);
    // Takes back a held message, if it is `text`.
    void release(const QString &text);
    // A control's hint; an empty one leaves a held message standing.
    void showHint(const QString &tip);

private:
    void show(const QString &text);

    QStatusBar &m_bar;
    bool m_held = false;
};

} // namespace tessaroll
