// The damaged PCX files of the loader tests: five valid pictures made here
// (with and without padding and palette, wider and taller than the page),
// then cut short, given extreme header fields, runs past their end, and bit
// flips, each case with the caller that loads it. The mutations come from
// fixed seeds, so the same files come out on every run.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace pcx_corpus {

using Bytes = std::vector<uint8_t>;

inline uint16_t WordAt(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
inline void SetWord(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The three ways the program loads a PCX picture.
struct PcxCaller {
  const char* name;
  int16_t page;
  int16_t end_line;
  bool file_window;  // through TFilewindow::LoadPCX
};
constexpr PcxCaller kPcxCallers[] = {
    {"file window", 3, 256, true},
    {"menu graphics", 0, 512, false},
    {"title picture", 1, 0, false},
};

// A PCX file: header, run-length data of `line_bytes` bytes a line (the
// bytes past the width are padding), runs carried on across line ends, and
// with `palette` the marker byte and 768 palette bytes.
struct PcxSeed {
  std::string name;
  Bytes file;
  int width, height;
  std::vector<uint8_t> pixels;  // width x height, line by line
  bool palette;
};

inline PcxSeed MakePcx(const std::string& name, int width, int height, int line_bytes, bool palette, uint32_t seed,
                bool noisy) {
  PcxSeed s{name, Bytes(128, 0), width, height, {}, palette};
  std::mt19937 rng(seed);
  Bytes& f = s.file;
  f[0] = 0x0A;
  f[1] = 5;
  f[2] = 1;
  f[3] = 8;
  SetWord(f, 4, 0);
  SetWord(f, 6, 0);
  SetWord(f, 8, static_cast<uint16_t>(width - 1));
  SetWord(f, 10, static_cast<uint16_t>(height - 1));
  f[65] = 1;
  SetWord(f, 66, static_cast<uint16_t>(line_bytes));
  Bytes stream;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < line_bytes; ++x) {
      uint8_t v;
      if (x >= width) v = 0xEE;  // padding: never drawn
      else if (noisy) v = static_cast<uint8_t>(rng());
      else v = static_cast<uint8_t>(((x / 9) * 37 + (y / 5) * 11) ^ (y % 3 == 0 ? 0xC3 : 0));
      if (x < width) s.pixels.push_back(v);
      stream.push_back(v);
    }
  for (size_t i = 0; i < stream.size();) {
    size_t n = 1;
    while (i + n < stream.size() && n < 63 && stream[i + n] == stream[i]) ++n;
    if (n > 1 || stream[i] >= 0xC0) {
      f.push_back(static_cast<uint8_t>(0xC0 | n));
      f.push_back(stream[i]);
    } else {
      f.push_back(stream[i]);
    }
    i += n;
  }
  if (palette) {
    f.push_back(0x0C);
    for (int i = 0; i < 768; ++i) f.push_back(static_cast<uint8_t>(255 - i * 7));
  }
  return s;
}

inline std::vector<PcxSeed> PcxSeeds() {
  std::vector<PcxSeed> seeds;
  seeds.push_back(MakePcx("256x212", 256, 212, 256, true, 1, false));
  seeds.push_back(MakePcx("201x150 padded", 201, 150, 202, true, 2, false));
  seeds.push_back(MakePcx("320x100 no palette", 320, 100, 320, false, 3, false));
  seeds.push_back(MakePcx("256x512 noise", 256, 512, 256, true, 4, true));
  seeds.push_back(MakePcx("7x3", 7, 3, 8, true, 5, false));
  return seeds;
}

// One damaged file and the caller (index into kPcxCallers) that loads it.
struct PcxCase {
  std::string name;
  Bytes file;
  int caller;
};

// Every seed cut at the header's fields, the buffer ends and the palette.
inline std::vector<PcxCase> CutShort() {
  std::vector<PcxCase> out;
  for (const PcxSeed& seed : PcxSeeds()) {
    const size_t size = seed.file.size();
    std::vector<size_t> cuts = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 64, 65, 66, 67, 127, 128, 129, 130, 131,
                                895, 896, 897, size - 769, size - 768, size - 767, size - 1,
                                32768 + 127, 32768 + 128, 32768 + 129, 65536 + 128};
    std::mt19937 rng(11);
    for (int i = 0; i < 4; ++i) cuts.push_back(rng() % size);
    int n = 0;
    for (size_t cut : cuts) {
      if (cut >= size) continue;
      out.push_back({seed.name + " cut at " + std::to_string(cut),
                     Bytes(seed.file.begin(), seed.file.begin() + static_cast<std::ptrdiff_t>(cut)), n++ % 3});
    }
  }
  return out;
}

// Extreme, reversed and refused header fields.
inline std::vector<PcxCase> HeaderFields() {
  std::vector<PcxCase> out;
  const uint16_t values[] = {0, 1, 255, 256, 257, 511, 512, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
  const std::vector<PcxSeed> seeds = PcxSeeds();
  int n = 0;
  for (const PcxSeed& seed : {seeds[0], seeds[1], seeds[4]}) {
    for (size_t field : {4, 6, 8, 10, 66})
      for (uint16_t v : values) {
        Bytes file = seed.file;
        SetWord(file, field, v);
        out.push_back({seed.name + " word " + std::to_string(field) + " = " + std::to_string(v), file, n++ % 3});
      }
    // Both corners at once: the largest picture, reversed ones, one pixel.
    const std::array<uint16_t, 5> corners[] = {
        {0, 0, 0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0, 0, 0},       {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 1},
        {1, 1, 0, 0, 0},               {0x8000, 0x8000, 0x7FFF, 0x7FFF, 0}, {0, 0, 0xFFFF, 0, 0},
        {0, 0, 0, 0xFFFF, 0xFFFF},     {100, 300, 355, 811, 0},          {0x7FFF, 0, 0x80FF, 0x01FF, 0x0100}};
    for (const auto& c : corners)
      for (int caller = 0; caller < 3; ++caller) {
        Bytes file = seed.file;
        for (int i = 0; i < 5; ++i) SetWord(file, i < 4 ? 4 + 2 * i : 66, c[i]);
        out.push_back({seed.name + " corners " + std::to_string(c[0]) + "," + std::to_string(c[1]) + "-" +
                           std::to_string(c[2]) + "," + std::to_string(c[3]),
                       file, caller});
      }
    // Encoding, bits per pixel and planes the loader must refuse or take.
    for (size_t at : {2, 3, 65})
      for (uint8_t v : {0, 1, 2, 3, 4, 8, 24, 255}) {
        Bytes file = seed.file;
        file[at] = v;
        out.push_back({seed.name + " byte " + std::to_string(at) + " = " + std::to_string(v), file, n++ % 3});
      }
  }
  return out;
}

// Header only, runs that go on past the picture and every end line, long
// files; each through all three callers.
inline std::vector<PcxCase> RunsPastTheEnd() {
  const PcxSeed seed = PcxSeeds()[0];
  const Bytes header(seed.file.begin(), seed.file.begin() + 128);
  std::vector<std::pair<std::string, Bytes>> cases;
  cases.push_back({"zero-length", {}});
  cases.push_back({"header only", header});
  Bytes b = header;
  b.push_back(0xC5);  // a run whose value is missing
  cases.push_back({"header and a run byte", b});
  b = header;
  b.insert(b.end(), 768, 0xFF);  // the palette alone, read as pixel data too
  cases.push_back({"header and palette", b});
  // Runs of 63 on and on: 1 MB of pixels from a 70000-byte file, far past
  // the picture's last line and past every caller's end line.
  b = header;
  while (b.size() < 70000) {
    b.push_back(0xFF);
    b.push_back(static_cast<uint8_t>(b.size()));
  }
  cases.push_back({"70000 bytes of long runs", b});
  for (uint16_t height : {uint16_t{0xFFFF}, uint16_t{1023}, uint16_t{767}}) {
    Bytes tall = b;
    SetWord(tall, 10, height);
    cases.push_back({"70000 bytes of runs, Ymax " + std::to_string(height), tall});
  }
  // The last bytes of a valid file turned into runs that never end.
  b = seed.file;
  std::fill(b.end() - 800, b.end(), 0xFF);
  cases.push_back({"tail of run bytes", b});
  b = seed.file;
  b.push_back(0xFF);
  cases.push_back({"a run byte appended", b});
  // Random bytes behind a valid header, long enough for three buffer fills.
  std::mt19937 rng(21);
  b = header;
  SetWord(b, 10, 0xFFFF);
  while (b.size() < 100000) b.push_back(static_cast<uint8_t>(rng()));
  cases.push_back({"100000 random bytes", b});
  std::vector<PcxCase> out;
  for (const auto& [name, file] : cases)
    for (int caller = 0; caller < 3; ++caller) out.push_back({name, file, caller});
  return out;
}

// Random bit flips, half of them in the header, and overwrites with run bytes.
inline std::vector<PcxCase> BitFlips() {
  std::vector<PcxCase> out;
  const std::vector<PcxSeed> seeds = PcxSeeds();
  std::mt19937 rng(31);
  int n = 0;
  for (const PcxSeed& seed : seeds) {
    const int rounds = seed.file.size() > 100000 ? 8 : 24;
    for (int round = 0; round < rounds; ++round) {
      Bytes file = seed.file;
      std::ostringstream what;
      what << seed.name << " round " << round << ":";
      const int flips = 1 + static_cast<int>(rng() % 8);
      for (int i = 0; i < flips; ++i) {
        // Half of the flips go into the header, where they matter most.
        const size_t at = rng() % 2 ? rng() % 128 : rng() % file.size();
        const int bit = static_cast<int>(rng() % 8);
        file[at] ^= static_cast<uint8_t>(1 << bit);
        what << " flip " << at << "." << bit;
      }
      if (round % 4 == 3) {
        const size_t at = 128 + rng() % (file.size() - 128);
        const size_t count = std::min<size_t>(1 + rng() % 300, file.size() - at);
        for (size_t i = 0; i < count; ++i) file[at + i] = static_cast<uint8_t>(rng() % 3 ? 0xC0 | rng() : rng());
        what << " overwrite " << at << "+" << count;
      }
      out.push_back({what.str(), file, n++ % 3});
    }
  }
  return out;
}

}  // namespace pcx_corpus
