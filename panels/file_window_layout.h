// The file window's buttons and geometry, relative to (WinLeft, WinTop).
// The window is put together from the artwork's zoom-window picture and three
// further pieces (display/artwork.h), each with PutIcon.
#pragma once
#include <cstdint>

#include "display/artwork.h"
#include "panels/buttons.h"

constexpr uint8_t FileWinLeft = 78, FileWinTop = 28;
constexpr uint8_t FileWinWidth = 103;  // text areas run to WinLeft + WinWidth - 6
constexpr uint8_t FileListTop = 48;    // absolute line of the first list row (WinTop + 20)
constexpr int16_t FileListRows = 10, FileRowHeight = 8;
constexpr uint8_t kFileTypeCount = 6;  // the types of the type list

// The buttons in the order of the window's fields.
struct TFileButtons {
  TButton UpButton, DownButton, ListArea, LoadButton, SaveButton, TypeArea;
  TButton TypeBoxes[6];  // .PCX .GIF .BMP .SR5 .GE5 .PNG; the radio mark goes to (X1, Y1)
};
constexpr TFileButtons FileButtons{
    {80, 131, 91, 139, 1, 0},
    {80, 141, 91, 149, 1, 0},
    {6, 18, 97, 96, 0, 0},
    {56, 131, 78, 139, 1, 0},
    {56, 141, 78, 149, 1, 0},
    {7, 127, 37, 148, 0, 0},
    {{7, 127, 11, 130, 0, 0},
     {7, 136, 11, 139, 0, 0},
     {7, 145, 11, 148, 0, 0},
     {32, 136, 37, 139, 0, 0},
     {32, 145, 37, 148, 0, 0},
     {32, 127, 37, 130, 0, 0}},
};

// The pieces and where they go (window line of their first line).
struct FilePiece {
  ArtRect Source;
  int16_t Line = 0;
};
constexpr FilePiece FilePieces[5] = {
    {ArtZoomWindow, 0}, {ArtFileTop, 4}, {ArtFileButtons, 124},
    {ArtFileSeparator, 13}, {ArtFileSeparator, 103},
};

// Text and fills, relative to the window.
constexpr int16_t FilePathX = 6, FilePathY = 5;          // path line, filled 64 to line 12
constexpr int16_t FilePathBottom = 12;
constexpr int16_t FileNameX = 6, FileNameY = 108;        // "NAME: " + FileName when shown
constexpr int16_t FileNameEditX = 5;                     // taken entry and editing: fill from here
constexpr int16_t FileNameBottom = 115, FileNameEditBottom = 114;
constexpr uint8_t FileNameBack = 66, FileNameEditBack = 15;
constexpr int16_t FileListX = 6;
