#include "set_preview.h"
