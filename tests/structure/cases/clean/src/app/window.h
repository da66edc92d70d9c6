/*
 * Forward-declares Ui::Window, so includers do not need the generated ui_window.h.
 */
#pragma once

#include "view/strip_view.h"

#include <QDialog>

namespace Ui {
class Window;
}
