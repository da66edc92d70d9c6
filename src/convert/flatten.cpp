#include "flatten.h"
