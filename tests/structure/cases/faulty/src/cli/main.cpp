#include "commands.h"
#include "app/window.h"
