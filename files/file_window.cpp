/*
 * Defines the shared load and save state, starting with .GE5 selected and no open file.
 */
#include "files/file_window.h"

TFilewindow FileWindow;
