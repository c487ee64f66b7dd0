/*
 * Gives the shared block handles their one definition.
 */
#include "display/art_blocks.h"

BlockHandle RadioOn, RadioOff, CursorShape;
