#include "panels/color_window.h"

TColorWindow ColorWindow;
