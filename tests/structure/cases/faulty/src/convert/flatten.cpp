#include "flatten.h"
#include "../tileset/tile_sheet.h"
#include "raster.h"
