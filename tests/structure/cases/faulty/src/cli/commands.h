#pragma once

#include "tileset/tile_sheet.h"
#include "view/strip_view.h"
