#pragma once

#include "platform/raster/raster.h"
#include "view/strip_view.h"
