#include "window.h"
#include "cli/commands.h"
#include "extra/helper.h"
