#include "flatten.h"
#include "../platform/raster.h"
#include "convert/flatten.h"
