#pragma once

#include "platform/raster/raster.h"
