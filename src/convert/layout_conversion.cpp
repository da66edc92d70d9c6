#include "layout_conversion.h"
