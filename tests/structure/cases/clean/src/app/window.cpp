#include "window.h"
#include "ui_window.h"

#include "app/pictures/window_pictures.h"
#include "pictures/window_pictures.h"

#include <QMenu>
