#include "picture_loader.h"
