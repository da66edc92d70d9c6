#pragma once

#include "app/window.h"
#include "platform/raster.h"

#include <QIcon>
