// Pictures kept safe between runs: what is unsaved, written to the machine's
// keep store as .SR5 and .PL5 files, and offered back at the next start.
#include "panels/recovery.h"

#include <sstream>

#include "base/strings.h"
#include "display/display_state.h"
#include "display/palette.h"
#include "display/picture_image.h"
#include "formats/screen5.h"
#include "panels/color_window.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/dialog.h"
#include "panels/panel_state.h"
#include "panels/slots.h"
#include "platform/dos.h"

namespace {

constexpr char InfoName[] = "PICTURES.INF";
// One day, 86,400,000 ms. Pass adds it before subtracting clock times, so that a wait across
// midnight still comes out positive.
constexpr uint32_t DayMs = 24u * 3600u * 1000u;
// Picture pixels hold 128 + 16 * bank + colour, so the eight banks fill DAC entries 128..255 and
// smaller values are interface colours.
constexpr uint8_t PictureColors = 128;  // DAC entry of colour 0 of bank 0
constexpr uint32_t Sr5Bytes = kBsaveHeaderSize + kScreen5PictureBytes;

// The byte of pixel (x, y) in a flat picture image (display/picture_image.h).
size_t PixelAt(int x, int y) { return static_cast<size_t>(x % 4) * PicturePlaneBytes + static_cast<size_t>(y) * 64 + x / 4; }

// The bank most pixels of the picture's 212 lines use; the lower of equals.
uint8_t MainBank(const std::vector<uint8_t>& image) {
  uint32_t counts[8] = {};
  for (int y = 0; y < kScreen5Lines; ++y)
    for (int x = 0; x < 256; ++x) {
      const uint8_t v = image[PixelAt(x, y)];
      // Interface colours have no bank and are not counted. Value 181 gives (181 - 128) >> 4 = 3,
      // the bank of entries 176..191. A picture without any bank pixel ends up as bank 0.
      if (v >= PictureColors) ++counts[(v - PictureColors) >> 4];
    }
  uint8_t best = 0;
  for (uint8_t b = 1; b < 8; ++b)
    if (counts[b] > counts[best]) best = b;
  return best;
}

// Packs two pixels into a byte, the left one in the high half: 181 and 130 become 5 and 2, stored
// as 52h. The bank is lost in this, which is why WriteSlot notes it and WriteInfo files it
// separately.
std::vector<uint8_t> EncodeSr5(const std::vector<uint8_t>& image) {
  std::vector<uint8_t> file(BsaveHeader, BsaveHeader + kBsaveHeaderSize);
  file.resize(Sr5Bytes);
  for (int y = 0; y < kScreen5Lines; ++y)
    for (int x = 0; x < kScreen5LineBytes; ++x) {
      const uint8_t left = image[PixelAt(2 * x, y)] & 15;
      const uint8_t right = image[PixelAt(2 * x + 1, y)] & 15;
      file[kBsaveHeaderSize + static_cast<size_t>(y) * kScreen5LineBytes + x] = static_cast<uint8_t>(left << 4 | right);
    }
  return file;
}

std::vector<uint8_t> EncodePl5(const std::vector<uint8_t>& image) {
  std::vector<uint8_t> file(kPl5Bytes);
  for (size_t i = 0; i < kPl5Entries; ++i) {
    // The image carries its DAC block behind the pixel bytes, three bytes an entry; the palette
    // file starts at entry 128 of it.
    const uint8_t* rgb = &image[PicturePixelBytes + 3 * (PictureColors + i)];
    EncodePaletteEntry(rgb[0], rgb[1], rgb[2], &file[2 * i]);
  }
  return file;
}

// Takes the cursor and the windows off the picture for as long as it lives.
class Bare {
 public:
  // Notes what was visible before hiding it. The destructor brings back just that, in the reverse
  // order: the cursor went last and returns first.
  Bare() : cursor_(Panels().Mouse.Visible), colours_(Panels().ColorWindow.Shown), coordinates_(Panels().CoordWindow.Shown) {
    if (coordinates_) Panels().CoordWindow.Hide();
    if (colours_) Panels().ColorWindow.Hide();
    if (cursor_) Panels().Mouse.Show(false);
  }
  ~Bare() {
    if (cursor_) Panels().Mouse.Show(true);
    if (colours_) Panels().ColorWindow.Show();
    if (coordinates_) Panels().CoordWindow.Show();
  }
  Bare(const Bare&) = delete;
  Bare& operator=(const Bare&) = delete;

 private:
  bool cursor_, colours_, coordinates_;
};

// What PICTURES.INF says: the slot shown and each picture's bank.
struct Info {
  // Stays -1 without a valid SHOWN line; Restore then shows the first picture it brought back.
  int16_t Shown = -1;
  uint8_t Bank[SlotCount] = {};
};

// Reads word by word, so line breaks do not matter: PICTURE 3 BANK 2 sets Bank[2] to 2. Numbers
// out of range are passed over. Text where a number belongs fails the stream and ends the loop,
// keeping what was read so far and the defaults for the rest.
Info ReadInfo() {
  Info info;
  std::string text(1024, '\0');
  const int32_t n = pc::dos::ReadKept(InfoName, text.data(), static_cast<uint32_t>(text.size()));
  if (n <= 0) return info;
  text.resize(static_cast<size_t>(n));
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    int number = 0;
    if (word == "SHOWN" && in >> number && number >= 1 && number <= SlotCount) {
      info.Shown = static_cast<int16_t>(number - 1);
    } else if (word == "PICTURE" && in >> number && number >= 1 && number <= SlotCount) {
      std::string bank_word;
      int bank = 0;
      if (in >> bank_word && bank_word == "BANK" && in >> bank && bank >= 0 && bank < 8)
        info.Bank[number - 1] = static_cast<uint8_t>(bank);
    }
  }
  return info;
}

}  // namespace

// File names count from 1: slot 0 is PICTURE1.SR5.
std::string TRecovery::PictureName(int16_t slot) { return "PICTURE" + IntToStr(slot + 1) + ".SR5"; }
std::string TRecovery::PaletteName(int16_t slot) { return "PICTURE" + IntToStr(slot + 1) + ".PL5"; }

// Milliseconds since midnight, in steps of 10: 01:02:03.04 gives 3,723,040. It starts again from 0
// each day.
uint32_t TRecovery::NowMs() const {
  uint8_t h = 0, m = 0, s = 0, hs = 0;
  pc::dos::GetTime(h, m, s, hs);
  return ((h * 60u + m) * 60u + s) * 1000u + hs * 10u;
}

// Compares pixels and colours alike, so a changed palette also counts as unsaved. Without a
// baseline, only an empty image passes as saved.
bool TRecovery::AsSaved(const Slot& s, const std::vector<uint8_t>& image) {
  return s.Baseline ? image == *s.Baseline : image.empty();
}

// Gives all slots one shared baseline, the history's present copy. It overwrites every slot's
// record, so it must not follow Restore. Until it has run, PictureChanged, KeepAll and the writing
// in Pass do nothing.
void TRecovery::Start() {
  const auto first = std::make_shared<const std::vector<uint8_t>>(Panels().PictureUndo.Copy());
  for (Slot& s : slots_) s = Slot{first, {}, false, true, false, 0};
  started_ = true;
  filed_ = false;
  wrote_ = false;
  UpdateSession();
}

int TRecovery::KeptPictures() const {
  if (!pc::dos::KeepAvailable()) return 0;
  const std::vector<std::string> names = pc::dos::KeptFiles();
  int count = 0;
  for (int16_t slot = 0; slot < SlotCount; ++slot)
    for (const std::string& name : names)
      if (name == PictureName(slot)) ++count;
  return count;
}

void TRecovery::Offer() {
  const int count = KeptPictures();
  if (count == 0) return;
  const bool one = count == 1;
  const std::string line1 = IntToStr(count) + (one ? " UNSAVED PICTURE KEPT" : " UNSAVED PICTURES KEPT");
  if (AskYesNo(0, line1, one ? "BRING IT BACK?" : "BRING THEM BACK?"))
    Restore();
  else
    pc::dos::SetKeptAside();
}

void TRecovery::Restore() {
  const Info info = ReadInfo();
  DacBlock now;
  ReadDacBlock(now);  // the interface colours every slot shares
  int16_t first = -1;
  std::vector<uint8_t> file(Sr5Bytes);
  std::vector<uint8_t> palette(kPl5Bytes);
  for (int16_t slot = 0; slot < SlotCount; ++slot) {
    // A file that is missing or shorter than a full .SR5 leaves its slot untouched.
    if (pc::dos::ReadKept(PictureName(slot), file.data(), Sr5Bytes) != static_cast<int32_t>(Sr5Bytes)) continue;
    const uint8_t bank = info.Bank[slot];
    const auto base = static_cast<uint8_t>(PictureColors + 16 * bank);
    // Filled with colour 0 of the bank first, because the file covers just 212 lines and the image
    // has more.
    std::vector<uint8_t> image(PictureImageBytes, base);
    for (int y = 0; y < kScreen5Lines; ++y) {
      uint8_t pixels[256];
      UnpackScreen5Line(&file[kBsaveHeaderSize + static_cast<size_t>(y) * kScreen5LineBytes], base, pixels);
      for (int x = 0; x < 256; ++x) image[PixelAt(x, y)] = pixels[x];
    }
    // The present colours go in whole, then a complete palette file replaces those from entry 128.
    // Without one the picture keeps the present colours.
    for (size_t i = 0; i < PictureDacBytes; ++i) image[PicturePixelBytes + i] = now[i];
    if (pc::dos::ReadKept(PaletteName(slot), palette.data(), kPl5Bytes) == kPl5Bytes)
      for (size_t i = 0; i < kPl5Entries; ++i)
        DecodePaletteEntry(&palette[2 * i], image[PicturePixelBytes + 3 * (PictureColors + i)],
                           image[PicturePixelBytes + 3 * (PictureColors + i) + 1],
                           image[PicturePixelBytes + 3 * (PictureColors + i) + 2]);
    if (slot != Display().PictureSlot) SetWorkPage(slot);
    {
      // The inner block ends the scope right after the write, so cursor and windows return on top
      // of the new picture.
      Bare bare;
      WritePictureImage(image.data(), {ImageSpan{0, static_cast<uint32_t>(PictureImageBytes)}});
    }
    Slot& s = slots_[static_cast<size_t>(slot)];
    // The comparison has to come before the move below, which empties image.
    s.Unsaved = !AsSaved(s, image);
    s.Latest = std::move(image);
    // The store already holds this picture, so Pass need not write it again. Should it equal the
    // baseline, Unsaved is false and Pass removes the files instead.
    s.Written = true;
    s.OnDisk = true;
    s.Bank = bank;
    if (first < 0) first = slot;
  }
  if (first < 0) return;
  const int16_t shown = info.Shown >= 0 ? info.Shown : first;
  if (shown != Display().PictureSlot) SetWorkPage(shown);
  // The pictures come back as the history's starting point.
  Panels().PictureUndo.Reset();
  Panels().PictureUndo.Init();
  UpdateSession();
}

void TRecovery::PictureChanged(int16_t slot, const std::vector<uint8_t>& image) {
  if (!started_ || !Valid(slot)) return;
  Slot& s = slots_[static_cast<size_t>(slot)];
  s.Latest = image;
  s.Unsaved = !AsSaved(s, s.Latest);
  // Undoing back to the baseline leaves nothing to write; any other change makes the slot due in
  // Pass.
  s.Written = !s.Unsaved;
  UpdateSession();
}

// Leaves just a mark; the next Pass applies it to the slot then shown.
void TRecovery::PictureFiled() { filed_ = true; }

bool TRecovery::WriteSlot(int16_t slot) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  // Latest is empty until the slot's first change and again after its picture was filed.
  if (s.Latest.size() != PictureImageBytes) return false;
  const std::vector<uint8_t> picture = EncodeSr5(s.Latest);
  const std::vector<uint8_t> palette = EncodePl5(s.Latest);
  // The palette first: a picture found without its own palette would come
  // back in the colours of an older one.
  const bool ok = pc::dos::Keep(PaletteName(slot), palette.data(), static_cast<uint32_t>(palette.size())) &&
                  pc::dos::Keep(PictureName(slot), picture.data(), static_cast<uint32_t>(picture.size()));
  // A failed write does not forget an older copy in the store. Written stays false, so the slot
  // remains due.
  s.OnDisk = s.OnDisk || ok;
  if (ok) {
    s.Written = true;
    s.Bank = MainBank(s.Latest);
  }
  return ok;
}

void TRecovery::DropSlot(int16_t slot) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  pc::dos::DropKept(PictureName(slot));
  pc::dos::DropKept(PaletteName(slot));
  s.OnDisk = false;
}

// Lists the slots that have files, counted from 1 as ReadInfo expects, and removes the list when
// there are none.
void TRecovery::WriteInfo() {
  std::string text = "SHOWN " + IntToStr(Display().PictureSlot + 1) + "\r\n";
  bool any = false;
  for (int16_t slot = 0; slot < SlotCount; ++slot) {
    const Slot& s = slots_[static_cast<size_t>(slot)];
    if (!s.OnDisk) continue;
    any = true;
    text += "PICTURE " + IntToStr(slot + 1) + " BANK " + IntToStr(s.Bank) + "\r\n";
  }
  if (any)
    pc::dos::Keep(InfoName, text.data(), static_cast<uint32_t>(text.size()));
  else
    pc::dos::DropKept(InfoName);
}

// Settles a filed picture first, then drops files no longer needed, then writes what is due, and
// brings the list up to date last, when OnDisk and Bank are final.
void TRecovery::Pass() {
  CheckEnd();
  if (!started_) return;
  const int16_t shown = Display().PictureSlot;
  if (filed_ && Valid(shown)) {
    filed_ = false;
    Slot& s = slots_[static_cast<size_t>(shown)];
    // The history holds the copy of one slot at a time; it becomes the baseline only if it belongs
    // to the shown one.
    if (Panels().PictureUndo.CopySlot() == shown) s.Baseline = std::make_shared<const std::vector<uint8_t>>(Panels().PictureUndo.Copy());
    s.Latest.clear();
    s.Unsaved = false;
    s.Written = true;
  }
  if (!pc::dos::KeepAvailable()) {
    // Without a store the title and the unsaved mark are still kept current.
    UpdateSession();
    return;
  }
  bool changed = false;
  for (int16_t slot = 0; slot < SlotCount; ++slot) {
    const Slot& s = slots_[static_cast<size_t>(slot)];
    if (!s.Unsaved && s.OnDisk) {
      DropSlot(slot);
      changed = true;
    }
  }
  bool due = false;
  for (const Slot& s : slots_) due = due || (s.Unsaved && !s.Written);
  const uint32_t now = NowMs();
  // The first write happens at once, later ones after WriteIntervalMs. Across midnight, from
  // 86,399,000 to 1,000, the sum gives 2,000 ms.
  if (due && (!wrote_ || (now + DayMs - last_write_ms_) % DayMs >= WriteIntervalMs)) {
    for (int16_t slot = 0; slot < SlotCount; ++slot) {
      const Slot& s = slots_[static_cast<size_t>(slot)];
      if (s.Unsaved && !s.Written) WriteSlot(slot);
    }
    wrote_ = true;
    // Set even if a write failed, so the next try waits a full interval too.
    last_write_ms_ = now;
    changed = true;
  }
  if (changed) WriteInfo();
  UpdateSession();
}

// Writes every due slot without waiting for the interval, as the session is ending. The list is
// rewritten whenever files exist, so SHOWN names the slot in view at the end.
void TRecovery::KeepAll() {
  if (!started_ || !pc::dos::KeepAvailable()) return;
  bool any = false;
  for (int16_t slot = 0; slot < SlotCount; ++slot) {
    const Slot& s = slots_[static_cast<size_t>(slot)];
    if (s.Unsaved && !s.Written) WriteSlot(slot);
    any = any || slots_[static_cast<size_t>(slot)].OnDisk;
  }
  if (any) WriteInfo();
}

void TRecovery::CheckEnd() {
  if (!pc::dos::EndRequested()) return;
  // Must come before Exit, or changes since the last timed write would be lost.
  KeepAll();
  pc::dos::Exit(0);
}

// The star in the title speaks for the shown picture alone, while SetUnsavedWork is told about all
// slots.
void TRecovery::UpdateSession() {
  const int16_t shown = Display().PictureSlot;
  pc::dos::SetTitle(Unsaved(shown) ? "Piq+ *" : "Piq+");
  bool any = false;
  for (const Slot& s : slots_) any = any || s.Unsaved;
  pc::dos::SetUnsavedWork(any);
}

// Plain functions with the signatures of PictureChangeHook and PollHook, whose pointers cannot
// take a member function; they pass the call to the present run's record.
void RecoveryPictureChanged(int16_t slot, const std::vector<uint8_t>& image) {
  Panels().Recovery.PictureChanged(slot, image);
}

void RecoveryCheckEnd() { Panels().Recovery.CheckEnd(); }
