// The file window: the modal panel through which pictures are loaded and
// saved. This holds the state the picture loaders and savers work on; the
// loaders and savers themselves live in screen5.cpp and pcx.cpp.
#pragma once
#include <cstdint>
#include <string>

#include "platform/dos.h"

class TFilewindow {
 public:
  // The extensions of the type list, index 0..4.
  std::string FileTypes[5] = {".PCX", ".GIF", ".BMP", ".SR5", ".GE5"};
  uint8_t FileType = 4;                 // selected type, index into FileTypes
  std::string FileName = "NONAME";      // base name, cut before its first "." by the caller
  pc::dos::Handle File = -1;            // the handle of every screen-5 load and save
  uint8_t* PictureBuffer = nullptr;     // kPictureBufferSize bytes during one load or save
  uint16_t BytesRead = 0;               // bytes behind the header that the last load read

  // The save in progress. It is written to SaveTemp, a fresh file beside
  // SaveTarget, and renamed over SaveTarget only once it is complete, so a
  // save that fails halfway never costs the user the file it would replace.
  std::string SaveTarget;
  std::string SaveTemp;
  bool IoFailed = false;                // a write or close of the save fell short

  static constexpr uint16_t kPictureBufferSize = 65501;

  // Screen-5 files (screen5.cpp). Each works on the current work page and
  // the DAC and reports success; none changes the work page.
  bool WriteScreen5();
  bool ReadScreen5();
  bool SaveGE5();
  bool SaveSR5();
  bool LoadGE5();
  bool LoadSR5();

  // The PCX picture FileName + ".PCX" on the work page from (0, 0), at most
  // 256 lines; true in every case (pcx.cpp).
  bool LoadPCX();
};

extern TFilewindow FileWindow;
