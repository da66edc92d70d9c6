#pragma once

#include "app/ui_window.h"
#include "cli/commands.h"
