#pragma once

#include <QWidget>

class QPainter;

namespace tessaroll {

// A control that draws nothing itself: its owner paints it when asked and hears its mouse presses.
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
    // A press of any button, in the box's own coordinates.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPainter *m_canvas = nullptr;
    QRect m_clipRect;
};

} // namespace tessaroll
