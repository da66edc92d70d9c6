#include "platform/files/input_file.h"
#include "platform/platform_error.h"
