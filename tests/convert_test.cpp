// The converter's picture code without a machine: palette choice on the MSX
// grid, dithering, geometry, the screen-5 and PCX layouts in memory, and
// decoders that must refuse damaged files without reading out of bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include <stb_image_write.h>

#include "convert/colour_memo.h"
#include "convert/convert.h"
#include "convert/decode.h"
#include "convert/encode.h"
#include "convert/msx_color.h"
#include "convert/oklab.h"
#include "convert/report.h"
#include "formats/pcx_image.h"
#include "formats/screen5.h"
#include "formats/screen5_image.h"
#include "tests/temp_dirs.h"

namespace {

using conv::MsxColor;
using conv::MsxPalette;
using conv::RgbImage;

RgbImage Canvas(int w, int h, auto color_of) {
  RgbImage img(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::array<uint8_t, 3> c = color_of(x, y);
      std::copy(c.begin(), c.end(), img.At(x, y));
    }
  }
  return img;
}

// Sixteen grid colours spread over the cube, none twice.
MsxPalette SpreadPalette() {
  MsxPalette p;
  for (int i = 0; i < 16; ++i) p[i] = conv::GridColor((i * 97 + 13) % 512);
  return p;
}

std::set<int> EntriesUsed(const conv::MsxPicture& pic) {
  return std::set<int>(pic.pixels.begin(), pic.pixels.end());
}

TEST(ConvertPalette, PicturesWithKnownAnswers) {
  const MsxPalette spread = SpreadPalette();
  struct Case {
    const char* name;
    RgbImage image;
    size_t entries_used;
  };
  const Case cases[] = {
      // Exactly the 16 grid colours as Piq+ shows them, in stripes.
      {"sixteen grid colours", Canvas(256, 212, [&](int x, int) { return conv::ShownRgb(spread[x / 16]); }), 16},
      // Two colours, one of them off the grid.
      {"two colours", Canvas(256, 212, [](int x, int y) {
         return (x + y) % 3 ? std::array<uint8_t, 3>{255, 255, 255} : std::array<uint8_t, 3>{40, 70, 200};
       }), 2},
      {"one colour", Canvas(256, 212, [](int, int) { return std::array<uint8_t, 3>{73, 146, 219}; }), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    conv::ConvertOptions options;
    options.palette = conv::kMsx2Palette;
    RgbImage shaped;
    const conv::MsxPicture pic = conv::ConvertRgb(c.image, options, &shaped);
    EXPECT_EQ(EntriesUsed(pic).size(), c.entries_used);
    // Every pixel got the grid colour nearest to it: none can do better.
    for (size_t i = 0; i < pic.pixels.size(); ++i) {
      const MsxColor want = conv::NearestGridColor(&c.image.rgb[3 * i]);
      ASSERT_EQ(pic.palette[pic.pixels[i]], want) << "pixel " << i;
    }
  }
  // The sixteen come back exact.
  conv::ConvertOptions options;
  const RgbImage stripes = cases[0].image;
  RgbImage shaped;
  const conv::MsxPicture pic = conv::ConvertRgb(stripes, options, &shaped);
  EXPECT_EQ(conv::MeasureError(shaped, pic).mean, 0.0);
  EXPECT_EQ(conv::ShownImage(pic).rgb, stripes.rgb);
}

// A smooth picture of far more than 16 colours: the chosen palette is 16
// different grid colours and reproduces it far better than the MSX2 palette.
TEST(ConvertPalette, ManyColoursBeatTheMsx2Palette) {
  const RgbImage photo = Canvas(256, 212, [](int x, int y) {
    return std::array<uint8_t, 3>{static_cast<uint8_t>(x), static_cast<uint8_t>(y * 255 / 211),
                                  static_cast<uint8_t>((x * y) % 256 / 2 + 60)};
  });
  conv::ConvertOptions chosen;
  RgbImage shaped;
  const conv::MsxPicture pic = conv::ConvertRgb(photo, chosen, &shaped);
  std::set<int> colours;
  for (const MsxColor& c : pic.palette) colours.insert(conv::GridIndex(c));
  EXPECT_EQ(colours.size(), 16u);
  EXPECT_EQ(EntriesUsed(pic).size(), 16u);

  conv::ConvertOptions fixed;
  fixed.palette = conv::kMsx2Palette;
  fixed.locked.fill(true);
  const conv::MsxPicture msx2 = conv::ConvertRgb(photo, fixed);
  EXPECT_EQ(msx2.palette, conv::kMsx2Palette);
  const double e_chosen = conv::MeasureError(shaped, pic).mean;
  EXPECT_LT(e_chosen, 0.7 * conv::MeasureError(shaped, msx2).mean);

  // The same picture gives the same palette every time.
  EXPECT_EQ(conv::ConvertRgb(photo, chosen).palette, pic.palette);
}

// A small region of a colour far from the rest (a red beetle on leaves of
// many greens, a tenth of a percent of the picture) gets an entry of its
// own instead of being shown in the nearest green or brown.
TEST(ConvertPalette, ASmallFarColourKeepsAnEntry) {
  const RgbImage leaves = Canvas(256, 212, [](int x, int y) {
    const int dx = x - 180, dy = y - 60;
    if (dx * dx + dy * dy < 4 * 4) return std::array<uint8_t, 3>{static_cast<uint8_t>(200 + (x + y) % 30), 30, 20};
    return std::array<uint8_t, 3>{static_cast<uint8_t>(20 + (x * 7 + y * 3) % 90), static_cast<uint8_t>(60 + (x * 3 + y * 5) % 160),
                                  static_cast<uint8_t>(10 + (x + y * 7) % 60)};
  });
  conv::ConvertOptions options;
  RgbImage shaped;
  const conv::MsxPicture pic = conv::ConvertRgb(leaves, options, &shaped);
  double red_error = 0;
  int red = 0;
  for (int y = 0; y < 212; ++y) {
    for (int x = 0; x < 256; ++x) {
      const int dx = x - 180, dy = y - 60;
      if (dx * dx + dy * dy >= 4 * 4) continue;
      const auto shown = conv::ShownRgb(pic.palette[pic.pixels[static_cast<size_t>(y) * 256 + x]]);
      red_error += 100 * std::sqrt(conv::DistanceSquared(conv::SrgbToOklab(leaves.At(x, y)), conv::SrgbToOklab(shown.data())));
      ++red;
    }
  }
  ASSERT_GT(red, 40);
  EXPECT_LT(red_error / red, 8.0);
}

TEST(ConvertPalette, LockedEntriesAreKept) {
  const RgbImage photo = Canvas(256, 212, [](int x, int y) {
    return std::array<uint8_t, 3>{static_cast<uint8_t>(x), static_cast<uint8_t>(255 - x), static_cast<uint8_t>(y)};
  });
  const RgbImage two = Canvas(256, 212, [](int x, int) {
    return x < 128 ? std::array<uint8_t, 3>{255, 0, 0} : std::array<uint8_t, 3>{0, 0, 255};
  });
  for (const RgbImage* image : {&photo, &two}) {
    conv::ConvertOptions options;
    options.palette = conv::kMsx2Palette;
    for (int i : {0, 3, 15}) options.locked[i] = true;
    const conv::MsxPicture pic = conv::ConvertRgb(*image, options);
    for (int i : {0, 3, 15}) EXPECT_EQ(pic.palette[i], conv::kMsx2Palette[i]) << "entry " << i;
  }
  // The two colours go to free entries, the locked ones stay out of the way.
  conv::ConvertOptions options;
  options.palette = conv::kMsx2Palette;
  options.locked[0] = options.locked[1] = true;
  const conv::MsxPicture pic = conv::ConvertRgb(two, options);
  EXPECT_EQ(pic.palette[pic.pixels[0]], (MsxColor{7, 0, 0}));
  EXPECT_EQ(pic.palette[pic.pixels[255]], (MsxColor{0, 0, 7}));
}

TEST(ConvertDither, MethodsOnFlatAndGradedAreas) {
  const MsxPalette greys = [] {
    MsxPalette p;
    for (int i = 0; i < 16; ++i) p[i] = MsxColor{0, 0, 0};
    p[1] = MsxColor{7, 7, 7};
    return p;
  }();
  // A flat area of a palette colour stays flat whatever the method.
  const RgbImage white = Canvas(64, 16, [](int, int) { return std::array<uint8_t, 3>{255, 255, 255}; });
  for (auto method : {conv::DitherMethod::kNone, conv::DitherMethod::kFloydSteinberg, conv::DitherMethod::kOrdered}) {
    const auto idx = conv::MapToPalette(white, greys, method, 1.0f);
    EXPECT_TRUE(std::all_of(idx.begin(), idx.end(), [](uint8_t v) { return v == 1; }));
  }
  // Mid grey between black and white: without dithering all one entry;
  // Floyd-Steinberg mixes the two so that the light comes out right
  // (sRGB 188 is about half the light of white); strength 0 is no dithering.
  const RgbImage grey = Canvas(64, 64, [](int, int) { return std::array<uint8_t, 3>{188, 188, 188}; });
  const auto plain = conv::MapToPalette(grey, greys, conv::DitherMethod::kNone, 1.0f);
  EXPECT_EQ(std::set<uint8_t>(plain.begin(), plain.end()).size(), 1u);
  const auto fs = conv::MapToPalette(grey, greys, conv::DitherMethod::kFloydSteinberg, 1.0f);
  const double white_share = std::count(fs.begin(), fs.end(), 1) / static_cast<double>(fs.size());
  EXPECT_NEAR(white_share, conv::SrgbToLinear(188), 0.02);
  EXPECT_EQ(conv::MapToPalette(grey, greys, conv::DitherMethod::kFloydSteinberg, 0.0f), plain);
  const auto ordered = conv::MapToPalette(grey, greys, conv::DitherMethod::kOrdered, 1.0f);
  EXPECT_EQ(std::set<uint8_t>(ordered.begin(), ordered.end()).size(), 2u);
}

// Pixels that already are a palette colour stay that colour with every
// method: eight flat grid colours in blocks, and a black silhouette over a
// graded sky, whose black is an entry among the sky's many colours.
TEST(ConvertDither, PaletteColoursAreLeftAlone) {
  const MsxPalette spread = SpreadPalette();
  const RgbImage blocks = Canvas(256, 212, [&](int x, int y) { return conv::ShownRgb(spread[(x / 32 + y / 106 * 3) % 8]); });
  const RgbImage silhouette = Canvas(256, 212, [](int x, int y) {
    const int dx = x - 128, dy = y - 150;
    if (dx * dx + dy * dy < 60 * 60 || (x > 120 && x < 136)) return std::array<uint8_t, 3>{0, 0, 0};
    return std::array<uint8_t, 3>{static_cast<uint8_t>(40 + y / 2), static_cast<uint8_t>(90 + y / 3),
                                  static_cast<uint8_t>(250 - y / 4)};
  });
  for (const RgbImage* image : {&blocks, &silhouette}) {
    const MsxPalette palette = conv::ChoosePalette(*image, conv::kMsx2Palette, conv::LockMask{});
    for (auto method : {conv::DitherMethod::kOrdered, conv::DitherMethod::kFloydSteinberg}) {
      SCOPED_TRACE(image == &blocks ? "blocks" : "silhouette");
      SCOPED_TRACE(method == conv::DitherMethod::kOrdered ? "ordered" : "Floyd-Steinberg");
      const auto idx = conv::MapToPalette(*image, palette, method, 1.0f);
      int changed = 0, on_grid = 0;
      for (size_t i = 0; i < idx.size(); ++i) {
        const uint8_t* p = &image->rgb[3 * i];
        bool is_entry = false;
        for (const MsxColor& c : palette) is_entry |= conv::ShownRgb(c) == std::array<uint8_t, 3>{p[0], p[1], p[2]};
        if (!is_entry) continue;
        ++on_grid;
        changed += conv::ShownRgb(palette[idx[i]]) != std::array<uint8_t, 3>{p[0], p[1], p[2]};
      }
      EXPECT_GT(on_grid, 5000);
      EXPECT_EQ(changed, 0);
    }
  }
}

TEST(ConvertGeometry, FitFillStretchAndAspect) {
  const RgbImage red = Canvas(100, 50, [](int, int) { return std::array<uint8_t, 3>{255, 0, 0}; });
  auto red_box = [](const RgbImage& img) {
    int x0 = img.width, x1 = -1, y0 = img.height, y1 = -1;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        if (img.At(x, y)[0] > 128) {
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
      }
    }
    return std::array<int, 4>{x0, y0, x1, y1};
  };
  struct Case {
    conv::FitMode fit;
    conv::AspectMode aspect;
    int lines;
    std::array<int, 4> box;
  };
  const Case cases[] = {
      {conv::FitMode::kFit, conv::AspectMode::kSquare, 212, {0, 42, 255, 169}},   // 256 x 128, letterboxed
      {conv::FitMode::kFit, conv::AspectMode::kMsx, 212, {0, 33, 255, 178}},      // 8:7 pixels: 146 lines
      {conv::FitMode::kFill, conv::AspectMode::kSquare, 212, {0, 0, 255, 211}},
      {conv::FitMode::kStretch, conv::AspectMode::kSquare, 256, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    const RgbImage out = conv::FitToScreen(red, c.lines, c.fit, c.aspect);
    ASSERT_EQ(out.width, 256);
    ASSERT_EQ(out.height, c.lines);
    EXPECT_EQ(red_box(out), c.box) << static_cast<int>(c.fit) << " " << static_cast<int>(c.aspect);
  }
  // A picture of the screen's size is taken pixel for pixel.
  std::mt19937 rng(5);
  RgbImage noise(256, 212);
  for (uint8_t& b : noise.rgb) b = static_cast<uint8_t>(rng());
  EXPECT_EQ(conv::FitToScreen(noise, 212, conv::FitMode::kFit, conv::AspectMode::kSquare).rgb, noise.rgb);
}

TEST(Screen5Image, LayoutsRoundTrip) {
  std::mt19937 rng(7);
  struct Case {
    int lines;
    bool with_palette;
    size_t size;
    int lines_kept;  // lines that have room in the file
  };
  const Case cases[] = {{212, true, 27175, 212}, {212, false, 27143, 212}, {256, true, 30375, 237}, {256, false, 32775, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + (c.with_palette ? " with palette" : " without"));
    conv::MsxPicture pic(c.lines);
    for (uint8_t& p : pic.pixels) p = rng() & 15;
    for (MsxColor& e : pic.palette) e = conv::GridColor(static_cast<int>(rng() % 512));
    const std::vector<uint8_t> file = conv::EncodeScreen5(pic, c.with_palette);
    ASSERT_EQ(file.size(), c.size);
    EXPECT_TRUE(std::equal(BsaveHeader, BsaveHeader + 3, file.begin()));  // type and start address
    conv::SourcePicture back;
    std::string error;
    ASSERT_TRUE(conv::DecodePicture(c.with_palette ? conv::FileKind::kGe5 : conv::FileKind::kSr5, file.data(),
                                    file.size(), back, error))
        << error;
    EXPECT_EQ(back.msx.lines, c.lines);
    EXPECT_TRUE(std::equal(pic.pixels.begin(), pic.pixels.begin() + 256 * c.lines_kept, back.msx.pixels.begin()));
    if (c.with_palette) {
      EXPECT_EQ(back.msx.palette, pic.palette);
    }
    // And out again, byte for byte.
    EXPECT_EQ(conv::EncodeScreen5(back.msx, c.with_palette), file);
  }
  // The .PL5 holds the palette eight times; reading takes the first.
  MsxPalette pal = SpreadPalette();
  const auto pl5 = conv::EncodePl5(pal);
  ASSERT_EQ(pl5.size(), 256u);
  for (int k = 1; k < 8; ++k) EXPECT_TRUE(std::equal(pl5.begin(), pl5.begin() + 32, pl5.begin() + 32 * k));
  conv::SourcePicture sr5;
  std::string error;
  const auto sr5_file = conv::EncodeScreen5(conv::MsxPicture(212), false);
  ASSERT_TRUE(conv::DecodePicture(conv::FileKind::kSr5, sr5_file.data(), sr5_file.size(), sr5, error));
  EXPECT_FALSE(sr5.msx_has_palette);
  EXPECT_TRUE(conv::ApplyPl5(pl5.data(), pl5.size(), sr5));
  EXPECT_EQ(sr5.msx.palette, pal);
  EXPECT_FALSE(conv::ApplyPl5(pl5.data(), 255, sr5));
}

TEST(Screen5Image, FilesOfOtherTools) {
  auto dump = [](size_t body, uint16_t end) {
    std::vector<uint8_t> f(7 + body, 0x11);
    f[0] = 0xFE, f[1] = 0, f[2] = 0, f[3] = end & 0xFF, f[4] = end >> 8, f[5] = 0, f[6] = 0;
    return f;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    Screen5Status status;
    uint16_t lines;
    bool palette;
  };
  std::vector<uint8_t> vram = dump(0x8000, 0x7FFF);  // the whole 32 KB: palette at 7680h
  vram[7 + 0x7680] = 0x70;
  vram[7 + 0x7681] = 0x00;
  std::vector<uint8_t> zero_palette = dump(0x76A0, 0x769F);
  std::fill(zero_palette.begin() + 7 + 0x7680, zero_palette.end(), 0);
  std::vector<Case> cases = {
      {"192-line BSAVE, whole by its header", dump(0x6000, 0x5FFF), Screen5Status::kOk, 212, false},
      {"cut short", dump(20000, 0x769F), Screen5Status::kTruncated, 0, false},
      {"empty", {}, Screen5Status::kTruncated, 0, false},
      {"header only", dump(0, 0x769F), Screen5Status::kTruncated, 0, false},
      {"full VRAM dump", vram, Screen5Status::kOk, 256, true},
      {"a dump with an all-zero palette", zero_palette, Screen5Status::kOk, 256, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen5Image image;
    ASSERT_EQ(ReadScreen5Image(c.file.data(), c.file.size(), image), c.status);
    if (c.status != Screen5Status::kOk) continue;
    EXPECT_EQ(image.lines, c.lines);
    EXPECT_EQ(image.has_palette, c.palette);
  }
  conv::SourcePicture pic;
  std::string error;
  ASSERT_TRUE(conv::DecodePicture(conv::FileKind::kSc5, vram.data(), vram.size(), pic, error));
  EXPECT_EQ(pic.msx.palette[0], (MsxColor{7, 0, 0}));
  // An all-zero palette was never set: the MSX2 colours stand in.
  ASSERT_TRUE(conv::DecodePicture(conv::FileKind::kSc5, zero_palette.data(), zero_palette.size(), pic, error));
  EXPECT_FALSE(pic.msx_has_palette);
  EXPECT_EQ(pic.msx.palette, conv::kMsx2Palette);
}

// Damaged and hostile files: every decoder says no, reads nothing outside
// the bytes it was given (the sanitizer build watches), and never crashes.
TEST(ConvertDecode, DamagedFilesAreRefused) {
  conv::MsxPicture pic(212);
  for (size_t i = 0; i < pic.pixels.size(); ++i) pic.pixels[i] = static_cast<uint8_t>(i % 7);
  const std::vector<uint8_t> png = conv::EncodePng(pic, true);
  const std::vector<uint8_t> rgb_png = conv::EncodePng(pic, false);
  ASSERT_FALSE(png.empty());
  std::vector<uint8_t> huge_pcx(200, 0);
  huge_pcx[2] = 1, huge_pcx[3] = 8, huge_pcx[65] = 1;
  huge_pcx[8] = huge_pcx[9] = huge_pcx[10] = huge_pcx[11] = 0xFF;  // 65536 x 65536
  std::vector<uint8_t> pcx_2planes(900, 0);
  pcx_2planes[2] = 1, pcx_2planes[3] = 8, pcx_2planes[65] = 2;
  std::vector<uint8_t> bmp_huge = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                   0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 1, 0, 24, 0};
  bmp_huge.resize(80, 0);
  // JPEG, BMP and TGA files of a noisy picture, from stb_image_write.
  std::mt19937 noise(3);
  std::vector<uint8_t> rgb(96 * 64 * 3);
  for (uint8_t& b : rgb) b = static_cast<uint8_t>(noise());
  auto append = [](void* out, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(out);
    v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  std::vector<uint8_t> jpg, bmp, tga;
  ASSERT_TRUE(stbi_write_jpg_to_func(append, &jpg, 96, 64, 3, rgb.data(), 90));
  ASSERT_TRUE(stbi_write_bmp_to_func(append, &bmp, 96, 64, 3, rgb.data()));
  ASSERT_TRUE(stbi_write_tga_to_func(append, &tga, 96, 64, 3, rgb.data()));
  for (auto [kind, file] : {std::pair{conv::FileKind::kJpeg, &jpg}, {conv::FileKind::kBmp, &bmp}, {conv::FileKind::kTga, &tga}}) {
    conv::SourcePicture whole;
    std::string error;
    EXPECT_TRUE(conv::DecodePicture(kind, file->data(), file->size(), whole, error)) << error;
  }
  // A critical chunk after IHDR whose name is a newline and an escape
  // sequence: stb_image names the chunk it does not know by its raw bytes.
  std::vector<uint8_t> odd_chunk(png.begin(), png.begin() + 33);
  for (const uint8_t b : std::vector<uint8_t>{0, 0, 0, 0, 0x0A, 0x1B, '[', 'A', 0, 0, 0, 0}) odd_chunk.push_back(b);
  odd_chunk.insert(odd_chunk.end(), png.begin() + 33, png.end());
  struct Case {
    const char* name;
    conv::FileKind kind;
    std::vector<uint8_t> data;
  };
  const std::vector<Case> cases = {
      {"PNG with a chunk named by control bytes, read by stb_image", conv::FileKind::kGif, odd_chunk},
      {"PNG with a chunk named by control bytes, read by libpng", conv::FileKind::kPng, odd_chunk},
      {"JPEG cut in half", conv::FileKind::kJpeg, std::vector<uint8_t>(jpg.begin(), jpg.begin() + jpg.size() / 2)},
      {"BMP cut short", conv::FileKind::kBmp, std::vector<uint8_t>(bmp.begin(), bmp.end() - 100)},
      {"TGA cut short", conv::FileKind::kTga, std::vector<uint8_t>(tga.begin(), tga.end() - 100)},
      {"PNG cut in half", conv::FileKind::kPng, std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
      {"RGB PNG cut short", conv::FileKind::kPng, std::vector<uint8_t>(rgb_png.begin(), rgb_png.end() - 20)},
      {"PNG signature only", conv::FileKind::kPng, std::vector<uint8_t>(png.begin(), png.begin() + 8)},
      {"text as PNG", conv::FileKind::kPng, {'h', 'e', 'l', 'l', 'o'}},
      {"empty JPEG", conv::FileKind::kJpeg, {}},
      {"PNG bytes as GIF", conv::FileKind::kGif, std::vector<uint8_t>(png.begin(), png.begin() + 40)},
      {"BMP of 65535 x 65535", conv::FileKind::kBmp, bmp_huge},
      {"PCX of 65536 x 65536", conv::FileKind::kPcx, huge_pcx},
      {"PCX of two planes", conv::FileKind::kPcx, pcx_2planes},
      {"PCX header only", conv::FileKind::kPcx, std::vector<uint8_t>(huge_pcx.begin(), huge_pcx.begin() + 128)},
      {"GE5 of 100 bytes", conv::FileKind::kGe5, std::vector<uint8_t>(100, 0xFE)},
  };
  for (const Case& c : cases) {
    conv::SourcePicture out;
    std::string error;
    EXPECT_FALSE(conv::DecodePicture(c.kind, c.data.data(), c.data.size(), out, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    // One printable line: nothing of the file may reach the terminal raw.
    EXPECT_TRUE(std::all_of(error.begin(), error.end(), [](char ch) { return ch >= 0x20 && ch < 0x7F; }))
        << c.name << ": " << error;
  }
  // Random damage to a good PNG and a good PCX: any outcome but a crash.
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> bad = png;
    for (int k = 0; k < 4; ++k) bad[rng() % bad.size()] = static_cast<uint8_t>(rng());
    conv::SourcePicture out;
    std::string error;
    conv::DecodePicture(conv::FileKind::kPng, bad.data(), bad.size(), out, error);
  }
}

// The indexed PNG keeps the entries in their order, so a screen-5 picture
// comes back from it as it was, unused entries and all.
TEST(ConvertDecode, IndexedPngKeepsTheEntries) {
  conv::MsxPicture pic(212);
  for (size_t i = 0; i < pic.pixels.size(); ++i) pic.pixels[i] = static_cast<uint8_t>((i / 300) % 5);
  pic.palette = SpreadPalette();
  pic.palette[9] = pic.palette[2];  // a colour twice
  const std::vector<uint8_t> png = conv::EncodePng(pic, true);
  conv::SourcePicture src;
  std::string error;
  ASSERT_TRUE(conv::DecodePicture(conv::FileKind::kPng, png.data(), png.size(), src, error)) << error;
  ASSERT_EQ(src.type, conv::SourcePicture::Type::kIndexed);
  const conv::MsxPicture back = conv::ConvertIndexed(src.indexed, conv::ConvertOptions{});
  EXPECT_EQ(back.palette, pic.palette);
  EXPECT_EQ(back.pixels, pic.pixels);
}

// True-colour PCX as ImageMagick (24 and 32 bits) and Pillow (24 bits, lines
// padded) write it: pixel for pixel the PNG it was written from, alpha over
// black as the PNG reader puts it; cut short anywhere in the pixels, refused.
TEST(ConvertDecode, TrueColourPcxIsThePictureItWasWrittenFrom) {
  const std::filesystem::path dir = testpc::MakeTempDir("pcx24");
  const std::string command = std::string("/usr/bin/python3 ") + PIQ_SOURCE_DIR +
                              "/tests/fixtures/picture_samples.py '" + dir.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << "needs python3-pil and imagemagick: " << command;
  auto read = [&](const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  for (const char* name : {"IM24", "IM32", "PIL24"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> pcx = read(std::string(name) + ".PCX");
    const std::vector<uint8_t> png = read(std::string(name) + ".PNG");
    conv::SourcePicture from_pcx, from_png;
    std::string error;
    ASSERT_TRUE(conv::DecodePicture(conv::FileKind::kPcx, pcx.data(), pcx.size(), from_pcx, error)) << error;
    ASSERT_TRUE(conv::DecodePicture(conv::FileKind::kPng, png.data(), png.size(), from_png, error)) << error;
    ASSERT_EQ(from_pcx.type, conv::SourcePicture::Type::kRgb);
    EXPECT_EQ(from_pcx.rgb.width, from_png.rgb.width);
    EXPECT_EQ(from_pcx.rgb.height, from_png.rgb.height);
    EXPECT_TRUE(from_pcx.rgb.rgb == from_png.rgb.rgb) << "the colours differ from the PNG";
    for (size_t cut : {size_t{200}, pcx.size() / 2, pcx.size() - 1}) {
      conv::SourcePicture out;
      EXPECT_FALSE(conv::DecodePicture(conv::FileKind::kPcx, pcx.data(), cut, out, error)) << cut << " bytes";
      EXPECT_EQ(error.rfind("truncated PCX", 0), 0u) << error;
    }
  }
  testpc::RemoveTempDir(dir);
}

}  // namespace

namespace {

void Le16At(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = static_cast<uint8_t>(x);
  v[at + 1] = static_cast<uint8_t>(x >> 8);
}
void Le32At(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  Le16At(v, at, x & 0xFFFF);
  Le16At(v, at + 2, x >> 16);
}

// A BMP of `bits` (4 or 8) with a colour table of `colors` grey entries,
// `compression` and these bytes of pixel data.
std::vector<uint8_t> Bmp(int32_t w, int32_t h, int bits, int compression, int colors, const std::vector<uint8_t>& px) {
  std::vector<uint8_t> f(54 + 4 * colors + px.size(), 0);
  f[0] = 'B', f[1] = 'M';
  Le32At(f, 10, static_cast<uint32_t>(54 + 4 * colors));
  Le32At(f, 14, 40);
  Le32At(f, 18, static_cast<uint32_t>(w));
  Le32At(f, 22, static_cast<uint32_t>(h));
  Le16At(f, 26, 1);
  Le16At(f, 28, static_cast<uint32_t>(bits));
  Le32At(f, 30, static_cast<uint32_t>(compression));
  Le32At(f, 46, static_cast<uint32_t>(colors));
  for (int i = 0; i < colors; ++i) f[54 + 4 * i] = f[55 + 4 * i] = f[56 + 4 * i] = static_cast<uint8_t>(i * 16);
  std::copy(px.begin(), px.end(), f.begin() + 54 + 4 * colors);
  Le32At(f, 2, static_cast<uint32_t>(f.size()));
  return f;
}

}  // namespace

// Run-length BMPs (ImageMagick's BMP3 with -compress RLE, Windows' RLE4 and
// RLE8) and BMPs stored top line first, by hand: runs, values as they
// stand, a jump, the end of a line and of the picture; cut short, refused.
TEST(ConvertDecode, RunLengthAndTopDownBmp) {
  // 6 x 3, the last line in the file first.
  const std::vector<uint8_t> rle8 = {
      3, 5, 0, 3, 1, 2, 3, 0,  // bottom line: 5 5 5, then 1 2 3 as they stand (padded)
      0, 0,                    // end of line
      0, 2, 2, 1,              // middle line: jump two right and one up: the middle line stays 0
      2, 7, 0, 1};             // top line from column 2: 7 7, then the end
  const std::vector<uint8_t> want = {0, 0, 7, 7, 0, 0,  //
                                     0, 0, 0, 0, 0, 0,  //
                                     5, 5, 5, 1, 2, 3};
  // RLE4: runs alternate two values in four bits; values as they stand
  // two to a byte, padded to a word.
  const std::vector<uint8_t> rle4 = {3, 0x55, 0, 3, 0x12, 0x30, 0, 0, 0, 2, 2, 1, 2, 0x77, 0, 1};
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  for (const Case& c : {Case{"RLE8", Bmp(6, 3, 8, 1, 16, rle8)}, Case{"RLE4", Bmp(6, 3, 4, 2, 16, rle4)}}) {
    SCOPED_TRACE(c.what);
    conv::SourcePicture pic;
    std::string error;
    ASSERT_TRUE(conv::DecodePicture(conv::FileKind::kBmp, c.file.data(), c.file.size(), pic, error)) << error;
    ASSERT_EQ(pic.type, conv::SourcePicture::Type::kIndexed);
    EXPECT_EQ(pic.indexed.width, 6);
    EXPECT_EQ(pic.indexed.height, 3);
    EXPECT_EQ(pic.indexed.index, want);
    ASSERT_EQ(pic.indexed.colors.size(), 16u);
    EXPECT_EQ(pic.indexed.colors[7], (std::array<uint8_t, 3>{112, 112, 112}));
    // Without its end the file is refused, not shown with a black top.
    const std::vector<uint8_t> cut(c.file.begin(), c.file.end() - 6);
    EXPECT_FALSE(conv::DecodePicture(conv::FileKind::kBmp, cut.data(), cut.size(), pic, error));
    EXPECT_EQ(error.rfind("truncated BMP", 0), 0u) << error;
  }
  // Top down: the same lines in the other order give the same picture.
  std::vector<uint8_t> bottom_up, top_down;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) bottom_up.push_back(static_cast<uint8_t>(y * 4 + x));
    for (int x = 0; x < 4; ++x) top_down.push_back(static_cast<uint8_t>((2 - y) * 4 + x));
  }
  const std::vector<uint8_t> up = Bmp(4, 3, 8, 0, 16, bottom_up), down = Bmp(4, -3, 8, 0, 16, top_down);
  conv::SourcePicture a, b;
  std::string error;
  ASSERT_TRUE(conv::DecodePicture(conv::FileKind::kBmp, up.data(), up.size(), a, error)) << error;
  ASSERT_TRUE(conv::DecodePicture(conv::FileKind::kBmp, down.data(), down.size(), b, error)) << error;
  EXPECT_EQ(b.rgb.width, 4);
  EXPECT_EQ(b.rgb.height, 3);
  EXPECT_EQ(a.rgb.rgb, b.rgb.rgb);
  const std::vector<uint8_t> rle_down = Bmp(6, -3, 8, 1, 16, rle8);
  ASSERT_TRUE(conv::DecodePicture(conv::FileKind::kBmp, rle_down.data(), rle_down.size(), b, error)) << error;
  EXPECT_EQ(std::vector<uint8_t>(b.indexed.index.begin(), b.indexed.index.begin() + 6),
            (std::vector<uint8_t>{5, 5, 5, 1, 2, 3}));
}

// Tiny files whose headers announce huge pictures are refused from the
// header, before anything is allocated for the pixels, with what is wrong.
TEST(ConvertDecode, HeadersThatTheFileCannotHoldAreRefused) {
  std::vector<uint8_t> bmp = Bmp(8000, 8000, 8, 0, 0, {0, 0, 0, 0});
  std::vector<uint8_t> bmp_rle = Bmp(8000, 8000, 8, 1, 0, std::vector<uint8_t>(1000, 0));
  std::vector<uint8_t> bmp_empty = Bmp(0, 10, 8, 0, 0, {0, 0, 0, 0});
  std::vector<uint8_t> tga(18, 0);
  tga[2] = 2, tga[16] = 32;
  Le16At(tga, 12, 8000), Le16At(tga, 14, 8000);
  std::vector<uint8_t> tga_rle = tga;
  tga_rle[2] = 10;
  tga_rle.resize(2000, 0);
  std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0x40, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> gif_big = gif;
  Le16At(gif_big, 6, 8000), Le16At(gif_big, 8, 8000);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  png.resize(100, 0);
  png[18] = 0x1F, png[22] = 0x1F, png[24] = 8, png[25] = 6;  // 7936 x 7936 RGBA
  std::vector<uint8_t> jpg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, 0x1F, 0x40, 0x1F, 0x40, 1};
  jpg.resize(200, 0);
  std::vector<uint8_t> pcx(1000, 0);
  pcx[0] = 0x0A, pcx[2] = 1, pcx[3] = 8, pcx[65] = 1;
  Le16At(pcx, 8, 3999), Le16At(pcx, 10, 3999), Le16At(pcx, 66, 4000);
  struct Case {
    const char* what;
    conv::FileKind kind;
    const std::vector<uint8_t>* file;
    size_t size;
    const char* message;
  };
  const Case cases[] = {
      {"BMP of 8000 x 8000 in 58 bytes", conv::FileKind::kBmp, &bmp, bmp.size(), "damaged or cut short: a file of 58"},
      {"RLE8 BMP of 8000 x 8000", conv::FileKind::kBmp, &bmp_rle, bmp_rle.size(), "cannot hold 8000 x 8000 pixels"},
      {"BMP without columns", conv::FileKind::kBmp, &bmp_empty, bmp_empty.size(), "damaged: no pixels"},
      {"TGA of 8000 x 8000 in 18 bytes", conv::FileKind::kTga, &tga, tga.size(), "cannot hold 8000 x 8000 pixels"},
      {"RLE TGA of 8000 x 8000", conv::FileKind::kTga, &tga_rle, tga_rle.size(), "cannot hold 8000 x 8000 pixels"},
      {"TGA header cut", conv::FileKind::kTga, &tga, 10, "truncated: the header ends early"},
      {"GIF cut to 7 bytes", conv::FileKind::kGif, &gif, 7, "truncated: the header ends early"},
      {"GIF without lines", conv::FileKind::kGif, &gif, gif.size(), "damaged: no pixels"},
      {"GIF of 8000 x 8000", conv::FileKind::kGif, &gif_big, gif_big.size(), "cannot hold 8000 x 8000 pixels"},
      {"PNG of 7936 x 7936", conv::FileKind::kPng, &png, png.size(), "cannot hold 7936 x 7936 pixels"},
      {"JPEG of 8000 x 8000", conv::FileKind::kJpeg, &jpg, jpg.size(), "cannot hold 8000 x 8000 pixels"},
      {"PCX of 4000 x 4000 in 1000 bytes", conv::FileKind::kPcx, &pcx, pcx.size(), "cannot hold 4000 x 4000 pixels"},
  };
  for (const Case& c : cases) {
    conv::SourcePicture out;
    std::string error;
    EXPECT_FALSE(conv::DecodePicture(c.kind, c.file->data(), c.size, out, error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

// An 8-bit PCX whose last 768 bytes have no 0Ch in front of them holds no
// palette there: it is damaged, not a picture in made-up colours.
TEST(ConvertDecode, PcxPaletteWithoutItsMarkIsRefused) {
  std::vector<uint8_t> pcx(128, 0);
  pcx[0] = 0x0A, pcx[2] = 1, pcx[3] = 8, pcx[65] = 1;
  Le16At(pcx, 8, 15), Le16At(pcx, 10, 15), Le16At(pcx, 66, 16);
  for (int i = 0; i < 16; ++i) pcx.insert(pcx.end(), {0xD0, static_cast<uint8_t>(i)});  // 16 lines of one value
  std::vector<uint8_t> marked = pcx, unmarked = pcx;
  marked.push_back(0x0C);
  unmarked.push_back(0x00);
  for (int i = 0; i < 768; ++i) {
    marked.push_back(static_cast<uint8_t>(i));
    unmarked.push_back(static_cast<uint8_t>(i));
  }
  conv::SourcePicture out;
  std::string error;
  ASSERT_TRUE(conv::DecodePicture(conv::FileKind::kPcx, marked.data(), marked.size(), out, error)) << error;
  EXPECT_EQ(out.indexed.colors[1], (std::array<uint8_t, 3>{3, 4, 5}));
  EXPECT_FALSE(conv::DecodePicture(conv::FileKind::kPcx, unmarked.data(), unmarked.size(), out, error));
  EXPECT_EQ(error, "damaged PCX: no 0Ch byte in front of the 256-colour palette");
}

namespace {

// The mean in linear light of each block, worked out the long way.
RgbImage ShrunkByHand(const RgbImage& src, int f) {
  RgbImage out((src.width + f - 1) / f, (src.height + f - 1) / f);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < 3; ++c) {
        double sum = 0;
        int n = 0;
        for (int v = y * f; v < std::min(src.height, y * f + f); ++v)
          for (int u = x * f; u < std::min(src.width, x * f + f); ++u, ++n) sum += conv::SrgbToLinear(src.At(u, v)[c]);
        // The nearest 8-bit value in linear light.
        int best = 0;
        for (int k = 1; k < 256; ++k)
          if (std::abs(conv::SrgbToLinear(uint8_t(k)) - sum / n) < std::abs(conv::SrgbToLinear(uint8_t(best)) - sum / n))
            best = k;
        out.At(x, y)[c] = uint8_t(best);
      }
  return out;
}

}  // namespace

TEST(ConvertGeometry, RowShrinkerTakesTheMeanOfEachBlockInLinearLight) {
  std::mt19937 rng(28);
  for (auto [w, h, f] : {std::tuple{17, 11, 3}, {64, 64, 4}, {5, 9, 7}, {30, 2, 1}, {256, 3, 256}}) {
    const RgbImage src = Canvas(w, h, [&](int, int) {
      return std::array<uint8_t, 3>{uint8_t(rng()), uint8_t(rng() % 8), uint8_t(rng() % 2 ? 255 : 0)};
    });
    conv::RowShrinker shrink(w, h, f);
    for (int y = 0; y < h; ++y) shrink.AddRow(src.At(0, y));
    const RgbImage got = shrink.Take();
    const RgbImage want = ShrunkByHand(src, f);
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    // Float sums that fall right between two levels may round either way,
    // never further.
    int off = 0;
    for (size_t i = 0; i < got.rgb.size(); ++i) off += std::abs(got.rgb[i] - want.rgb[i]) > 1 ? 100 : got.rgb[i] != want.rgb[i];
    EXPECT_LE(off, static_cast<int>(got.rgb.size() / 50)) << w << "x" << h << " by " << f;
  }
  // Every plain colour stays itself.
  conv::RowShrinker flat(256, 4, 4);
  std::vector<uint8_t> row(256 * 3);
  for (int x = 0; x < 256; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = uint8_t(x / 4 * 4 + 1);
  for (int y = 0; y < 4; ++y) flat.AddRow(row.data());
  const RgbImage grey = flat.Take();
  for (int x = 0; x < 64; ++x) EXPECT_EQ(grey.At(x, 0)[0], x * 4 + 1);
}

TEST(ConvertDecode, LargePicturesComeShrunkToTwiceTheirPlaceOnTheScreen) {
  // A smooth picture with fine lines, 2048 x 1536 and 2000 x 1500: fitted to
  // 256 x 212 each takes 256 x 192, so a JPEG comes at a quarter (the DCT's
  // 1/8 would leave less than twice that), a PNG at a third; without a
  // target, at full size. The screen picture made from either is close to
  // the one made from the whole.
  for (auto [kind, w, h, sw, sh] : {std::tuple{conv::FileKind::kJpeg, 2048, 1536, 512, 384},
                                    std::tuple{conv::FileKind::kPng, 2000, 1500, 667, 500}}) {
    const RgbImage src = Canvas(w, h, [](int x, int y) {
      return std::array<uint8_t, 3>{uint8_t(x / 8), uint8_t(y / 6), uint8_t(x % 97 == 0 ? 255 : 40)};
    });
    std::vector<uint8_t> file;
    auto append = [](void* out, void* data, int size) {
      auto* v = static_cast<std::vector<uint8_t>*>(out);
      v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    if (kind == conv::FileKind::kJpeg)
      ASSERT_TRUE(stbi_write_jpg_to_func(append, &file, w, h, 3, src.rgb.data(), 95));
    else
      ASSERT_TRUE(stbi_write_png_to_func(append, &file, w, h, 3, src.rgb.data(), w * 3));
    const conv::ScreenTarget target{212, conv::FitMode::kFit, conv::AspectMode::kSquare};
    conv::SourcePicture whole, shrunk;
    std::string error;
    ASSERT_TRUE(conv::DecodePicture(kind, file.data(), file.size(), whole, error)) << error;
    ASSERT_TRUE(conv::DecodePicture(kind, file.data(), file.size(), shrunk, error, &target)) << error;
    EXPECT_EQ(whole.rgb.width, w);
    EXPECT_EQ(whole.rgb.height, h);
    EXPECT_EQ(shrunk.rgb.width, sw);
    EXPECT_EQ(shrunk.rgb.height, sh);
    const RgbImage a = conv::FitToScreen(whole.rgb, 212, target.fit, target.aspect);
    const RgbImage b = conv::FitToScreen(shrunk.rgb, 212, target.fit, target.aspect);
    double diff = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) diff += std::abs(a.rgb[i] - b.rgb[i]);
    EXPECT_LT(diff / static_cast<double>(a.rgb.size()), 1.5) << "mean difference of a component";
  }
  // The factor for each way of fitting: twice the screen size kept.
  const conv::ScreenTarget fill{212, conv::FitMode::kFill, conv::AspectMode::kSquare};
  const conv::ScreenTarget stretch{256, conv::FitMode::kStretch, conv::AspectMode::kMsx};
  EXPECT_EQ(conv::ShrinkFactor(4000, 3000, fill, 64, false), 7);  // 283 x 212 on the screen
  EXPECT_EQ(conv::ShrinkFactor(4000, 3000, fill, 8, true), 4);
  EXPECT_EQ(conv::ShrinkFactor(4000, 3000, stretch, 64, false), 5);  // 256 x 256
  EXPECT_EQ(conv::ShrinkFactor(511, 423, fill, 64, false), 1);
}

TEST(ConvertColourWork, TheHistogramAndTheMemoGiveThePlainAnswers) {
  // Keys of few values (all in the table), of many (most in the list), and
  // runs and ramps that share slots; against a sort and a count.
  std::mt19937 rng(28);
  for (int round = 0; round < 40; ++round) {
    const uint32_t distinct = round < 10 ? 1 + rng() % 300 : round < 20 ? 1 + rng() % 20000 : 1u << 24;
    std::vector<uint32_t> keys(1 + rng() % 70000);
    for (size_t i = 0; i < keys.size(); ++i)
      keys[i] = round % 3 == 0 ? static_cast<uint32_t>(i / 7 * 0x010203 % distinct) : rng() % distinct;
    std::vector<uint32_t> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::pair<uint32_t, uint32_t>> want;
    for (uint32_t k : sorted) {
      if (want.empty() || want.back().first != k) want.push_back({k, 0});
      ++want.back().second;
    }
    const std::vector<conv::KeyCount> got = conv::CountColourKeys(keys);
    ASSERT_EQ(got.size(), want.size()) << "round " << round;
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].key, want[i].first) << "round " << round;
      ASSERT_EQ(got[i].count, want[i].second) << "round " << round;
    }
  }
  conv::ColourMemo<uint32_t> memo;
  auto f = [](const uint8_t* p) { return uint32_t(p[0] * 7 + p[1] * 131 + p[2] * 65537); };
  for (int i = 0; i < 200000; ++i) {
    const uint8_t rgb[3] = {uint8_t(rng() % 40), uint8_t(rng()), uint8_t(i % 3)};
    ASSERT_EQ(memo.Get(rgb, f), f(rgb));
  }
}

TEST(ConvertColourWork, AnIndexedPictureGetsTheColoursOfItsPixels) {
  // Pictures of 17 to 256 values, some past the colour table (black), some
  // values sharing a colour, some colours on the grid, few enough grid
  // colours for an exact fit or not; with banks of locked-free starts.
  // Choosing from the values' counts must give what choosing from every
  // pixel's colour gives: the same palette, the same numbers.
  std::mt19937 rng(28);
  for (int round = 0; round < 24; ++round) {
    conv::IndexedImage image;
    image.width = 1 + int(rng() % 256);
    image.height = 1 + int(rng() % 64);
    const int values = 17 + int(rng() % 240);
    image.colors.resize(size_t(round % 4 == 0 ? values - 5 : values));
    for (auto& c : image.colors) {
      if (round % 3 == 0) c = {uint8_t(rng() % 8 * 36), uint8_t(rng() % 8 * 36), uint8_t(rng() % 8 * 36)};
      else c = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
    }
    if (round % 2 == 1 && image.colors.size() > 3) image.colors[1] = image.colors[2];
    for (int i = 0; i < image.width * image.height; ++i)
      image.index.push_back(uint8_t(round % 5 == 0 ? (i / 13) % values : rng() % values));
    conv::MsxPalette bank;
    for (int i = 0; i < 16; ++i) bank[i] = conv::MsxColor{uint8_t(rng() % 8), uint8_t(rng() % 8), uint8_t(rng() % 8)};
    const conv::MsxColors want = conv::ChooseColors(conv::ExpandIndexed(image), bank);
    const conv::MsxColors got = conv::ChooseColors(image, bank);
    for (int i = 0; i < 16; ++i) {
      ASSERT_EQ(got.palette[i].r, want.palette[i].r) << "round " << round << " entry " << i;
      ASSERT_EQ(got.palette[i].g, want.palette[i].g) << "round " << round << " entry " << i;
      ASSERT_EQ(got.palette[i].b, want.palette[i].b) << "round " << round << " entry " << i;
    }
    ASSERT_TRUE(got.numbers == want.numbers) << "round " << round;
  }
}
