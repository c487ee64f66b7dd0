// Pictures of other programs through the file window: PCX, GIF and BMP
// files become a picture of the current bank. Regression: a 16-colour PCX
// from ImageMagick replaced all 256 DAC entries and put its pixels on the
// interface colours, so the strip, the panels and the cursor went black and
// a save then wrote an all-black palette.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "base/state.h"
#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/palette.h"
#include "formats/screen5.h"
#include "panels/color_window.h"
#include "panels/file_window.h"
#include "panels/panel_state.h"
#include "tests/files_test_support.h"

namespace {

using files_test::Bytes;
using files_test::Page;
using files_test::ReadHostFile;
using files_test::WriteHostFile;

constexpr uint16_t kBank = 128 + 16 * 5;

class PictureImportTest : public files_test::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    FillPage(3, 9);
    dac_ = SetArbitraryDac(40);
    Panels().ColorWindow.PaletteBase = kBank;
    SelectPage(3);
  }

  void MakeSamples() {
    const std::string command = std::string("/usr/bin/python3 ") + PIQ_SOURCE_DIR +
                                "/tests/fixtures/picture_samples.py '" + dir_.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << "needs python3-pil and imagemagick: " << command;
  }

  // The colour a page pixel shows, 8 bits a component.
  static std::array<uint8_t, 3> Shown(uint8_t pixel) {
    uint8_t c[3];
    GetDacColor(pixel, c[0], c[1], c[2]);
    std::array<uint8_t, 3> rgb;
    for (int i = 0; i < 3; ++i) rgb[i] = static_cast<uint8_t>((c[i] << 2) | (c[i] >> 4));
    return rgb;
  }

  // The picture's columns and lines hold colours of the bank, what it
  // leaves of the 256 x 212 picture the bank's colour 0, the lines below
  // the picture what they held; the DAC outside the bank's 16 entries is as
  // it was.
  void ExpectOnlyTheBankAndThePicture(const Page& before, int width, int height) {
    const Page page = ReadPage(3);
    int uncovered = 0, below = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const uint8_t v = page[y * 256 + x];
        if (x < width && y < height) {
          ASSERT_TRUE(v >= kBank && v < kBank + 16) << "pixel " << x << "," << y << " is " << int(v);
        } else if (y < 212) {
          uncovered += v != kBank;
        } else {
          below += v != before[y * 256 + x];
        }
      }
    EXPECT_EQ(uncovered, 0) << "pixels of the picture it does not cover are not colour 0";
    EXPECT_EQ(below, 0) << "lines below the picture changed";
    const DacBlock now = ReadDac();
    for (size_t i = 0; i < now.size(); ++i) {
      if (i >= 3 * kBank && i < 3 * (kBank + 16)) {
        EXPECT_EQ(now[i] % 9, 0) << "DAC component " << i << " is no MSX level";
      } else {
        ASSERT_EQ(now[i], dac_[i]) << "DAC component " << i << " outside the bank changed";
      }
    }
    EXPECT_EQ(Display().WorkPage, 3);
    EXPECT_EQ(machine_->dos.OpenFiles(), 0);
  }

  DacBlock dac_;
};

// Sixteen MSX colours, written by Pillow and by ImageMagick as PCX, GIF and
// BMP, through the file window's load of each type: every pixel shows the
// colour of the picture, and a save afterwards writes those colours.
TEST_F(PictureImportTest, SixteenColourPicturesComeInExactlyAsPicturesOfTheBank) {
  MakeSamples();
  const Bytes grid_rgb = [&] {
    // GRID.PNG's colours, worked out the way the script makes them.
    Bytes rgb;
    const int shown[8] = {0, 36, 73, 109, 146, 182, 219, 255};
    for (int y = 0; y < 212; ++y)
      for (int x = 0; x < 256; ++x) {
        const int i = (x / 16 + (y / 53) * 3) % 16;
        rgb.push_back(static_cast<uint8_t>(shown[i % 8]));
        rgb.push_back(static_cast<uint8_t>(shown[(i * 3 + 1) % 8]));
        rgb.push_back(static_cast<uint8_t>(shown[(i / 8) * 5 + 1]));
      }
    return rgb;
  }();
  struct Case {
    const char* name;
    uint8_t type;  // index in FileTypes
  };
  const Case cases[] = {{"IM16", 0}, {"PIL16", 0}, {"IM16", 1}, {"PIL16", 1}, {"IM16", 2}, {"PIL16", 2}};
  for (const Case& c : cases) {
    TFilewindow window;
    SCOPED_TRACE(std::string(c.name) + window.FileTypes[c.type]);
    const Page before = ReadPage(3);
    window.FileName = c.name;
    window.FileType = c.type;
    Panels().FileDone = false;
    window.LoadDrawing();  // as the Load button does: page 3, the type's load, page 2
    EXPECT_TRUE(Panels().FileDone);
    EXPECT_EQ(Display().WorkPage, 2);
    SelectPage(3);
    ExpectOnlyTheBankAndThePicture(before, 256, 212);
    int wrong = 0;
    const Page page = ReadPage(3);
    for (int y = 0; y < 212; ++y)
      for (int x = 0; x < 256; ++x) {
        const auto rgb = Shown(page[y * 256 + x]);
        const uint8_t* want = &grid_rgb[3 * (y * 256 + x)];
        wrong += rgb[0] != want[0] || rgb[1] != want[1] || rgb[2] != want[2];
      }
    EXPECT_EQ(wrong, 0);

    // The save writes the picture's colours, not black.
    window.FileName = "SAVED";
    window.FileType = 4;
    ASSERT_TRUE(window.SaveGE5());
    const Bytes ge5 = ReadHostFile(Host("SAVED.GE5"));
    ASSERT_EQ(ge5.size(), 27175u);
    std::set<int> colours;
    for (int i = 0; i < 16; ++i) colours.insert(ge5[27143 + 2 * i] << 8 | ge5[27144 + 2 * i]);
    EXPECT_EQ(colours.size(), 16u);
    FillPage(3, 9);
    WriteDacBlock(dac_);
  }
}

// More colours than a bank holds: the 16 are chosen for the picture; a
// picture smaller than the page leaves colour 0 around it (regression: the
// old picture stayed there, in the new colours), one larger is taken as far
// as the page reaches.
TEST_F(PictureImportTest, PicturesOfManyColoursGetSixteenChosen) {
  MakeSamples();
  const std::string pcx = std::string("/usr/bin/python3 ") + PIQ_SOURCE_DIR + "/tests/fixtures/pcx_samples.py '" +
                          dir_.string() + "' W200 P256X212 TALL512";
  ASSERT_EQ(std::system(pcx.c_str()), 0);
  struct Case {
    const char* name;
    const char* ext;
    int width, height;  // what the page takes
  };
  const Case cases[] = {{"PHOTO", ".BMP", 256, 200},   {"W200", ".PCX", 200, 100}, {"P256X212", ".PCX", 256, 212},
                        {"TALL512", ".PCX", 256, 256}, {"IM24", ".PCX", 256, 200}, {"IM32", ".PCX", 65, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + c.ext);
    const Page before = ReadPage(3);
    TFilewindow window;
    window.FileName = c.name;
    ASSERT_TRUE(window.LoadPicture(c.ext));
    ExpectOnlyTheBankAndThePicture(before, c.width, c.height);
    const Page page = ReadPage(3);
    std::set<uint8_t> used(page.begin(), page.begin() + 256 * std::min(c.height, 100));
    EXPECT_GE(used.size(), 12u) << "the picture should use most of the 16 colours";
    FillPage(3, 9);
    WriteDacBlock(dac_);
  }
}

TEST_F(PictureImportTest, FilesThatHoldNoPictureChangeNothing) {
  MakeSamples();
  const Bytes gif = ReadHostFile(Host("IM16.GIF"));
  const Bytes bmp = ReadHostFile(Host("PIL16.BMP"));
  const Bytes pcx = ReadHostFile(Host("IM16.PCX"));
  Bytes pcx3 = pcx;
  pcx3[65] = 3;  // three planes: far too few bytes for them
  const Bytes pcx24 = ReadHostFile(Host("IM24.PCX"));
  Bytes bmp_bad = bmp;
  bmp_bad[18] = bmp_bad[19] = bmp_bad[20] = 0x7F;  // a width of millions
  struct Case {
    const char* what;
    const char* file;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"empty GIF", "X.GIF", {}},
      {"GIF cut short", "X.GIF", Bytes(gif.begin(), gif.begin() + 40)},
      {"text as BMP", "X.BMP", Bytes(3000, 'x')},
      {"BMP of an absurd width", "X.BMP", bmp_bad},
      {"BMP cut short", "X.BMP", Bytes(bmp.begin(), bmp.begin() + 100)},
      {"8-bit PCX marked as three planes", "X.PCX", pcx3},
      {"24-bit PCX cut in the pixels", "X.PCX", Bytes(pcx24.begin(), pcx24.end() - 1000)},
      {"PCX cut in the pixels", "X.PCX", Bytes(pcx.begin(), pcx.begin() + 600)},
  };
  const Page before = ReadPage(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHostFile(Host(c.file), c.bytes);
    TFilewindow window;
    window.FileName = "X";
    const std::string file = c.file;
    EXPECT_FALSE(window.LoadPicture(file.substr(1)));
    EXPECT_EQ(ReadPage(3), before);
    EXPECT_EQ(ReadDac(), dac_);
    EXPECT_EQ(machine_->dos.OpenFiles(), 0);
  }
  // No such file, and a directory of the name.
  std::filesystem::create_directory(Host("D.GIF"));
  TFilewindow window;
  window.FileName = "D";
  EXPECT_FALSE(window.LoadPicture(".GIF"));
  window.FileName = "NONE";
  EXPECT_FALSE(window.LoadPicture(".BMP"));
  EXPECT_EQ(ReadPage(3), before);
  EXPECT_EQ(ReadDac(), dac_);
}

}  // namespace
