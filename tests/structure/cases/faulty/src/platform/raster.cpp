#include "raster.h"

#include <QImage>
#include <QWidget>
