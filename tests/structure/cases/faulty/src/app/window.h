#pragma once

#include "ui_window.h"

#include "view/strip_view.h"
