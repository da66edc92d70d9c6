#pragma once

#include "app/window.h"
#include "platform/raster/raster.h"

#include <QIcon>
