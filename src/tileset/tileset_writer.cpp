#include "tileset_file.h"
