#pragma once

// Qt Gui headers, also one that QtWidgets forwards to QtGui.
#include <QImage>
#include <qaction.h>

#include <vector>
