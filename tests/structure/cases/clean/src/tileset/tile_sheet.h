#pragma once

#include "convert/flatten.h"
#include "platform/raster/raster.h"
