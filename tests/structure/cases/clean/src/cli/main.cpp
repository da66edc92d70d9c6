#include "commands.h"
#include "cli/commands.h"
#include "CLI/CLI.hpp"
#include "../../third_party/outside.h"

#include <QImageWriter>
