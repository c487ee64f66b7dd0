// The PCX decode, the screen-5 loads, the flood fill and the blocks the
// cursor and the panels save and put back reach their pixels in bulk
// (lines plane by plane, the page read once and written in runs), and the
// whole-file PCX decode writes whole spans. Here
// they run side by side with the routines they replaced, kept below as the
// reference (one map-mask or read-map write and one window access per
// pixel), on two machines that start alike: over the damaged files of the
// loader tests, the fuzz seeds, the benchmark pictures and fills all over
// varied pages. After every case
// the two cards must hold the same: all video memory byte for byte, the
// DAC, every register, the indices and the latches; and the routines must
// report the same.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/pictures.h"
#include "convert/convert.h"
#include "convert/decode.h"
#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/picture_image.h"
#include "display/vga_mode.h"
#include "drawing/drawing_state.h"
#include "drawing/flood_fill.h"
#include "drawing/primitives.h"
#include "formats/pcx.h"
#include "formats/pcx_image.h"
#include "formats/screen5.h"
#include "panels/color_window.h"
#include "panels/file_window.h"
#include "panels/panel_state.h"
#include "platform/bus.h"
#include "tests/files_test_support.h"
#include "tests/pcx_corpus.h"
#include "tests/screen5_corpus.h"
#include "tests/temp_dirs.h"
#include "tests/test_machine.h"

namespace {

// ---------------------------------------------------------------------------
// The reference: the PCX decode and load, the screen-5 loads and the span
// fill pixel by pixel.

namespace reference {

int32_t WindowLines() { return (0x10000 - static_cast<int32_t>(Display().PageOffset)) / 64; }

bool PcxDecode(PcxReader& reader, int16_t column, int16_t line, int16_t end_line) {
  int32_t x = column;
  int32_t y = line;
  int32_t end = end_line == 0 ? reader.PcxHeight : end_line;
  if (end > WindowLines()) end = WindowLines();
  const int32_t last = static_cast<int32_t>(line) + reader.PcxHeight;
  const int32_t line_bytes = reader.LineBytes;
  bool drew = false;
  auto emit = [&](uint8_t v) {
    if (x < 256 && x >= 0 && x < reader.PcxWidth && y >= 0 && y < end && y < last) {
      PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), v);
      drew = true;
    }
    if (++x >= line_bytes) {
      x = 0;
      ++y;
    }
  };
  while (y < end && y < last) {
    uint8_t b;
    if (!PcxNextByte(reader, b)) return drew;
    if (b >= 0xC0) {
      uint8_t v;
      if (!PcxNextByte(reader, v)) return drew;
      for (int n = b & 0x3F; n > 0; --n) emit(v);
    } else {
      emit(b);
    }
  }
  return drew;
}

uint16_t Word(const uint8_t* h, int at) { return static_cast<uint16_t>(h[at] | (h[at + 1] << 8)); }

bool PcxLoad(const std::string& name, int16_t column, int16_t line, int16_t end_line, PcxReader& reader) {
  namespace dos = pc::dos;
  reader.File = dos::Open(name, dos::OpenMode::Read);
  if (reader.File < 0) return false;
  uint8_t* const buffer = new uint8_t[kPcxReadBufferSize];
  reader.ReadBuffer = buffer;
  reader.ReadPos = 0;
  reader.BufferFill = 0;
  reader.Exhausted = false;
  const uint8_t* h = reader.PcxHeader;
  const bool header_read = dos::Read(reader.File, reader.PcxHeader, kPcxHeaderSize) == kPcxHeaderSize;
  const int32_t size = dos::FileSize(reader.File);
  if (header_read) {
    reader.PcxWidth = static_cast<int32_t>(Word(h, 8)) - Word(h, 4) + 1;
    reader.PcxHeight = static_cast<int32_t>(Word(h, 10)) - Word(h, 6) + 1;
    reader.LineBytes = Word(h, 66) < reader.PcxWidth ? reader.PcxWidth : Word(h, 66);
  }
  const bool accepted = header_read && h[2] == 1 && h[3] == 8 && h[65] <= 1 && reader.PcxWidth >= 1 &&
                        reader.PcxHeight >= 1;
  bool drew = false;
  if (accepted) {
    PcxFill(reader);
    drew = reference::PcxDecode(reader, column, line, end_line);
    if (drew && size >= kPcxHeaderSize + kPcxPaletteSize &&
        dos::Seek(reader.File, static_cast<uint32_t>(size - kPcxPaletteSize))) {
      PcxFill(reader);
      PcxPalette(reader);
    }
  }
  reader.ReadBuffer = nullptr;
  delete[] buffer;
  dos::Close(reader.File);
  reader.File = -1;
  return drew;
}

// TFilewindow::ReadScreen5, LoadGE5 and LoadSR5 with the picture drawn by
// PutPixel, two pixels a byte from the left of each line.
bool ReadScreen5(TFilewindow& w) {
  namespace dos = pc::dos;
  if (w.PictureBuffer == nullptr) return false;
  w.File = dos::Open(w.FileName + w.FileTypes[w.FileType % 5], dos::OpenMode::Read);
  if (w.File < 0) return false;
  const int32_t size = dos::FileSize(w.File);
  int32_t count = size - kBsaveHeaderSize;
  if (count < 0) count = 0;
  if (count > TFilewindow::kPictureBufferSize) count = TFilewindow::kPictureBufferSize;
  int32_t got = 0;
  if (size >= 0 && count > 0) {
    got = dos::Seek(w.File, kBsaveHeaderSize) ? dos::Read(w.File, w.PictureBuffer, static_cast<uint32_t>(count)) : -1;
  }
  if (size < 0 || got < 0) {
    dos::Close(w.File);
    w.File = -1;
    w.BytesRead = 0;
    return false;
  }
  w.BytesRead = static_cast<uint16_t>(got);
  const uint16_t lines = Screen5Lines(w.PictureBuffer, w.BytesRead);
  const uint16_t base = Panels().ColorWindow.PaletteBase;
  for (uint16_t y = 0; y < lines; ++y) {
    for (uint16_t x = 0; x < kScreen5LineBytes; ++x) {
      const uint8_t b = w.PictureBuffer[kScreen5LineBytes * y + x];
      PutPixel(static_cast<int16_t>(2 * x), static_cast<int16_t>(y), static_cast<uint8_t>(base + (b >> 4)));
      PutPixel(static_cast<int16_t>(2 * x + 1), static_cast<int16_t>(y), static_cast<uint8_t>(base + (b & 15)));
    }
  }
  dos::Close(w.File);
  w.File = -1;
  return true;
}

bool LoadScreen5(TFilewindow& w, bool sr5) {
  namespace dos = pc::dos;
  std::vector<uint8_t> buffer(TFilewindow::kPictureBufferSize);
  w.PictureBuffer = buffer.data();
  bool loaded = ReadScreen5(w);
  if (loaded && !sr5 && w.BytesRead >= kScreen5PaletteBytes) {
    const uint8_t* palette = w.PictureBuffer + (w.BytesRead - kScreen5PaletteBytes);
    const uint16_t base = Panels().ColorWindow.PaletteBase;
    for (uint16_t i = 0; i < 16; ++i) {
      uint8_t r, g, b;
      DecodePaletteEntry(&palette[2 * i], r, g, b);
      SetDacColor(static_cast<uint8_t>(base + i), r, g, b);
    }
  }
  if (loaded && sr5) {
    const dos::Handle h = dos::Open(w.FileName + ".PL5", dos::OpenMode::Read);
    if (h >= 0) {
      if (dos::Read(h, w.PictureBuffer, kPl5Bytes) == kPl5Bytes) {
        for (uint16_t i = 0; i < kPl5Entries; ++i) {
          uint8_t r, g, b;
          DecodePaletteEntry(&w.PictureBuffer[2 * i], r, g, b);
          SetDacColor(static_cast<uint8_t>(128 + i), r, g, b);
        }
      }
      dos::Close(h);
    }
  }
  w.PictureBuffer = nullptr;
  return loaded;
}

struct PendingRun {
  uint8_t left, right, line;
  bool below;
  uint16_t column;
};

void FloodSpan(int16_t x, int16_t y, uint8_t target, uint8_t fill) {
  if (target == fill) return;
  constexpr int kMaxRuns = 128 * 256;
  std::vector<PendingRun> runs(kMaxRuns);
  int depth = 0;
  auto enter = [&](int16_t px, uint8_t line) {
    const int16_t l = ScanLeft(px, line, target);
    const int16_t r = ScanRight(px, line, target);
    if (l > r) return;
    FillSpan(uint8_t(l), line, uint8_t(r), fill);
    if (depth == kMaxRuns) return;
    runs[depth++] = PendingRun{uint8_t(l), uint8_t(r), line, false, uint16_t(l)};
  };
  enter(int16_t(uint8_t(x)), uint8_t(y));
  while (depth > 0) {
    PendingRun& run = runs[depth - 1];
    if (!run.below) {
      if (run.line > 0 && run.column <= run.right) {
        const uint8_t i = uint8_t(run.column++);
        if (GetPixel(i, uint8_t(run.line - 1)) == target) enter(i, uint8_t(run.line - 1));
        continue;
      }
      run.below = true;
      run.column = run.left;
    }
    if (run.line < 255 && run.column <= run.right) {
      const uint8_t i = uint8_t(run.column++);
      if (GetPixel(i, uint8_t(run.line + 1)) == target) enter(i, uint8_t(run.line + 1));
      continue;
    }
    --depth;
  }
}

void FloodFill(int16_t x, int16_t y, uint8_t fill) {
  const uint8_t target = GetPixel(uint8_t(x), uint8_t(y));
  FloodSpan(int16_t(uint8_t(x)), int16_t(uint8_t(y)), target, fill);
}

// TFilewindow::LoadPicture of a PCX with the picture drawn by PutPixel, and
// FillBank a byte at a time.
bool LoadPicture(const std::vector<uint8_t>& data) {
  conv::SourcePicture source;
  std::string error;
  if (!conv::DecodePicture(conv::FileKind::kPcx, data.data(), data.size(), source, error)) return false;
  const uint16_t base = Panels().ColorWindow.PaletteBase;
  conv::MsxPalette bank;
  for (int i = 0; i < 16; ++i) {
    uint8_t r, g, b;
    GetDacColor(static_cast<uint8_t>(base + i), r, g, b);
    bank[i] = conv::MsxColor{DacToLevel(r), DacToLevel(g), DacToLevel(b)};
  }
  conv::MsxColors colors;
  int width, height;
  if (source.type == conv::SourcePicture::Type::kIndexed) {
    conv::IndexedImage part;
    part.width = std::min(source.indexed.width, 256);
    part.height = std::min(source.indexed.height, 256);
    part.colors = source.indexed.colors;
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x)
        part.index.push_back(source.indexed.index[static_cast<size_t>(y) * source.indexed.width + x]);
    width = part.width;
    height = part.height;
    if (!conv::KeepOwnColors(part, bank, colors)) colors = conv::ChooseColors(conv::ExpandIndexed(part), bank);
  } else {
    conv::RgbImage part(std::min(source.rgb.width, 256), std::min(source.rgb.height, 256));
    for (int y = 0; y < part.height; ++y)
      std::copy(source.rgb.At(0, y), source.rgb.At(0, y) + 3 * part.width, part.At(0, y));
    width = part.width;
    height = part.height;
    colors = conv::ChooseColors(part, bank);
  }
  for (int y = 0; y < 212; ++y) {
    if (y >= height) {
      FillSpan(0, static_cast<uint8_t>(y), 255, static_cast<uint8_t>(base));
    } else if (width < 256) {
      FillSpan(static_cast<uint8_t>(width), static_cast<uint8_t>(y), 255, static_cast<uint8_t>(base));
    }
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y),
               static_cast<uint8_t>(base + (colors.numbers[static_cast<size_t>(y) * width + x] & 15)));
  for (int i = 0; i < 16; ++i) {
    const conv::MsxColor c = colors.palette[i];
    SetDacColor(static_cast<uint8_t>(base + i), LevelToDac(c.r), LevelToDac(c.g), LevelToDac(c.b));
  }
  return true;
}

void FillBank(uint8_t colour) {
  pc::OutW(0x3C4, 0x0F02);
  for (uint32_t i = 0; i < 0x10000; ++i) pc::WriteWindow(static_cast<uint16_t>(i), colour);
}

// ReadPictureImage and WritePictureImage a byte at a time.
void ReadPictureImage(uint8_t* image) {
  SelectPage(2);
  for (uint8_t plane = 0; plane < 4; ++plane) {
    pc::OutW(0x3CE, static_cast<uint16_t>(0x04 | plane << 8));
    for (uint16_t i = 0; i < PicturePlaneBytes; ++i)
      image[plane * PicturePlaneBytes + i] = pc::ReadWindow(static_cast<uint16_t>(2 * PicturePlaneBytes + i));
  }
  DacBlock dac;
  ReadDacBlock(dac);
  for (size_t i = 0; i < PictureDacBytes; ++i) image[PicturePixelBytes + i] = dac[i];
}

void WritePictureImage(const uint8_t* image, const std::vector<ImageSpan>& spans) {
  SelectPage(2);
  bool dac = false;
  uint8_t mask = 0xFF;
  for (const ImageSpan& s : spans) {
    const size_t end = static_cast<size_t>(s.Offset) + s.Length;
    if (end > PictureImageBytes) continue;
    if (end > PicturePixelBytes) dac = true;
    for (size_t i = s.Offset; i < end && i < PicturePixelBytes; ++i) {
      const auto plane = static_cast<uint8_t>(i / PicturePlaneBytes);
      if (mask != (1u << plane)) {
        mask = static_cast<uint8_t>(1u << plane);
        pc::OutW(0x3C4, static_cast<uint16_t>(0x02 | mask << 8));
      }
      pc::WriteWindow(static_cast<uint16_t>(2 * PicturePlaneBytes + i % PicturePlaneBytes), image[i]);
    }
  }
  pc::OutW(0x3C4, 0x0F02);
  if (dac) {
    DacBlock block;
    for (size_t i = 0; i < PictureDacBytes; ++i) block[i] = image[PicturePixelBytes + i];
    WriteDacBlock(block);
  }
}

// GetBlock and PutBlockOpaque a pixel at a time, column by column.
void GetBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ImageBlock* block) {
  const uint32_t capacity = BlockCapacity(block);
  if (capacity < 4) return;
  uint16_t top = static_cast<uint16_t>(y1), bottom = static_cast<uint16_t>(y2);
  if (top > bottom) std::swap(top, bottom);
  const uint16_t page_lines = Display().PageLines > 0 ? static_cast<uint16_t>(Display().PageLines) : 0;
  if (page_lines > 0 && bottom >= page_lines) bottom = static_cast<uint16_t>(page_lines - 1);
  if (static_cast<int16_t>(top) < 0) top = 0;
  uint16_t left = static_cast<uint16_t>(x1), right = static_cast<uint16_t>(x2);
  if (left > right) std::swap(left, right);
  if (right >= 256) right = 255;
  if (static_cast<int16_t>(left) < 0) left = 0;
  int32_t height = page_lines > 0 && bottom >= top ? bottom - top + 1 : 0;
  int32_t width = right >= left ? right - left + 1 : 0;
  const int32_t room = static_cast<int32_t>(capacity - 4);
  if (height > room) height = room;
  if (height == 0) width = 0;
  else if (width * height > room) width = room / height;
  block->Height = static_cast<uint16_t>(height);
  block->Width = static_cast<uint16_t>(width);
  uint8_t* target = block->Pixels();
  int32_t address = Display().PageOffset + top * 64 + left / 4;
  uint8_t plane = static_cast<uint8_t>(left & 3);
  pc::Out(0x3CE, 0x04);
  for (int32_t c = 0; c < width; ++c) {
    pc::Out(0x3CF, plane);
    for (int32_t r = 0; r < height; ++r) {
      const int32_t a = address + r * 64;
      *target++ = a < 0x10000 ? pc::ReadWindow(static_cast<uint16_t>(a)) : 0;
    }
    if (++plane == 4) {
      plane = 0;
      ++address;
    }
  }
}

void PutBlockOpaque(int16_t x, int16_t y, const ImageBlock* block) {
  const uint8_t* p = block->Pixels();
  for (int c = 0; c < block->Width; ++c) {
    const int px = x + c;
    for (int r = 0; r < block->Height; ++r) {
      const int py = y + r;
      if (px >= 0 && px <= 255 && py >= 0 && py < Display().PageLines)
        PutPixel(static_cast<int16_t>(px), static_cast<int16_t>(py), p[c * block->Height + r]);
    }
  }
}

// DecodePcx a pixel at a time.
PcxStatus DecodePcx(const uint8_t* data, size_t size, PcxImage& image) {
  image = PcxImage{};
  if (size < kPcxHeaderSize) return PcxStatus::kNotPcx;
  const uint8_t* h = data;
  const int32_t width = static_cast<int32_t>(Word(h, 8)) - Word(h, 4) + 1;
  const int32_t height = static_cast<int32_t>(Word(h, 10)) - Word(h, 6) + 1;
  const int32_t line_bytes = Word(h, 66) < width ? width : Word(h, 66);
  const int32_t planes = h[65] == 0 ? 1 : h[65];
  if (h[2] != 1 || h[3] != 8 || (planes != 1 && planes != 3 && planes != 4) || width < 1 || height < 1)
    return PcxStatus::kNotPcx;
  image.width = width;
  image.height = height;
  image.planes = planes;
  if (static_cast<int64_t>(width) * height > kPcxMaxPixels) return PcxStatus::kTooLarge;
  if (size == kPcxHeaderSize) return PcxStatus::kNoPixels;
  if (static_cast<int64_t>(line_bytes) * planes * height > 32 * static_cast<int64_t>(size - kPcxHeaderSize))
    return PcxStatus::kLargerThanFile;
  image.pixels.assign(static_cast<size_t>(width) * height * planes, 0);
  size_t pos = kPcxHeaderSize;
  int32_t x = 0, plane = 0, y = 0;
  auto emit = [&](uint8_t v) {
    if (x < width && y < height) image.pixels[(static_cast<size_t>(y) * width + x) * planes + plane] = v;
    if (++x >= line_bytes) {
      x = 0;
      if (++plane >= planes) {
        plane = 0;
        ++y;
      }
    }
  };
  while (y < height && pos < size) {
    const uint8_t b = data[pos++];
    if (b >= 0xC0) {
      if (pos >= size) break;
      const uint8_t v = data[pos++];
      for (int n = b & 0x3F; n > 0; --n) emit(v);
    } else {
      emit(b);
    }
  }
  image.lines_decoded = y < height ? y : height;
  if (planes == 1 && size >= kPcxHeaderSize + kPcxPaletteSize + 1) {
    if (data[size - kPcxPaletteSize - 1] == 0x0C) {
      std::memcpy(image.palette, data + size - kPcxPaletteSize, kPcxPaletteSize);
      image.has_palette = true;
    } else {
      image.palette_unmarked = true;
    }
  }
  return PcxStatus::kOk;
}

}  // namespace reference

// ---------------------------------------------------------------------------

using Bytes = std::vector<uint8_t>;

// Machine 0 runs the reference, machine 1 the routines of the program.
class BulkPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testpc::MakeTempDir("piq-bulk");
    pc::MachineConfig config;
    config.working_dir = dir_.string();
    for (auto& m : machines_) {
      m = testpc::MakeCurrentMachine(host_, config);
      Display().WindowGranularity = 64;
      InitGraphics();
      Display().PageLines = 256;
      // Every plane byte of the four pages of the window its own value, and a
      // DAC of its own, so that any stray or missing write shows.
      for (uint32_t a = 0; a < 0x10000; ++a)
        for (int p = 0; p < 4; ++p) m->vga.SetPlaneAt(p, a, static_cast<uint8_t>(a * 7 + p * 61 + (a >> 12)));
      for (int i = 0; i < 256; ++i) m->vga.SetDac(i, uint8_t(i), uint8_t(i * 3), uint8_t(i * 5));
    }
  }
  void TearDown() override {
    SelectPage(0);
    for (auto& m : machines_) testpc::DropMachine(m);
    testpc::RemoveTempDir(dir_);
  }

  // Runs `reference_run` on machine 0 and `run` on machine 1, each with
  // `page` as the work page first; then compares the cards.
  ::testing::AssertionResult Both(int16_t page, const std::function<int64_t()>& reference_run,
                                  const std::function<int64_t()>& run) {
    pc::SetCurrent(machines_[0].get());
    SelectPage(page);
    const int64_t a = reference_run();
    pc::SetCurrent(machines_[1].get());
    SelectPage(page);
    const int64_t b = run();
    if (a != b) return ::testing::AssertionFailure() << "the reference reports " << a << ", the program " << b;
    return SameCards();
  }

  ::testing::AssertionResult SameCards() {
    const pc::Vga& a = machines_[0]->vga;
    const pc::Vga& b = machines_[1]->vga;
    if (std::memcmp(a.MemoryData(), b.MemoryData(), a.MemoryBytes()) != 0) {
      for (uint32_t i = 0; i < a.MemoryBytes(); ++i)
        if (a.MemoryData()[i] != b.MemoryData()[i])
          return ::testing::AssertionFailure() << "video memory differs first at plane " << i % 4 << " byte "
                                               << i / 4 << ": " << int(a.MemoryData()[i]) << " against "
                                               << int(b.MemoryData()[i]);
    }
    for (int i = 0; i < 256; ++i)
      if (a.Dac(i) != b.Dac(i)) return ::testing::AssertionFailure() << "DAC entry " << i << " differs";
    const pc::VgaRegisters &ra = a.Registers(), &rb = b.Registers();
    if (ra.misc != rb.misc || ra.seq != rb.seq || ra.crtc != rb.crtc || ra.gc != rb.gc || ra.attr != rb.attr)
      return ::testing::AssertionFailure() << "the registers differ";
    if (a.Latches() != b.Latches()) return ::testing::AssertionFailure() << "the latches differ";
    for (uint16_t port : {0x3C0, 0x3C4, 0x3C8, 0x3CE, 0x3D4}) {
      pc::SetCurrent(machines_[0].get());
      const uint8_t ia = pc::In(port);
      pc::SetCurrent(machines_[1].get());
      const uint8_t ib = pc::In(port);
      if (ia != ib) return ::testing::AssertionFailure() << "port " << std::hex << port << " reads differently";
    }
    return ::testing::AssertionSuccess();
  }

  // Loads `file` as PIC.PCX through both loaders onto `page`; the load's
  // result and the reader's state after it are what both report.
  ::testing::AssertionResult Load(const Bytes& file, int16_t page, int16_t column, int16_t line, int16_t end_line) {
    files_test::WriteHostFile(dir_ / "PIC.PCX", file);
    auto outcome = [](bool drew, const PcxReader& r) {
      return int64_t{drew} | int64_t{r.PcxWidth & 0xFFFFF} << 1 | int64_t{r.PcxHeight & 0xFFFFF} << 21 |
             int64_t{r.ReadPos} << 41 | int64_t{r.Exhausted} << 57 | int64_t{r.BufferFill == 0} << 58;
    };
    return Both(
        page,
        [&] {
          PcxReader r;
          const bool drew = reference::PcxLoad("PIC.PCX", column, line, end_line, r);
          return outcome(drew, r);
        },
        [&] {
          PcxReader r;
          const bool drew = PcxLoad("PIC.PCX", column, line, end_line, r);
          return outcome(drew, r);
        });
  }

  // Loads `picture` (absent when null) as PIC.GE5, or as PIC.SR5 beside
  // `pl5` (absent when null), through both loaders onto work page 3 with
  // the colours of `bank`, as the file window does.
  ::testing::AssertionResult LoadScreen5(const Bytes* picture, const Bytes* pl5, bool sr5, int bank) {
    std::error_code ec;
    for (const char* name : {"PIC.GE5", "PIC.SR5", "PIC.PL5"}) std::filesystem::remove(dir_ / name, ec);
    if (picture) files_test::WriteHostFile(dir_ / (sr5 ? "PIC.SR5" : "PIC.GE5"), *picture);
    if (pl5) files_test::WriteHostFile(dir_ / "PIC.PL5", *pl5);
    Panels().ColorWindow.PaletteBase = static_cast<uint8_t>(128 + 16 * bank);
    auto outcome = [](bool loaded, const TFilewindow& w) {
      return int64_t{loaded} | int64_t{w.BytesRead} << 1 | int64_t{w.File == -1} << 17 |
             int64_t{w.PictureBuffer == nullptr} << 18;
    };
    auto window = [sr5] {
      TFilewindow w;
      w.FileName = "PIC";
      w.FileType = sr5 ? 3 : 4;
      return w;
    };
    const ::testing::AssertionResult same = Both(
        3,
        [&] {
          TFilewindow w = window();
          const bool loaded = reference::LoadScreen5(w, sr5);
          return outcome(loaded, w);
        },
        [&] {
          TFilewindow w = window();
          const bool loaded = sr5 ? w.LoadSR5() : w.LoadGE5();
          return outcome(loaded, w);
        });
    Panels().ColorWindow.PaletteBase = 128;
    return same;
  }

  // The picture onto `page` of both machines, straight into the planes.
  void PutPicture(int page, const bench_pictures::Picture& p) {
    for (auto& m : machines_)
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) testpc::SetPagePixel(m->vga, page, x, y, p[y * 256 + x]);
  }

  ::testing::AssertionResult Fill(int16_t page, int x, int y, uint8_t colour) {
    return Both(
        page,
        [&] {
          reference::FloodFill(int16_t(x), int16_t(y), colour);
          return 0;
        },
        [&] {
          FloodFill(int16_t(x), int16_t(y), colour);
          return 0;
        });
  }

  std::filesystem::path dir_;
  testpc::QuietHost host_;
  std::unique_ptr<pc::Machine> machines_[2];
};

constexpr int16_t kCallerPage[] = {3, 0, 1};  // file window, menu graphics, title picture

TEST_F(BulkPathsTest, PcxLoadsOfTheDamagedFilesMatchThePixelByPixelDecode) {
  std::vector<pcx_corpus::PcxCase> cases;
  for (const pcx_corpus::PcxSeed& seed : pcx_corpus::PcxSeeds())
    for (int caller = 0; caller < 3; ++caller) cases.push_back({seed.name, seed.file, caller});
  for (auto* list : {pcx_corpus::CutShort, pcx_corpus::HeaderFields, pcx_corpus::RunsPastTheEnd, pcx_corpus::BitFlips})
    for (pcx_corpus::PcxCase& c : list()) cases.push_back(std::move(c));
  for (const pcx_corpus::PcxCase& c : cases) {
    const pcx_corpus::PcxCaller& caller = pcx_corpus::kPcxCallers[c.caller];
    ASSERT_TRUE(Load(c.file, kCallerPage[c.caller], 0, 0, caller.end_line)) << c.name << " via " << caller.name;
  }
}

TEST_F(BulkPathsTest, PcxLoadsOfTheBenchmarkPicturesAtOddPlacesMatch) {
  std::vector<std::pair<std::string, Bytes>> files = {{"dithered", bench_pictures::DitheredPcx()},
                                                      {"201x150 padded", pcx_corpus::PcxSeeds()[1].file},
                                                      {"7x3", pcx_corpus::PcxSeeds()[4].file}};
  std::ifstream menu(std::filesystem::path(PIQ_BUILD_DIR) / "PIQMENU.PCX", std::ios::binary);
  if (menu) files.push_back({"PIQMENU.PCX", Bytes(std::istreambuf_iterator<char>(menu), {})});
  // Columns and lines left of, inside and past the page; end lines of the
  // picture, short of it and past the window.
  const int16_t columns[] = {0, -5, 3, 250, 300};
  const int16_t lines[] = {0, -3, 100, 1000};
  const int16_t end_lines[] = {0, 5, 256, 2000};
  int n = 0;
  for (const auto& [name, file] : files)
    for (int16_t column : columns)
      for (int16_t line : lines) {
        const int16_t end_line = end_lines[n % 4];
        const int16_t page = int16_t(n++ % 4);
        ASSERT_TRUE(Load(file, page, column, line, end_line))
            << name << " at " << column << "," << line << " to line " << end_line << " on page " << page;
      }
}

// The whole-file decode of the converter and the file window writes whole
// spans (short ones as 16 bytes into the next); every file, damaged or
// not, of one, three or four planes, must decode as byte by byte.
TEST(BulkPathsDecode, PcxDecodesInSpansMatchTheByteByByteDecode) {
  std::vector<std::pair<std::string, Bytes>> files = {{"dithered", bench_pictures::DitheredPcx()},
                                                      {"detailed 16", bench_pictures::DetailedPcx(16)},
                                                      {"detailed 256", bench_pictures::DetailedPcx(256)}};
  for (const pcx_corpus::PcxSeed& seed : pcx_corpus::PcxSeeds()) files.push_back({seed.name, seed.file});
  for (auto* list : {pcx_corpus::CutShort, pcx_corpus::HeaderFields, pcx_corpus::RunsPastTheEnd, pcx_corpus::BitFlips})
    for (pcx_corpus::PcxCase& c : list()) files.push_back({c.name, std::move(c.file)});
  const std::filesystem::path seeds = std::filesystem::path(PIQ_SOURCE_DIR) / "fuzz" / "corpus" / "pcx";
  for (const auto& entry : std::filesystem::directory_iterator(seeds))
    files.push_back({entry.path().filename().string(), files_test::ReadHostFile(entry.path())});
  // Each file also cut short at a few places, with its planes field at
  // three and four, and with random bytes changed.
  std::mt19937 rng(28);
  const size_t whole = files.size();
  for (size_t i = 0; i < whole; ++i) {
    const Bytes file = files[i].second;
    if (file.size() <= kPcxHeaderSize) continue;
    for (int cut = 0; cut < 3; ++cut) {
      const size_t length = kPcxHeaderSize + rng() % (file.size() - kPcxHeaderSize);
      files.push_back({files[i].first + " cut at " + std::to_string(length), Bytes(file.begin(), file.begin() + length)});
    }
    for (uint8_t planes : {3, 4}) {
      Bytes f = file;
      f[65] = planes;
      files.push_back({files[i].first + " as " + std::to_string(planes) + " planes", f});
    }
    Bytes f = file;
    for (int n = 0; n < 8; ++n) f[kPcxHeaderSize + rng() % (f.size() - kPcxHeaderSize)] = uint8_t(rng());
    files.push_back({files[i].first + " changed", f});
  }
  for (const auto& [name, file] : files) {
    PcxImage a, b;
    const PcxStatus sa = reference::DecodePcx(file.data(), file.size(), a);
    const PcxStatus sb = DecodePcx(file.data(), file.size(), b);
    ASSERT_EQ(sa, sb) << name;
    ASSERT_EQ(a.width, b.width) << name;
    ASSERT_EQ(a.height, b.height) << name;
    ASSERT_EQ(a.planes, b.planes) << name;
    ASSERT_EQ(a.lines_decoded, b.lines_decoded) << name;
    ASSERT_EQ(a.has_palette, b.has_palette) << name;
    ASSERT_EQ(a.palette_unmarked, b.palette_unmarked) << name;
    ASSERT_EQ(0, std::memcmp(a.palette, b.palette, sizeof a.palette)) << name;
    ASSERT_TRUE(a.pixels == b.pixels) << name;
  }
}

TEST_F(BulkPathsTest, Screen5LoadsOfTheDamagedFilesMatchThePixelByPixelDraw) {
  using screen5_corpus::Pl5;
  using screen5_corpus::Screen5File;
  const Bytes pl5 = Pl5(256);
  int n = 0;
  // Every length the loader tests try, both types; then the foreign-data
  // mark whole and broken, palette files of odd lengths and no file at all.
  for (size_t length : screen5_corpus::kFileLengths) {
    const Bytes file = screen5_corpus::FileOfLength(length, 41);
    for (bool sr5 : {false, true})
      ASSERT_TRUE(LoadScreen5(&file, sr5 ? &pl5 : nullptr, sr5, n++ % 8)) << length << " bytes, .SR5 " << sr5;
  }
  for (size_t length : screen5_corpus::kMarkLengths) {
    Bytes file = Screen5File(length, 62);
    std::memcpy(file.data() + 7 + 27136, kForeignDataMark, std::min<size_t>(7, length - 27136));
    ASSERT_TRUE(LoadScreen5(&file, nullptr, false, int(length % 8))) << "mark in " << length;
    file[7 + 27136] ^= 4;
    ASSERT_TRUE(LoadScreen5(&file, nullptr, false, int(length % 8))) << "broken mark in " << length;
  }
  const Bytes picture = Screen5File(27136, 51);
  for (size_t count : {size_t{0}, size_t{255}, size_t{257}}) {
    const Bytes short_pl5 = Pl5(count);
    ASSERT_TRUE(LoadScreen5(&picture, &short_pl5, true, 2)) << "palette file of " << count;
  }
  ASSERT_TRUE(LoadScreen5(&picture, nullptr, true, 3)) << "no palette file";
  ASSERT_TRUE(LoadScreen5(nullptr, &pl5, true, 4)) << "no picture";
  ASSERT_TRUE(LoadScreen5(nullptr, nullptr, false, 5)) << "no picture";
}

TEST_F(BulkPathsTest, Screen5LoadsOfTheFuzzSeedsMatch) {
  // Each seed as the fuzz target reads it: byte 0 picks the type and the
  // bank; an .SR5 has the length of its .PL5 in bytes 1..2 and the .PL5
  // in front of the picture.
  const std::filesystem::path seeds = std::filesystem::path(PIQ_SOURCE_DIR) / "fuzz" / "corpus" / "screen5";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    const Bytes input = files_test::ReadHostFile(entry.path());
    if (input.empty()) continue;
    const bool sr5 = input[0] & 1;
    const int bank = (input[0] >> 1) & 7;
    size_t at = 1;
    Bytes pl5;
    if (sr5 && input.size() >= 3) {
      const size_t length = std::min<size_t>((input[1] | input[2] << 8) % 1024, input.size() - 3);
      pl5.assign(input.begin() + 3, input.begin() + 3 + static_cast<std::ptrdiff_t>(length));
      at = 3 + length;
    }
    const Bytes picture(input.begin() + static_cast<std::ptrdiff_t>(at), input.end());
    ASSERT_TRUE(LoadScreen5(&picture, pl5.empty() ? nullptr : &pl5, sr5, bank)) << entry.path().filename();
    ++count;
  }
  EXPECT_GE(count, 8);
}

TEST_F(BulkPathsTest, FillsOfTheBenchmarkPicturesAndRandomPagesMatch) {
  using namespace bench_pictures;
  int16_t page = 0;
  for (const FillPicture& picture : kFillPictures) {
    PutPicture(page, picture.make());
    // The benchmark's fill back and forth, the walls, and a fill of a colour
    // that is already there (nothing to do).
    for (auto [x, y, colour] : {std::tuple{picture.x, picture.y, kB}, std::tuple{picture.x, picture.y, kA},
                                std::tuple{1, 1, uint8_t(7)}, std::tuple{picture.x, picture.y, kA}})
      ASSERT_TRUE(Fill(page, x, y, colour)) << picture.name << " from " << x << "," << y;
    page = int16_t((page + 1) % 4);
  }
  // Random rectangles of four colours over random backgrounds: regions of
  // every shape, many of them touching the page's edges; fills from random
  // places, with colours old and new.
  std::mt19937 rng(71);
  for (int round = 0; round < 12; ++round) {
    Picture p(65536, uint8_t(rng() % 4));
    const int rects = 20 + int(rng() % 200);
    for (int i = 0; i < rects; ++i) {
      const int x0 = int(rng() % 256), y0 = int(rng() % 256), w = 1 + int(rng() % 60), h = 1 + int(rng() % 60);
      const uint8_t v = uint8_t(rng() % 4);
      for (int y = y0; y < std::min(256, y0 + h); ++y)
        for (int x = x0; x < std::min(256, x0 + w); ++x) p[y * 256 + x] = v;
    }
    page = int16_t(rng() % 4);
    PutPicture(page, p);
    for (int fill = 0; fill < 8; ++fill) {
      const int x = int(rng() % 256), y = int(rng() % 256);
      ASSERT_TRUE(Fill(page, x, y, uint8_t(rng() % 5))) << "round " << round << " fill " << fill << " at " << x << "," << y;
    }
  }
}

TEST_F(BulkPathsTest, FillsOfWindingRegionsMatch) {
  // Regions of runs of every length found from runs above and below, that
  // reach past the run they were found from on either side or not at all:
  // pages of random walls, dense and sparse, of random one-pixel bars
  // across and down, and of bands of whole lines between walls across with
  // a gap, each filled from many places one after the other.
  std::mt19937 rng(2028);
  for (int round = 0; round < 12; ++round) {
    bench_pictures::Picture p(65536);
    if (round % 3 == 0) {
      const unsigned walls = 30 + 5 * unsigned(round);  // in a hundred: 30 .. 75
      for (uint8_t& v : p) v = rng() % 100 < walls ? 1 : 0;
    } else if (round % 3 == 2) {
      for (uint8_t& v : p) v = 0;
      for (int y = int(rng() % 9); y < 256; y += 2 + int(rng() % 40)) {
        const int gap = int(rng() % 256);
        for (int x = 0; x < 256; ++x) p[y * 256 + x] = x == gap ? 0 : 1;
      }
    } else {
      for (uint8_t& v : p) v = 0;
      for (int i = 0; i < 150; ++i) {
        const int at = int(rng() % 256), from = int(rng() % 256), length = int(rng() % 200);
        for (int k = from; k < std::min(256, from + length); ++k) (i % 2 ? p[k * 256 + at] : p[at * 256 + k]) = 1;
      }
    }
    const int16_t page = int16_t(round % 4);
    PutPicture(page, p);
    for (int fill = 0; fill < 12; ++fill) {
      const int x = int(rng() % 256), y = int(rng() % 256);
      ASSERT_TRUE(Fill(page, x, y, uint8_t(2 + rng() % 3))) << "round " << round << " fill " << fill << " at " << x << "," << y;
    }
  }
}

TEST_F(BulkPathsTest, SpanFillsFromPixelsOfAnotherColourMatch) {
  bench_pictures::Picture p = bench_pictures::Maze();
  PutPicture(2, p);
  // A start on a wall with the corridor colour as the target: no run there,
  // only the two reads of the scans; then a real one.
  struct Start {
    int x, y;
    uint8_t target, fill;
  };
  for (const Start& s : {Start{1, 1, bench_pictures::kA, 9}, Start{0, 0, bench_pictures::kA, 9},
                         Start{255, 255, bench_pictures::kWall, 3}})
    ASSERT_TRUE(Both(
        2,
        [&] {
          reference::FloodSpan(int16_t(s.x), int16_t(s.y), s.target, s.fill);
          return 0;
        },
        [&] {
          FloodSpan(int16_t(s.x), int16_t(s.y), s.target, s.fill);
          return 0;
        }))
        << s.x << "," << s.y;
}

TEST_F(BulkPathsTest, PictureImagesReadAndWrittenInRunsMatch) {
  // Whole images, spans inside one plane, across planes, into the DAC and
  // past the image's end, empty ones and overlapping ones; from every work
  // page, each time over a page of its own.
  std::mt19937 rng(28);
  for (int round = 0; round < 16; ++round) {
    const uint32_t seed = rng();
    for (auto& m : machines_)
      for (uint32_t a = 0; a < 0x4000; ++a)
        for (int p = 0; p < 4; ++p) m->vga.SetPlaneAt(p, 2 * 0x4000 + a, static_cast<uint8_t>((a * 31 + p) ^ seed));
    Bytes image(PictureImageBytes);
    for (uint8_t& b : image) b = uint8_t(rng() & 63);
    std::vector<ImageSpan> spans;
    if (round == 0) {
      spans.push_back({0, uint32_t(PictureImageBytes)});
    } else {
      const int count = 1 + int(rng() % 40);
      for (int i = 0; i < count; ++i) {
        const uint32_t offset = uint32_t(rng() % (PictureImageBytes + 100));
        const uint32_t length = round % 3 == 0 ? uint32_t(rng() % 40000) : uint32_t(rng() % 300);
        spans.push_back({offset, length});
      }
    }
    const int16_t page = int16_t(round % 4);
    Bytes read_a(PictureImageBytes), read_b(PictureImageBytes);
    ASSERT_TRUE(Both(
        page,
        [&] {
          reference::WritePictureImage(image.data(), spans);
          reference::ReadPictureImage(read_a.data());
          return 0;
        },
        [&] {
          WritePictureImage(image.data(), spans);
          ReadPictureImage(read_b.data());
          return 0;
        }))
        << "round " << round;
    ASSERT_EQ(read_a, read_b) << "round " << round;
  }
}

TEST_F(BulkPathsTest, FileWindowPictureLoadsMatchThePixelByPixelDraw) {
  // Pictures of 16 and 256 colours, taller and narrower than the page, a
  // true-colour one, into several banks and onto every work page.
  std::vector<std::pair<std::string, Bytes>> files = {{"16 colours", bench_pictures::DetailedPcx(16)},
                                                      {"256 colours", bench_pictures::DetailedPcx(256)},
                                                      {"256 x 512", bench_pictures::DitheredPcx()}};
  for (const pcx_corpus::PcxSeed& seed : pcx_corpus::PcxSeeds()) files.push_back({seed.name, seed.file});
  int n = 0;
  for (const auto& entry : files) {
    const std::string& name = entry.first;
    const Bytes& file = entry.second;  // a reference, not a binding: lambdas capture it under clang 14
    files_test::WriteHostFile(dir_ / "PIC.PCX", file);
    Panels().ColorWindow.PaletteBase = static_cast<uint8_t>(128 + 16 * (n % 8));
    const int16_t page = int16_t(n++ % 4);
    ASSERT_TRUE(Both(
        page, [&] { return int64_t{reference::LoadPicture(file)}; },
        [&] {
          TFilewindow w;
          w.FileName = "PIC";
          return int64_t{w.LoadPicture(".PCX")};
        }))
        << name;
  }
  Panels().ColorWindow.PaletteBase = 128;
}

TEST_F(BulkPathsTest, BankFillsMatchTheByteByByteFill) {
  // Plain writes, and a write mode of the latches (each byte through the
  // card's own path) left by an earlier routine.
  for (uint8_t colour : {uint8_t(0), uint8_t(0x9C), uint8_t(255)}) {
    for (bool latched : {false, true}) {
      auto fill = [&](void (*f)(uint8_t)) {
        if (latched) pc::OutW(0x3CE, 0x0105);
        f(colour);
        if (latched) pc::OutW(0x3CE, 0x0005);
        return int64_t{0};
      };
      ASSERT_TRUE(Both(
          0, [&] { return fill(reference::FillBank); }, [&] { return fill(::FillBank); }))
          << int(colour) << (latched ? " with latched writes" : "");
    }
  }
}

TEST_F(BulkPathsTest, AreasOfWholeLinesMatchTheLineByLineFill) {
  // The start-up's fill of the picture, and whole-line areas with the clip
  // on and off, the picture's height short and full, ranges the window or
  // the clip cuts, on every page; against the lines plotted pixel by pixel.
  struct Case {
    int16_t y1, y2;
    bool clip;
    int16_t lines;
  };
  const Case cases[] = {{0, 255, true, 212}, {0, 255, false, 212}, {0, 255, true, 256}, {5, 100, true, 50},
                        {200, 300, true, 324}, {0, 400, false, 256}, {30, 20, true, 212}, {100, 150, true, 80}};
  int n = 0;
  for (const Case& c : cases) {
    for (int16_t page = 0; page < 4; ++page) {
      auto setup = [&] {
        Display().ClipOn = c.clip;
        Display().PageLines = c.lines;
      };
      const uint8_t colour = uint8_t(128 + n++ % 16);
      ASSERT_TRUE(Both(
          page,
          [&] {
            setup();
            for (int y = c.y1; y <= c.y2; ++y) HLine(0, int16_t(y), 255, colour, ModeSet);
            return 0;
          },
          [&] {
            setup();
            FillArea(0, c.y1, 255, c.y2, colour, ModeSet);
            return 0;
          }))
          << c.y1 << ".." << c.y2 << " clip " << c.clip << " of " << c.lines << " lines, page " << page;
    }
  }
  // A hole in the clip (the coordinates window's place) inside the area and
  // outside it.
  using Hook = bool (*)(int16_t, int16_t, int16_t, int16_t);
  const Hook holes[] = {[](int16_t x1, int16_t y1, int16_t x2, int16_t y2) { return x1 < 190 && x2 >= 124 && y1 < 20 && y2 >= 0; },
                        [](int16_t x1, int16_t y1, int16_t x2, int16_t y2) { return x1 < 190 && x2 >= 124 && y1 < 240 && y2 >= 220; }};
  for (Hook hole : holes) {
    Drawing().ClipHoleHook = hole;
    ASSERT_TRUE(Both(
        2,
        [&] {
          for (int y = 0; y <= 211; ++y) HLine(0, int16_t(y), 255, 140, ModeSet);
          return 0;
        },
        [&] {
          FillArea(0, 0, 255, 211, 140, ModeSet);
          return 0;
        }))
        << "hole " << (hole == holes[0] ? "inside" : "outside");
  }
  Drawing().ClipHoleHook = nullptr;
  Display().ClipOn = true;
  Display().PageLines = 256;
}

TEST_F(BulkPathsTest, BlocksTakenAndPutBackInRunsMatch) {
  // What the cursor and the panels save under them and put back: blocks of
  // every width from one column, at every plane, cut by the page's edges
  // and lines, smaller allocations than the rectangle, on every page, and
  // pages taller than the window's rest (the part past it reads as 0 and is
  // not written).
  struct Case {
    int16_t x1, y1, x2, y2;
    int16_t lines;     // Display().PageLines
    int16_t put_x, put_y;  // where the block goes back
    int16_t room;      // the block's allocation: 0 for the rectangle's, else this rectangle's width
  };
  const Case cases[] = {
      {124, 0, 255, 45, 256, 124, 0, 0},      // the coordinates window
      {124, 211, 255, 256, 256, 124, 211, 0},  // at the bottom edge
      {100, 100, 107, 107, 256, 100, 100, 0},  // the cursor
      {3, 9, 3, 20, 256, 3, 9, 0},             // one column
      {5, 1, 7, 3, 212, 6, 2, 0},              // three columns, put back one over
      {250, 250, 270, 270, 256, 250, 250, 0},  // past the right and the bottom
      {-5, -3, 10, 10, 256, -5, -3, 0},        // before the left and the top
      {0, 0, 255, 255, 256, 0, 0, 0},          // the whole page
      {17, 30, 130, 90, 256, -40, 200, 0},     // put back half off the page
      {10, 10, 90, 60, 256, 10, 10, 33},       // an allocation too small
      {0, 200, 255, 700, 1024, 1, 900, 0},     // lines past the window
      {9, 40, 9, 40, 256, 254, 255, 0},        // a single pixel
  };
  std::mt19937 rng(5);
  int n = 0;
  for (const Case& c : cases) {
    for (int16_t page = 0; page < 4; ++page) {
      const int32_t width = std::abs(c.x2 - c.x1) + 1;
      const int32_t room = c.room ? c.room : width;
      const uint32_t seed = rng();
      Bytes got_a, got_b;
      auto run = [&](void (*get)(int16_t, int16_t, int16_t, int16_t, ImageBlock*),
                     void (*put)(int16_t, int16_t, const ImageBlock*), Bytes& got) {
        Display().PageLines = c.lines;
        BlockHandle block;
        AllocBlock(c.x1, c.y1, static_cast<int16_t>(c.x1 + room - 1), c.y2, block);
        get(c.x1, c.y1, c.x2, c.y2, block.Pointer);
        const uint8_t* b = reinterpret_cast<const uint8_t*>(block.Pointer);
        got.assign(b, b + BlockCapacity(block.Pointer));
        // The saved pixels changed before they go back, so that every one
        // of them shows where it lands.
        uint8_t* pixels = block.Pointer->Pixels();
        for (uint32_t i = 0; i + 4 < BlockCapacity(block.Pointer); ++i) pixels[i] = static_cast<uint8_t>(pixels[i] + seed + i);
        put(c.put_x, c.put_y, block.Pointer);
        FreeBlock(block);
        Display().PageLines = 256;
        return int64_t{0};
      };
      ASSERT_TRUE(Both(
          page, [&] { return run(reference::GetBlock, reference::PutBlockOpaque, got_a); },
          [&] { return run(::GetBlock, ::PutBlockOpaque, got_b); }))
          << "case " << n << ", page " << page;
      ASSERT_EQ(got_a, got_b) << "case " << n << ", page " << page;
    }
    ++n;
  }
}

}  // namespace
