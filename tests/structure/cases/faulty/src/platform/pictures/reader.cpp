#include "platform/files/input_file.h"
#include "platform/files/system_calls.h"
