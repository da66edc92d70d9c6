#pragma once

#include "platform/raster.h"
