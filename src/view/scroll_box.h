#pragma once

#include <QScrollArea>

class QKeyEvent;

namespace tessaroll {

// The scroll box around the strip view. It shows the keyboard focus on its frame, so the strip's own
// pixels stay as they are; the wheel moves the content sideways when there is nothing to scroll up
// or down; and its owner hears the keys pressed while it has the focus.
class ScrollBox : public QScrollArea {
    Q_OBJECT

public:
    explicit ScrollBox(QWidget *parent = nullptr);

    // Scrolls as little as needed to show `area` of the content, or as much of it as fits.
    void scrollIntoView(const QRect &area);

signals:
    // A key pressed while the box has the focus. A handler that accepts the event keeps the box from
    // scrolling with it.
    void keyDown(QKeyEvent *event);
    // The context menu is asked for from the keyboard (the Menu key, Shift+F10).
    void keyboardPopup();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

} // namespace tessaroll
