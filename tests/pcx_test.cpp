// The PCX loader against pictures written by Pillow and ImageMagick, against
// hand-made files that break the rules, and beside the screen-5 loaders.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "display/display_state.h"
#include "formats/pcx.h"
#include "formats/screen5.h"
#include "panels/file_window.h"
#include "panels/panel_state.h"
#include "tests/files_test_support.h"

namespace {

using files_test::Bytes;
using files_test::Page;
using files_test::ReadHostFile;
using files_test::WriteHostFile;

// The four pages of the CPU window at position 0.
using Window = std::array<Page, 4>;

class PcxTest : public files_test::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    for (int16_t p = 0; p < 4; ++p) FillPage(p, static_cast<uint8_t>(17 * p));
    dac_ = SetArbitraryDac(21);
    before_ = ReadWindow();
  }

  // Writes the named samples into the working directory with the tools of
  // the system: Pillow (python3-pil) and ImageMagick.
  void MakeSamples(const std::string& names) {
    const std::string command = std::string("/usr/bin/python3 ") + PIQ_SOURCE_DIR +
                                "/tests/fixtures/pcx_samples.py '" + dir_.string() + "' " + names;
    ASSERT_EQ(std::system(command.c_str()), 0) << "needs python3-pil and imagemagick: " << command;
  }

  static Window ReadWindow() {
    Window w;
    for (int16_t p = 0; p < 4; ++p) w[p] = ReadPage(p);
    return w;
  }

  // The DAC a file's palette gives: its last 768 bytes, divided by 4.
  static DacBlock DacOf(const Bytes& file) {
    DacBlock d;
    for (size_t i = 0; i < 768; ++i) d[i] = file[file.size() - 768 + i] >> 2;
    return d;
  }

  // The window as a load of a width x height picture onto `page` should
  // leave it: page lines from the top of `page`, up to `lines` of them.
  Window Expected(const Bytes& raw, int width, int height, int16_t page, int lines) const {
    Window w = before_;
    for (int y = 0; y < std::min(height, lines); ++y)
      for (int x = 0; x < std::min(width, 256); ++x) {
        const int line = page * 256 + y;
        w[line / 256][(line % 256) * 256 + x] = raw[static_cast<size_t>(y) * width + x];
      }
    return w;
  }

  static void ExpectWindow(const Window& actual, const Window& expected) {
    for (int p = 0; p < 4; ++p)
      for (int i = 0; i < 256 * 256; ++i)
        ASSERT_EQ(actual[p][i], expected[p][i]) << "page " << p << " pixel " << i % 256 << "," << i / 256;
  }

  void ExpectUntouched() {
    ExpectWindow(ReadWindow(), before_);
    EXPECT_EQ(ReadDac(), dac_);
  }

  Window before_;
  DacBlock dac_;
};

// Pictures that the loader draws, from the system's tools.
struct SampleCase {
  const char* name;
  int width, height;
  int16_t page;        // work page
  int16_t end_line;    // as passed to PcxLoad
  int lines;           // page lines that receive the picture
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name << " page " << c.page << " end " << c.end_line; }

class PcxSampleTest : public PcxTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(PcxSampleTest, DrawsTheFirst256ColumnsOfEachLineAndSetsTheWholeDac) {
  const SampleCase& c = GetParam();
  MakeSamples(c.name);
  const std::string name = c.name;
  const Bytes raw = ReadHostFile(Host(name + ".RAW"));
  const Bytes file = ReadHostFile(Host(name + ".PCX"));
  ASSERT_EQ(raw.size(), static_cast<size_t>(c.width) * c.height);

  SelectPage(c.page);
  PcxReader reader;
  PcxLoad(name + ".PCX", 0, 0, c.end_line, reader);
  EXPECT_EQ(reader.ReadBuffer, nullptr);
  EXPECT_EQ(Display().WorkPage, c.page);
  ExpectWindow(ReadWindow(), Expected(raw, c.width, c.height, c.page, c.lines));
  EXPECT_EQ(ReadDac(), DacOf(file));
  EXPECT_EQ(machine_->dos.OpenFiles(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    PcxTools, PcxSampleTest,
    ::testing::Values(
        // Page 3 up to line 256: lines 212..255 keep what they held.
        SampleCase{"P256X212", 256, 212, 3, 256, 212},
        SampleCase{"W320", 320, 200, 3, 256, 200},       // columns 256..319 dropped
        SampleCase{"W200", 200, 100, 3, 256, 100},       // columns 200..255 untouched
        // Odd widths: Pillow pads each line to an even byte count, which
        // must not shear the picture; ImageMagick does not pad.
        SampleCase{"ODD7", 7, 5, 3, 256, 5},
        SampleCase{"ODD255", 255, 20, 3, 256, 20},
        SampleCase{"ODD257", 257, 10, 3, 256, 10},
        SampleCase{"IM201", 201, 30, 3, 256, 30},
        SampleCase{"IM256", 256, 212, 3, 256, 212},
        // The artwork: 512 lines fill pages 0 and 1 in one load.
        SampleCase{"TALL512", 256, 512, 0, 512, 512},
        // Taller than the end line: decoding stops there, the palette is still read.
        SampleCase{"TALL512", 256, 512, 3, 256, 256},
        SampleCase{"TALL512", 256, 512, 1, 300, 300},
        // Its own height from page 3 would run past the window into page 0:
        // drawing stops at the window's last line.
        SampleCase{"TALL512", 256, 512, 3, 0, 256},
        // Its own height from page 1 reaches into page 2.
        SampleCase{"TALL512", 256, 512, 1, 0, 512}),
    [](const auto& info) {
      return std::string(info.param.name) + "_Page" + std::to_string(info.param.page) + "_End" +
             std::to_string(info.param.end_line);
    });

TEST_F(PcxTest, TwentyFourBitFilesAreRefused) {
  // Three planes of 8 bits pass the encoding and depth tests; drawn as one
  // plane they would smear colour noise over the page and the interface.
  MakeSamples("RGB24 IMRGB24");
  SelectPage(3);
  for (const char* name : {"RGB24.PCX", "IMRGB24.PCX"}) {
    PcxReader reader;
    EXPECT_FALSE(PcxLoad(name, 0, 0, 256, reader));
    ExpectUntouched();
  }
  EXPECT_EQ(machine_->dos.OpenFiles(), 0);
}

// Hand-made files for what the tools never write.
Bytes Header(int xmin, int ymin, int xmax, int ymax, int bytes_per_line, uint8_t encoding = 1, uint8_t bits = 8,
             uint8_t planes = 1) {
  Bytes h(128, 0);
  h[0] = 0x0A;
  h[1] = 5;
  h[2] = encoding;
  h[3] = bits;
  auto word = [&](int at, int v) {
    h[at] = static_cast<uint8_t>(v);
    h[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  word(4, xmin);
  word(6, ymin);
  word(8, xmax);
  word(10, ymax);
  h[65] = planes;
  word(66, bytes_per_line);
  return h;
}

Bytes WithPalette(Bytes file, uint8_t seed) {
  file.push_back(0x0C);
  for (int i = 0; i < 768; ++i) file.push_back(static_cast<uint8_t>(i * 3 + seed));
  return file;
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Cut(Bytes a, size_t size) {
  a.resize(size);
  return a;
}

struct MadeCase {
  const char* what;
  Bytes file;
  // Runs of page 3 that the load must draw: first column, last column, line,
  // value. Every other pixel of the window keeps what it held.
  std::vector<std::array<int, 4>> drawn;
  bool sets_dac;
};

void PrintTo(const MadeCase& c, std::ostream* os) { *os << c.what; }

class PcxMadeTest : public PcxTest, public ::testing::WithParamInterface<MadeCase> {};

TEST_P(PcxMadeTest, DecodesOrRefusesSafely) {
  const MadeCase& c = GetParam();
  WriteHostFile(Host("MADE.PCX"), c.file);
  SelectPage(3);
  PcxReader reader;
  // The load reports a picture exactly when it drew one.
  EXPECT_EQ(PcxLoad("MADE.PCX", 0, 0, 256, reader), !c.drawn.empty());
  const Window after = ReadWindow();
  Window expected = before_;
  for (const auto& run : c.drawn)
    for (int x = run[0]; x <= run[1]; ++x) expected[3][run[2] * 256 + x] = static_cast<uint8_t>(run[3]);
  ExpectWindow(after, expected);
  EXPECT_EQ(ReadDac(), c.sets_dac ? DacOf(c.file) : dac_);
  EXPECT_EQ(machine_->dos.OpenFiles(), 0);
  EXPECT_EQ(reader.ReadBuffer, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    PcxMade, PcxMadeTest,
    ::testing::Values(
        MadeCase{"RunCarriesIntoTheNextLine",
                 WithPalette(Cat(Header(0, 0, 3, 1, 4), {0xC6, 0x09, 0x01, 0x02}), 1),
                 {{0, 3, 0, 9}, {0, 1, 1, 9}, {2, 2, 1, 1}, {3, 3, 1, 2}},
                 true},
        MadeCase{"PaddingIsSkipped",
                 WithPalette(Cat(Header(0, 0, 2, 1, 4), {0x01, 0x02, 0x03, 0xAA, 0x04, 0x05, 0x06, 0xAA}), 2),
                 {{0, 0, 0, 1}, {1, 1, 0, 2}, {2, 2, 0, 3}, {0, 0, 1, 4}, {1, 1, 1, 5}, {2, 2, 1, 6}},
                 true},
        MadeCase{"EmptyRunEmitsNothing",
                 WithPalette(Cat(Header(0, 0, 1, 0, 2), {0xC0, 0x05, 0x07, 0xC1, 0xC8}), 3),
                 {{0, 0, 0, 7}, {1, 1, 0, 0xC8}},
                 true},
        MadeCase{"RunPastThePictureStopsAtItsLastLine",
                 WithPalette(Cat(Header(0, 0, 9, 0, 10), {0xFF, 0x33}), 4),
                 {{0, 9, 0, 0x33}},
                 true},
        MadeCase{"OffsetOriginCountsOnlyTheSize",
                 WithPalette(Cat(Header(100, 50, 101, 50, 2), {0x11, 0x12}), 5),
                 {{0, 0, 0, 0x11}, {1, 1, 0, 0x12}},
                 true},
        // Truncated: decoding stops at the end; the palette comes from the
        // last 768 bytes, whatever they hold.
        MadeCase{"EndsBeforeItsPixels",
                 Cat(Header(0, 0, 255, 9, 256), Bytes(1000, 0x21)),
                 {{0, 255, 0, 0x21}, {0, 255, 1, 0x21}, {0, 255, 2, 0x21}, {0, 231, 3, 0x21}},
                 true},
        MadeCase{"TooShortForAPalette",
                 Cat(Header(0, 0, 3, 0, 4), {0x05, 0x06, 0x07, 0x08}),
                 {{0, 0, 0, 5}, {1, 1, 0, 6}, {2, 2, 0, 7}, {3, 3, 0, 8}},
                 false},
        MadeCase{"HeaderOnly", Header(0, 0, 255, 211, 256), {}, false},
        MadeCase{"ShortHeader", Cut(Header(0, 0, 3, 0, 4), 100), {}, false},
        MadeCase{"RunByteWithoutValue", Cat(Header(0, 0, 3, 0, 4), {0x05, 0xC3}), {{0, 0, 0, 5}}, false},
        // Huge sizes: the data runs out long before; nothing outside the
        // page's 256 columns and the window's lines is touched.
        MadeCase{"HugeSize",
                 Cat(Header(0, 0, 65535, 65535, 0), {0xFF, 0x44, 0xFF, 0x44, 0xFF, 0x44, 0xFF, 0x44, 0x45}),
                 {{0, 251, 0, 0x44}, {252, 252, 0, 0x45}},
                 false},
        MadeCase{"XmaxBelowXmin", WithPalette(Cat(Header(5, 0, 4, 0, 2), {0x01, 0x02}), 7), {}, false},
        MadeCase{"YmaxBelowYmin", WithPalette(Cat(Header(0, 5, 1, 4, 2), {0x01, 0x02}), 8), {}, false},
        MadeCase{"NotRunLength", WithPalette(Cat(Header(0, 0, 1, 0, 2, 0), {0x01, 0x02}), 9), {}, false},
        MadeCase{"FourBits", WithPalette(Cat(Header(0, 0, 1, 0, 2, 1, 4), {0x01, 0x02}), 10), {}, false},
        MadeCase{"ThreePlanes", WithPalette(Cat(Header(0, 0, 1, 0, 2, 1, 8, 3), Bytes(6, 0x01)), 11), {}, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PcxTest, ReadsFilesLargerThanItsBufferInBlocks) {
  // 256 x 1024 literal bytes and a palette: the pixel data crosses four
  // refills of the 32 KB buffer; the palette read seeks to the end.
  Bytes data;
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 256; ++x) data.push_back(static_cast<uint8_t>((x + y) % 0xC0));
  const Bytes file = WithPalette(Cat(Header(0, 0, 255, 1023, 256), data), 12);
  WriteHostFile(Host("BIG.PCX"), file);
  SelectPage(0);
  PcxReader reader;
  PcxLoad("BIG.PCX", 0, 0, 0, reader);
  const Window after = ReadWindow();
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 256; ++x)
      ASSERT_EQ(after[y / 256][(y % 256) * 256 + x], (x + y) % 0xC0) << x << "," << y;
  EXPECT_EQ(ReadDac(), DacOf(file));
}

TEST_F(PcxTest, MissingFileChangesNothing) {
  SelectPage(3);
  PcxReader reader;
  EXPECT_FALSE(PcxLoad("NONE.PCX", 0, 0, 256, reader));
  TFilewindow window;
  window.FileName = "NONE";
  // Regression: this load reported success, and the file window closed as
  // if a picture had come in.
  EXPECT_FALSE(window.LoadPCX());
  ExpectUntouched();
}

// Each sample file is taken by its own loader and left alone by the others:
// the screen-5 loaders find files by their extension, the PCX loader
// refuses anything without a PCX header.
enum class Loader { Pcx, Ge5, Sr5 };

struct FormatCase {
  const char* what;
  const char* file_name;
  Loader owner;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.what; }

class PictureFormatTest : public PcxTest, public ::testing::WithParamInterface<FormatCase> {
 protected:
  // Puts the sample into the working directory under file_name.
  void MakeSample(const FormatCase& c) {
    const std::string what = c.what;
    Bytes vram(0x10000);
    for (size_t i = 0; i < vram.size(); ++i) vram[i] = static_cast<uint8_t>(i * 7 + i / 128);
    Bytes dump = {0xFE, 0x00, 0x00, 0x9F, 0x76, 0x00, 0x00};
    if (what == "PillowPcx" || what == "ImageMagickPcx") {
      const std::string sample = what == "PillowPcx" ? "P256X212" : "IM256";
      MakeSamples(sample);
      std::filesystem::rename(Host(sample + ".PCX"), Host(c.file_name));
      std::filesystem::remove(Host(sample + ".RAW"));
    } else if (what == "BsaveDump") {
      dump.insert(dump.end(), vram.begin(), vram.begin() + 0x76A0);
      WriteHostFile(Host(c.file_name), dump);
    } else {  // a picture file saved here
      Panels().ColorWindow.PaletteBase = 128;
      SelectPage(2);
      TFilewindow window;
      window.FileName = "SAMPLE";
      window.FileType = c.owner == Loader::Sr5 ? 3 : 4;
      ASSERT_TRUE(c.owner == Loader::Sr5 ? window.SaveSR5() : window.SaveGE5());
      if (c.owner == Loader::Sr5) std::filesystem::remove(Host("SAMPLE.PL5"));
    }
  }
};

TEST_P(PictureFormatTest, OnlyItsOwnLoaderTakesIt) {
  const FormatCase& c = GetParam();
  MakeSample(c);
  for (Loader loader : {Loader::Pcx, Loader::Ge5, Loader::Sr5}) {
    SCOPED_TRACE(static_cast<int>(loader));
    for (int16_t p = 0; p < 4; ++p) FillPage(p, static_cast<uint8_t>(17 * p));
    WriteDacBlock(dac_);
    SelectPage(3);
    TFilewindow window;
    window.FileName = "SAMPLE";
    bool result = true;
    switch (loader) {
      case Loader::Pcx: {
        PcxReader reader;
        result = PcxLoad(c.file_name, 0, 0, 256, reader);  // by content, whatever the name
        break;
      }
      case Loader::Ge5: window.FileType = 4; result = window.LoadGE5(); break;
      case Loader::Sr5: window.FileType = 3; result = window.LoadSR5(); break;
    }
    const bool page_changed = ReadPage(3) != before_[3];
    EXPECT_EQ(page_changed, loader == c.owner);
    EXPECT_EQ(result, loader == c.owner);
    if (loader != c.owner) {
      EXPECT_EQ(ReadDac(), dac_);
    }
    for (int16_t p = 0; p < 3; ++p) EXPECT_EQ(ReadPage(p), before_[p]) << "page " << p;
  }
}

INSTANTIATE_TEST_SUITE_P(PictureFiles, PictureFormatTest,
                         ::testing::Values(FormatCase{"PillowPcx", "SAMPLE.PCX", Loader::Pcx},
                                           FormatCase{"ImageMagickPcx", "SAMPLE.PCX", Loader::Pcx},
                                           FormatCase{"BsaveDump", "SAMPLE.GE5", Loader::Ge5},
                                           FormatCase{"SavedGe5", "SAMPLE.GE5", Loader::Ge5},
                                           FormatCase{"SavedSr5", "SAMPLE.SR5", Loader::Sr5}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
