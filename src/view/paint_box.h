#pragma once

#include <QWidget>

class QPainter;

namespace tessaroll {

// A control that draws nothing itself: its owner paints it when asked and hears the mouse over it.
// While `paint` runs, canvas() draws on the box and clipRect() is the area that needs drawing.
class PaintBox : public QWidget {
    Q_OBJECT

public:
    explicit PaintBox(QWidget *parent = nullptr);

    // Valid only while `paint` is being handled; null otherwise.
    QPainter *canvas() const { return m_canvas; }
    QRect clipRect() const { return m_clipRect; }

signals:
    void paint();
    // Positions are in the box's own coordinates.
    // A press of any button.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    // The pointer moved over the box (with mouse tracking on, also with no button held), or left it.
    void mouseMove(int x, int y);
    void mouseLeave();
    // The pointer has rested at (x, y): the moment to show a hint, at `globalPos` on the screen.
    void hint(int x, int y, const QPoint &globalPos);
    // The context menu is asked for by the mouse at (x, y).
    void contextPopup(int x, int y, const QPoint &globalPos);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPainter *m_canvas = nullptr;
    QRect m_clipRect;
};

} // namespace tessaroll
