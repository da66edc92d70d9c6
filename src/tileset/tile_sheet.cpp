#include "tile_sheet.h"
