#include "base_name.h"
