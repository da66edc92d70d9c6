#pragma once

#include <QPoint>

#include <functional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QWidget;

namespace tessaroll {

// Small behaviours of single controls, each kept by an event filter that lives as long as the control.

// Enter on the focused button presses it, as Space does.
void pressOnEnter(QAbstractButton &button);

// The control never keeps the keyboard focus: whenever it receives it, by a click or by Tab, `taker`
// takes it at once, so that no control holds the focus and a text control shows no caret.
void passFocusOn(QWidget &control, QWidget &taker);

// A wheel turn over the list while it is closed does not change its choice (one notch would otherwise
// choose another item under a pointer that only passes by).
void ignoreWheelWhileClosed(QComboBox &list);

// The control's menu opens from the keyboard, with Shift+F10 or the Menu key, at the control's top
// left; with `byMouse`, a right click opens it at the pointer too. `popup` gets the screen position.
void menuOnRequest(QWidget &control, bool byMouse, std::function<void(const QPoint &screenPos)> popup);

// The label in the colours of a hint, following the application's palette. Style sheets know no hint
// colours and would paint over the label's own palette, so the label gets them in a style sheet of its
// own, made again whenever the application's palette changes.
void showInHintColours(QLabel &label);

} // namespace tessaroll
