#pragma once

#include "tileset/tile_sheet.h"

#include <QWidget>
