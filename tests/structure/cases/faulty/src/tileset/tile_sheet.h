#pragma once

#include "convert/flatten.h"

#include <QtWidgets/QMenu>
#include <QtWidgets>
