// The file window's loads and saves by type: screen-5 pictures with their
// palettes (the file layout is in formats/screen5.h); PCX, GIF and BMP
// pictures come in through picture_import.cpp.
#include <string>
#include <vector>

#include "convert/encode.h"
#include "convert/picture.h"

#include "display/blocks.h"
#include "display/palette.h"
#include "formats/screen5.h"
#include "panels/color_window.h"
#include "panels/file_window.h"
#include "panels/panel_state.h"
#include "platform/dos.h"

namespace dos = pc::dos;

namespace {

// The buffer of one load or save: allocated zeroed, so whatever a short file
// leaves unfilled reads as colour 0, and released on every path.
class PictureBufferScope {
 public:
  explicit PictureBufferScope(TFilewindow& window) : window_(window) {
    window_.PictureBuffer = new uint8_t[TFilewindow::kPictureBufferSize]();
  }
  ~PictureBufferScope() {
    delete[] window_.PictureBuffer;
    window_.PictureBuffer = nullptr;
  }
  PictureBufferScope(const PictureBufferScope&) = delete;
  PictureBufferScope& operator=(const PictureBufferScope&) = delete;

 private:
  TFilewindow& window_;
};

// Creates a fresh file beside `target` (beside the file it leads to when it
// is a link); its name goes to `temp`. The name cannot meet another file's,
// so temporaries left by a run that was cut short never block a save.
dos::Handle CreateBeside(const std::string& target, std::string& temp) {
  const dos::Handle h = dos::CreateTemp(target, temp);
  if (h < 0) temp.clear();
  return h;
}


bool WriteAll(dos::Handle h, const void* data, uint32_t count) {
  return dos::Write(h, data, count) == static_cast<int32_t>(count);
}

// Closes `h` and, when everything before went well, puts `temp` in the place
// of `target`. Otherwise, or when the rename fails, `temp` is removed and
// `target` stays as it was.
// A close that fails sets `io_failed`: the data did not all reach the disk.
bool Commit(dos::Handle h, bool& io_failed, const std::string& temp, const std::string& target) {
  if (!dos::Close(h)) io_failed = true;
  const bool ok = !io_failed;
  if (ok && Replaceable(target) && dos::Rename(temp, target)) return true;
  dos::Delete(temp);
  return false;
}

void Discard(const std::string& temp) {
  if (!temp.empty()) dos::Delete(temp);
}

// `count` DAC entries from `first` in the screen-5 palette layout, two bytes
// an entry, and back.
void EncodePalette(uint16_t first, uint16_t count, uint8_t* out) {
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t r, g, b;
    GetDacColor(static_cast<uint8_t>(first + i), r, g, b);
    EncodePaletteEntry(r, g, b, &out[2 * i]);
  }
}

void DecodePalette(const uint8_t* in, uint16_t first, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t r, g, b;
    DecodePaletteEntry(&in[2 * i], r, g, b);
    SetDacColor(static_cast<uint8_t>(first + i), r, g, b);
  }
}

}  // namespace

bool TFilewindow::WriteScreen5() {
  SaveTarget = FileName + FileTypes[FileType % kFileTypeCount];
  File = CreateBeside(SaveTarget, SaveTemp);
  if (File < 0) {
    Fault = FileFault::CannotWrite;
    return false;
  }
  if (!WriteAll(File, BsaveHeader, kBsaveHeaderSize)) IoFailed = true;
  for (uint16_t y = 0; y < kScreen5Lines; ++y) {
    for (uint16_t x = 0; x < kScreen5LineBytes; ++x) {
      const uint8_t left = GetPixel(static_cast<uint8_t>(2 * x), static_cast<uint8_t>(y)) & 15;
      const uint8_t right = GetPixel(static_cast<uint8_t>(2 * x + 1), static_cast<uint8_t>(y)) & 15;
      PictureBuffer[kScreen5LineBytes * y + x] = static_cast<uint8_t>(left * 16 + right);
    }
  }
  if (!WriteAll(File, PictureBuffer, kScreen5PictureBytes)) IoFailed = true;
  return true;
}

bool TFilewindow::SaveGE5() {
  IoFailed = false;
  PictureBufferScope buffer(*this);
  if (!WriteScreen5()) return false;
  uint8_t palette[kScreen5PaletteBytes];
  EncodePalette(Panels().ColorWindow.PaletteBase, 16, palette);
  if (!WriteAll(File, palette, sizeof palette)) IoFailed = true;
  const bool done = Commit(File, IoFailed, SaveTemp, SaveTarget);
  File = -1;
  if (!done) Fault = IoFailed ? FileFault::DiskFull : FileFault::CannotWrite;
  return done;
}

bool TFilewindow::SaveSR5() {
  IoFailed = false;
  PictureBufferScope buffer(*this);
  if (!WriteScreen5()) return false;
  // Both files are completed under temporary names first: a palette file
  // that cannot be written leaves the old picture and its palettes together.
  if (!dos::Close(File)) IoFailed = true;
  File = -1;
  const std::string picture_temp = SaveTemp;
  const std::string picture_target = SaveTarget;
  if (IoFailed) {
    Discard(picture_temp);
    Fault = FileFault::DiskFull;
    return false;
  }
  const std::string palette_target = FileName + ".PL5";
  std::string palette_temp;
  const dos::Handle h = CreateBeside(palette_target, palette_temp);
  if (h < 0) {
    Discard(picture_temp);
    Fault = FileFault::CannotWrite;
    return false;
  }
  uint8_t palettes[kPl5Bytes];
  EncodePalette(128, kPl5Entries, palettes);
  if (!WriteAll(h, palettes, sizeof palettes)) IoFailed = true;
  if (!dos::Close(h)) IoFailed = true;
  if (IoFailed || !Replaceable(picture_target) || !Replaceable(palette_target) ||
      !dos::Rename(picture_temp, picture_target)) {
    Discard(palette_temp);
    Discard(picture_temp);
    Fault = IoFailed ? FileFault::DiskFull : FileFault::CannotWrite;
    return false;
  }
  // The picture is in place; a palette rename that fails now leaves the new
  // picture beside the old palettes, reported as a failed save.
  if (!dos::Rename(palette_temp, palette_target)) {
    Discard(palette_temp);
    Fault = FileFault::CannotWrite;
    return false;
  }
  return true;
}

bool TFilewindow::ReadScreen5() {
  if (PictureBuffer == nullptr) return false;
  File = dos::Open(FileName + FileTypes[FileType % kFileTypeCount], dos::OpenMode::Read);
  if (File < 0) {
    Fault = FileFault::CannotRead;
    return false;
  }
  const int32_t size = dos::FileSize(File);
  int32_t count = size - kBsaveHeaderSize;
  if (count < 0) count = 0;
  if (count > kPictureBufferSize) count = kPictureBufferSize;
  int32_t got = 0;
  if (size >= 0 && count > 0) {
    got = dos::Seek(File, kBsaveHeaderSize) ? dos::Read(File, PictureBuffer, static_cast<uint32_t>(count)) : -1;
  }
  if (size < 0 || got < 0) {
    // The file is there but cannot be read: nothing is drawn.
    dos::Close(File);
    File = -1;
    BytesRead = 0;
    Fault = FileFault::CannotRead;
    return false;
  }
  BytesRead = static_cast<uint16_t>(got);
  // A file that ends before its 212 lines (and a .GE5 before its colours)
  // still loads, and the window says how much of it there was.
  const uint16_t whole = FileType == 4 ? kScreen5PictureBytes + kScreen5PaletteBytes : kScreen5PictureBytes;
  if (BytesRead < whole) {
    Fault = FileFault::CutShort;
    LinesHeld = static_cast<uint16_t>(BytesRead / kScreen5LineBytes);
  }
  const uint16_t lines = Screen5Lines(PictureBuffer, BytesRead);
  const uint8_t base = static_cast<uint8_t>(Panels().ColorWindow.PaletteBase);
  // Each line is unpacked and written plane by plane, as 256 PutPixel calls
  // from the left would leave the page and the card.
  uint8_t row[2 * kScreen5LineBytes];
  for (uint16_t y = 0; y < lines; ++y) {
    UnpackScreen5Line(PictureBuffer + kScreen5LineBytes * y, base, row);
    PutRow(0, static_cast<int16_t>(y), static_cast<int16_t>(2 * kScreen5LineBytes), row);
  }
  dos::Close(File);
  File = -1;
  return true;
}

bool TFilewindow::LoadGE5() {
  PictureBufferScope buffer(*this);
  if (!ReadScreen5()) return false;
  // The colours are the last 32 bytes read: those behind the picture in a
  // file saved here, the palette table at 7680h in a full VRAM dump. With
  // fewer than 32 bytes there is no palette to take and the DAC stays.
  if (BytesRead >= kScreen5PaletteBytes) {
    DecodePalette(PictureBuffer + (BytesRead - kScreen5PaletteBytes), Panels().ColorWindow.PaletteBase, 16);
  }
  return true;
}

bool TFilewindow::LoadSR5() {
  PictureBufferScope buffer(*this);
  if (!ReadScreen5()) return false;
  // Once the picture is read the load counts as done; a missing or short
  // palette file leaves the colours as they are.
  const dos::Handle h = dos::Open(FileName + ".PL5", dos::OpenMode::Read);
  if (h >= 0) {
    if (dos::Read(h, PictureBuffer, kPl5Bytes) == kPl5Bytes) DecodePalette(PictureBuffer, 128, kPl5Entries);
    dos::Close(h);
  }
  return true;
}

bool TFilewindow::SavePNG() {
  IoFailed = false;
  // The picture's colour numbers and the bank's colours as MSX levels: the
  // screen-5 picture piq-convert would write, encoded the way it does.
  conv::MsxPicture picture(kScreen5Lines);
  const uint16_t base = Panels().ColorWindow.PaletteBase;
  for (int i = 0; i < 16; ++i) {
    uint8_t r, g, b;
    GetDacColor(static_cast<uint8_t>(base + i), r, g, b);
    picture.palette[static_cast<size_t>(i)] = conv::MsxColor{DacToLevel(r), DacToLevel(g), DacToLevel(b)};
  }
  for (uint16_t y = 0; y < kScreen5Lines; ++y)
    for (uint16_t x = 0; x < 256; ++x)
      picture.pixels[static_cast<size_t>(y) * 256 + x] =
          GetPixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) & 15;
  const std::vector<uint8_t> png = conv::EncodePng(picture, true);
  if (png.empty()) {
    Fault = FileFault::CannotWrite;
    return false;
  }
  SaveTarget = FileName + ".PNG";
  File = CreateBeside(SaveTarget, SaveTemp);
  if (File < 0) {
    Fault = FileFault::CannotWrite;
    return false;
  }
  if (!WriteAll(File, png.data(), static_cast<uint32_t>(png.size()))) IoFailed = true;
  const bool done = Commit(File, IoFailed, SaveTemp, SaveTarget);
  File = -1;
  if (!done) Fault = IoFailed ? FileFault::DiskFull : FileFault::CannotWrite;
  return done;
}

bool TFilewindow::LoadPCX() { return LoadPicture(".PCX"); }
