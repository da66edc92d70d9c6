#include "autotile_expansion.h"
