#pragma once

#include "platform/raster.h"
#include "view/strip_view.h"
