/*
 * Start values of the option settings; grid 0 allows every position.
 */
#include "display/menu.h"

int16_t GridX = 0;
int16_t GridY = 0;
bool RepeatLines = true;
bool FilledBox = true;
