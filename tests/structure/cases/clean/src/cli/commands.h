#pragma once

#include "convert/flatten.h"
#include "tileset/tile_sheet.h"
