// PIQ.PCX, the title picture. Start-up draws it into page 1 and lets it rise
// from the split at screen line 200 until its top stands on screen line 24;
// above and below it the screen shows colour 0 of this picture's palette
// (page 0, cleared). So the picture is a band of 176 visible lines whose top
// and bottom melt into colour 0: a night sky over a glowing grid, the name
// in gold and what the program is for. Lines below 176 stay out of sight
// and only continue the fade.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "artgen/artgen.h"

namespace artgen {

namespace {
constexpr int kWidth = 256, kHeight = 256;
constexpr int kSeen = 176;      // lines on the screen while the title stands
constexpr int kHorizon = 122;

// Palette plan of the title.
constexpr int kSky = 0;         // 0..47: night sky, 0 at the top (= the screen around)
constexpr int kSkySteps = 48;
constexpr int kFloor = 48;      // 48..79: the floor, fading back to colour 0
constexpr int kGrid = 80;       // 80..111: grid lines, by brightness
constexpr int kGold = 112;      // 112..143: the name's gold, top to bottom
constexpr int kSun = 144;       // 144..175: the sun, top to bottom
constexpr int kOutline = 176, kShadow = 177, kGlint = 178, kWhite = 179, kTextShadow = 180,
              kStarDim = 181, kStar = 182, kGoldEdge = 183;
constexpr int kMsx = 192;       // 192..207: the MSX colours, for the colour bar

Rgb Mix(Rgb a, Rgb b, double t) {
  auto m = [&](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
  return Rgb{m(a.R, b.R), m(a.G, b.G), m(a.B, b.B)};
}

// The name, at a quarter of its size: P, i, q and +.
constexpr const char* kLogo = R"(
#######..........................
########..##.................##..
##....##..##.................##..
##....##.........######......##..
##....##..##....#######...########
########..##...###..###...########
#######...##...##....##......##..
##........##...##....##......##..
##........##...###..###......##..
##........##....#######......##..
##........##.....######..........
.....................##..........
.....................##..........
.....................###.........
)";

// The proportional letters of "MSX Image designer", 7 lines with two more
// for the descender of g.
struct Letter {
  char c;
  const char* rows;  // '|' between rows
};
constexpr Letter kLetters[] = {
    {'M', "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#|.....|....."},
    {'S', ".###.|#...#|#....|.###.|....#|#...#|.###.|.....|....."},
    {'X', "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#|.....|....."},
    {'I', "###|.#.|.#.|.#.|.#.|.#.|###|...|..."},
    {'m', ".....|.....|##.#.|#.#.#|#.#.#|#.#.#|#.#.#|.....|....."},
    {'a', "....|....|.###|...#|.###|#..#|.###|....|...."},
    {'g', "....|....|.###|#..#|#..#|#..#|.###|...#|###."},
    {'e', "....|....|.##.|#..#|####|#...|.###|....|...."},
    {'d', "...#|...#|.###|#..#|#..#|#..#|.###|....|...."},
    {'s', "....|....|.###|#...|.##.|...#|###.|....|...."},
    {'i', "#|.|#|#|#|#|#|.|."},
    {'n', "....|....|###.|#..#|#..#|#..#|#..#|....|...."},
    {'r', "...|...|#.#|##.|#..|#..|#..|...|..."},
    {' ', "..|..|..|..|..|..|..|..|.."},
};

const Letter* Find(char c) {
  for (const Letter& l : kLetters)
    if (l.c == c) return &l;
  return nullptr;
}

int LetterWidth(const Letter& l) { return static_cast<int>(std::strchr(l.rows, '|') - l.rows); }

// Draws s in the proportional letters, scaled; returns the width.
int Words(Canvas* cv, int x, int y, const char* s, int scale, uint8_t ink) {
  int w = 0;
  for (const char* p = s; *p; ++p) {
    const Letter* l = Find(*p);
    if (!l) continue;
    const int lw = LetterWidth(*l);
    if (cv)
      for (int r = 0; r < 9; ++r)
        for (int c = 0; c < lw; ++c)
          if (l->rows[r * (lw + 1) + c] == '#')
            cv->Fill(x + (w + c) * scale, y + r * scale, x + (w + c) * scale + scale - 1,
                     y + r * scale + scale - 1, ink);
    w += lw + 1;
  }
  return (w - 1) * scale;
}

uint32_t Random(uint32_t& s) {
  s = s * 1103515245u + 12345u;
  return (s >> 16) & 0x7FFF;
}
}  // namespace

Palette TitlePalette() {
  Palette p{};
  const Rgb night{0, 0, 6}, dusk{12, 3, 22}, glow{40, 10, 38};
  for (int i = 0; i < kSkySteps; ++i) {
    double t = static_cast<double>(i) / (kSkySteps - 1);
    p[kSky + i] = t < 0.6 ? Mix(night, dusk, t / 0.6) : Mix(dusk, glow, (t - 0.6) / 0.4);
  }
  const Rgb floorNear{14, 2, 20};
  for (int i = 0; i < 32; ++i) p[kFloor + i] = Mix(floorNear, night, i / 31.0);
  const Rgb line{63, 20, 58}, lineCyan{20, 58, 63};
  for (int i = 0; i < 32; ++i) p[kGrid + i] = Mix(night, i < 16 ? line : Mix(line, lineCyan, (i - 16) / 15.0), std::min(1.0, i / 12.0));
  const Rgb goldTop{63, 62, 44}, goldMid{63, 46, 8}, goldLow{44, 16, 4};
  for (int i = 0; i < 32; ++i) {
    double t = i / 31.0;
    p[kGold + i] = t < 0.45 ? Mix(goldTop, goldMid, t / 0.45) : Mix(goldMid, goldLow, (t - 0.45) / 0.55);
  }
  const Rgb sunTop{63, 60, 16}, sunLow{63, 10, 42};
  for (int i = 0; i < 32; ++i) p[kSun + i] = Mix(sunTop, sunLow, i / 31.0);
  p[kOutline] = Rgb{6, 0, 10};
  p[kShadow] = Rgb{16, 2, 24};
  p[kGlint] = Rgb{63, 63, 63};
  p[kWhite] = Rgb{60, 60, 63};
  p[kTextShadow] = Rgb{24, 4, 34};
  p[kStarDim] = Rgb{24, 24, 40};
  p[kStar] = Rgb{54, 54, 63};
  p[kGoldEdge] = Rgb{63, 63, 56};
  const int msx[16][3] = {{0, 0, 0}, {0, 0, 0}, {1, 6, 1}, {3, 7, 3}, {1, 1, 7}, {2, 3, 7}, {5, 1, 1}, {2, 6, 7},
                          {7, 1, 1}, {7, 3, 3}, {6, 6, 1}, {6, 6, 4}, {1, 4, 1}, {6, 2, 5}, {5, 5, 5}, {7, 7, 7}};
  for (int i = 0; i < 16; ++i)
    p[kMsx + i] = Rgb{static_cast<uint8_t>(msx[i][0] * 9), static_cast<uint8_t>(msx[i][1] * 9),
                      static_cast<uint8_t>(msx[i][2] * 9)};
  return p;
}

Canvas TitlePicture() {
  Canvas cv(kWidth, kHeight, 0);
  // Sky: colour 0 for the first lines, then warming towards the horizon.
  for (int y = 0; y < kHorizon; ++y) {
    double t = std::max(0.0, (y - 14.0) / (kHorizon - 14.0));
    cv.Fill(0, y, kWidth - 1, y, static_cast<uint8_t>(kSky + std::lround(t * t * (kSkySteps - 1))));
  }
  uint32_t seed = 1989;
  for (int i = 0; i < 90; ++i) {
    int x = Random(seed) % kWidth, y = 4 + Random(seed) % 70;
    cv.Set(x, y, (Random(seed) % 4) ? kStarDim : kStar);
  }
  for (int i = 0; i < 6; ++i) {  // a few bright ones with a cross
    int x = 8 + Random(seed) % 240, y = 6 + Random(seed) % 60;
    cv.Set(x, y, kGlint);
    cv.Set(x - 1, y, kStarDim);
    cv.Set(x + 1, y, kStarDim);
    cv.Set(x, y - 1, kStarDim);
    cv.Set(x, y + 1, kStarDim);
  }
  // The sun on the horizon, cut by bands that widen towards it.
  const int sx = 128, sr = 26;
  const int gaps[][2] = {{2, 1}, {5, 1}, {9, 2}, {14, 2}, {20, 3}};  // lines above the horizon, height
  for (int y = kHorizon - sr; y < kHorizon; ++y) {
    const int d = kHorizon - y;
    bool gap = false;
    for (auto& g : gaps) gap = gap || (d >= g[0] && d < g[0] + g[1]);
    if (gap) continue;
    const int half = static_cast<int>(std::lround(std::sqrt(static_cast<double>(sr * sr - d * d))));
    cv.Fill(sx - half, y, sx + half, y, static_cast<uint8_t>(kSun + (y - (kHorizon - sr)) * 31 / sr));
  }
  // The floor: a grid running to the vanishing point, fading into colour 0
  // by the last line on the screen.
  for (int y = kHorizon; y < kHeight; ++y) {
    int f = std::min(31, std::max(0, (y - kHorizon) * 31 / (kSeen - 1 - kHorizon)));
    cv.Fill(0, y, kWidth - 1, y, static_cast<uint8_t>(y >= kSeen - 1 ? 0 : kFloor + f));
  }
  auto gridColour = [&](int y) {
    // Dim where the lines crowd at the horizon, brightest in the middle
    // distance, fading out towards the last line on the screen.
    const double t = static_cast<double>(y - kHorizon) / (kSeen - 1 - kHorizon);
    const double b = std::pow(std::sin(3.14159265 * std::min(1.0, t * 1.15)), 0.6);
    return static_cast<uint8_t>(kGrid + std::clamp(static_cast<int>(std::lround(31 * b)), 0, 31));
  };
  for (int k = 0; k < 12; ++k) {  // lines across, closer together far away
    int y = kHorizon + static_cast<int>(std::lround(1.6 * k * k + 1.0 * k));
    if (y >= kSeen - 1) break;
    cv.Fill(0, y, kWidth - 1, y, gridColour(y));
  }
  cv.Fill(0, kHorizon, kWidth - 1, kHorizon, kGrid + 31);
  for (int k = -16; k <= 16; ++k) {  // lines towards the vanishing point
    // Each line of the picture gets the run from this line's x to the next,
    // so the shallow lines at the sides stay unbroken; near the horizon,
    // where the lines would merge, they start later.
    auto xAt = [&](double y) { return sx + k * 1.4 * (y - kHorizon); };
    for (int y = kHorizon + 3 + std::abs(k) * 3 / 2; y < kSeen - 1; ++y) {
      int a = static_cast<int>(std::lround(xAt(y))), b = static_cast<int>(std::lround(xAt(y + 1)));
      if (a > b) std::swap(a, b);
      if (b > a) --b;
      for (int x = std::max(a, 0); x <= std::min(b, kWidth - 1); ++x) cv.Set(x, y, gridColour(y));
    }
  }
  // The name: a quarter-size mask scaled by 4, with an outline, a drop
  // shadow, gold shading from top to bottom and a glint on upper edges.
  const int scale = 4;
  std::vector<std::string> rows;
  for (const char* p = kLogo + 1; *p;) {
    const char* e = std::strchr(p, '\n');
    rows.emplace_back(p, e);
    p = e + 1;
  }
  const int lw = static_cast<int>(rows[0].size()) * scale, lh = static_cast<int>(rows.size()) * scale;
  const int lx = (kWidth - lw) / 2 + 2, ly = 12;
  auto in = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= lw || y >= lh) return false;
    return rows[y / scale][x / scale] == '#';
  };
  auto near = [&](int x, int y, int r) {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (std::abs(dx) + std::abs(dy) <= r + 1 && in(x + dx, y + dy)) return true;
    return false;
  };
  for (int y = -6; y < lh + 10; ++y)
    for (int x = -6; x < lw + 10; ++x)
      if (!near(x, y, 2) && near(x - 4, y - 4, 2)) cv.Set(lx + x, ly + y, kShadow);
  for (int y = -4; y < lh + 4; ++y)
    for (int x = -4; x < lw + 4; ++x) {
      if (in(x, y)) {
        int shade = std::clamp((y % (11 * scale)) * 31 / (11 * scale - 1), 0, 31);
        if (y >= 11 * scale) shade = 31;
        uint8_t c = static_cast<uint8_t>(kGold + shade);
        if (!in(x, y - 1) || !in(x, y - 2)) c = kGoldEdge;
        else if (!in(x - 1, y) || !in(x - 2, y)) c = static_cast<uint8_t>(kGold + std::max(0, shade - 10));
        cv.Set(lx + x, ly + y, c);
      } else if (near(x, y, 2)) {
        cv.Set(lx + x, ly + y, kOutline);
      }
    }
  // A glint where the light catches the P and the +.
  for (int i = 0; i < 2; ++i) {
    int gx = lx + (i == 0 ? 10 : lw - 13), gy = ly + (i == 0 ? 6 : 18);
    cv.Set(gx, gy, kGlint);
    for (int d = 1; d <= 3; ++d) {
      cv.Set(gx - d, gy, d < 3 ? kGlint : kGoldEdge);
      cv.Set(gx + d, gy, d < 3 ? kGlint : kGoldEdge);
      cv.Set(gx, gy - d, d < 3 ? kGlint : kGoldEdge);
      cv.Set(gx, gy + d, d < 3 ? kGlint : kGoldEdge);
    }
  }
  // What it is for, in white with a shadow, over the sun's top.
  const char* subtitle = "MSX Image designer";
  const int tw = Words(nullptr, 0, 0, subtitle, 2, 0);
  const int tx = (kWidth - tw) / 2, ty = ly + lh + 8;
  Words(&cv, tx + 2, ty + 2, subtitle, 2, kTextShadow);
  Words(&cv, tx, ty, subtitle, 2, kWhite);
  // The sixteen colours of the MSX under it, as a thin bar.
  const int by = ty + 19;
  for (int i = 0; i < 16; ++i) {
    int x = 64 + 8 * i;
    cv.Fill(x, by, x + 7, by + 3, static_cast<uint8_t>(kMsx + i));
  }
  cv.Frame(63, by - 1, 64 + 128, by + 4, kOutline);
  // The version, small, in the corner of the sky.
  Text(cv, kWidth - 4 * 11 - 2, 2, "VERSION 0.9", kStarDim);
  return cv;
}

}  // namespace artgen
