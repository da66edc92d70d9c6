#include "strip_view.h"
#include "app/ui_window.h"
