// The undo history's store on its own: the packed differences, the lines of
// steps with undo, redo and the dropped redo, and the memory bound that lets
// the oldest steps go first.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/history.h"

namespace {

using Image = std::vector<uint8_t>;

constexpr size_t kSize = 66304;  // the size of a picture image: four planes and the DAC

Image Pattern(uint8_t seed) {
  Image im(kSize);
  for (size_t i = 0; i < kSize; ++i) im[i] = static_cast<uint8_t>(i * 7 + seed);
  return im;
}

struct Change {
  const char* name;
  std::function<void(Image&)> apply;
};

// Changes of every shape the packing treats apart.
const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = {
      {"first byte", [](Image& im) { im[0] ^= 1; }},
      {"last byte", [](Image& im) { im[kSize - 1] ^= 0x80; }},
      {"two bytes one apart", [](Image& im) { im[100] ^= 1, im[102] ^= 2; }},
      {"two bytes three apart", [](Image& im) { im[100] ^= 1, im[104] ^= 2; }},
      {"scattered pixels",
       [](Image& im) {
         for (size_t i = 5; i < kSize; i += 997) im[i] = static_cast<uint8_t>(im[i] + 3);
       }},
      {"a filled area (one XOR value)",
       [](Image& im) {
         for (size_t i = 1000; i < 9000; ++i) im[i] ^= 0x5A;
       }},
      {"everything new",
       [](Image& im) {
         for (size_t i = 0; i < kSize; ++i) im[i] = static_cast<uint8_t>(i * 13 + 1);
       }},
      // The most pieces a change can have, for the room the packing takes.
      {"one byte in every four",
       [](Image& im) {
         for (size_t i = 0; i < kSize; i += 4) im[i] ^= 0x11;
       }},
      {"repeats of eight between single literal bytes",
       [](Image& im) {
         for (size_t i = 0; i < kSize; ++i) im[i] ^= static_cast<uint8_t>(i % 9 == 8 ? 1 + i % 7 * 16 : 0x77);
       }},
      {"pixels of one fill in every other byte, some gaps wider",
       [](Image& im) {
         for (size_t i = 3; i < kSize; i += 2 + i % 5 / 4) im[i] ^= 0x0C;
       }},
      {"a repeat inside a literal run",
       [](Image& im) {
         for (size_t i = 200; i < 260; ++i) im[i] ^= static_cast<uint8_t>(i < 220 || i >= 240 ? i : 9);
       }},
  };
  return changes;
}

TEST(HistoryPacking, EveryShapeOfChangeGoesBothWays) {
  for (const Change& c : Changes()) {
    SCOPED_TRACE(c.name);
    const Image before = Pattern(3);
    Image after = before;
    c.apply(after);
    const std::vector<uint8_t> packed = PackDifference(before.data(), after.data(), kSize);
    ASSERT_FALSE(packed.empty());
    Image im = after;
    std::vector<ImageSpan> spans;
    ASSERT_TRUE(ApplyDifference(packed, im.data(), kSize, &spans));
    EXPECT_TRUE(im == before);
    // The spans cover every byte that changed and stay inside the image.
    size_t covered = 0;
    for (const ImageSpan& s : spans) {
      ASSERT_LE(s.Offset + s.Length, kSize);
      covered += s.Length;
    }
    for (size_t i = 0; i < kSize; ++i)
      if (before[i] != after[i]) {
        bool in = false;
        for (const ImageSpan& s : spans) in = in || (i >= s.Offset && i < s.Offset + s.Length);
        ASSERT_TRUE(in) << "byte " << i;
      }
    EXPECT_LE(covered, kSize);
    ASSERT_TRUE(ApplyDifference(packed, im.data(), kSize, nullptr));
    EXPECT_TRUE(im == after);
  }
}

TEST(HistoryPacking, AreasOfOneChangeAreStoredSmall) {
  const Image before = Pattern(0);
  Image after = before;
  for (size_t i = 0; i < kSize; ++i) after[i] ^= 0x11;  // a fill of the whole page from one colour
  EXPECT_LT(PackDifference(before.data(), after.data(), kSize).size(), 64u);
  EXPECT_TRUE(PackDifference(before.data(), before.data(), kSize).empty());
  // A fill of scattered pixels (a winding region): every other byte of a
  // plane, one XOR value, costs a few bytes for each line of a plane.
  Image scattered = before;
  for (size_t i = 0; i < kSize; i += 2) scattered[i] ^= 0x11;
  EXPECT_LE(PackDifference(before.data(), scattered.data(), kSize).size(), kSize / 64 * 12);
}

// The packing written plainly, a byte at a time: the packed bytes of the
// program's word-at-a-time scans must be the same. Blocks of 64 bytes whose
// changed bytes share one XOR value and begin four runs or more go as a
// masked piece; the runs of the stretches between them, changed bytes
// joined across up to two unchanged ones, as literal and repeated pieces.
std::vector<uint8_t> PlainPack(const uint8_t* before, const uint8_t* after, size_t size) {
  std::vector<uint8_t> out;
  size_t end = 0;
  auto varint = [&](uint64_t v) {
    for (; v >= 0x80; v >>= 7) out.push_back(static_cast<uint8_t>(v | 0x80));
    out.push_back(static_cast<uint8_t>(v));
  };
  auto x = [&](size_t i) { return static_cast<uint8_t>(before[i] ^ after[i]); };
  auto piece = [&](size_t offset, size_t length, int kind) {
    varint(offset - end);
    varint(length * 4 + kind);
    end = offset + length;
  };
  auto literal = [&](size_t from, size_t to) {
    if (to <= from) return;
    piece(from, to - from, 0);
    for (size_t i = from; i < to; ++i) out.push_back(x(i));
  };
  auto stretch = [&](size_t i, size_t stop) {
    while (i < stop) {
      if (before[i] == after[i]) {
        ++i;
        continue;
      }
      size_t last = i;
      for (size_t j = i + 1; j < stop && j - last <= 3; ++j)
        if (before[j] != after[j]) last = j;
      size_t lit = i, k = i;
      while (k <= last) {
        size_t r = k;
        while (r + 1 <= last && x(r + 1) == x(k)) ++r;
        if (r - k + 1 >= 8) {
          literal(lit, k);
          piece(k, r - k + 1, 1);
          out.push_back(x(k));
          lit = r + 1;
        }
        k = r + 1;
      }
      literal(lit, last + 1);
      i = last + 1;
    }
  };
  auto masked = [&](size_t block) {
    int value = -1, runs = 0;
    for (size_t i = block; i < block + 64; ++i) {
      if (x(i) == 0) continue;
      if (value >= 0 && x(i) != value) return false;
      value = x(i);
      if (i == block || x(i - 1) == 0) ++runs;
    }
    return runs >= 4;
  };
  size_t from = 0;
  for (size_t block = 0; block + 64 <= size; block += 64) {
    if (!masked(block)) continue;
    stretch(from, block);
    piece(block, 64, 2);
    uint8_t value = 0;
    for (size_t i = block; i < block + 64; ++i) value = x(i) ? x(i) : value;
    out.push_back(value);
    for (size_t b = 0; b < 8; ++b) {
      uint8_t bits = 0;
      for (size_t i = 0; i < 8; ++i) bits = static_cast<uint8_t>(bits | (x(block + 8 * b + i) != 0) << i);
      out.push_back(bits);
    }
    from = block + 64;
  }
  stretch(from, size);
  return out;
}

TEST(HistoryPacking, PacksAsTheByteAtATimePacking) {
  // Random changes of every density over images of few values, so that
  // XOR runs of every length and gaps of every width occur, at both ends.
  std::mt19937 rng(28);
  for (int round = 0; round < 300; ++round) {
    const size_t size = round % 5 == 0 ? kSize : 1 + rng() % 600;
    Image before(size), after(size);
    const unsigned values = 1 + rng() % 4, density = 1 + rng() % 8;
    for (size_t i = 0; i < size; ++i) {
      before[i] = static_cast<uint8_t>(rng() % values);
      after[i] = rng() % 8 < density ? static_cast<uint8_t>(rng() % values) : before[i];
    }
    if (round % 7 == 0)
      for (size_t i = rng() % size, n = rng() % 100; i < size && n > 0; ++i, --n) after[i] = before[i] ^ 0x40;
    ASSERT_EQ(PackDifference(before.data(), after.data(), size), PlainPack(before.data(), after.data(), size))
        << "round " << round;
  }
}

// Damaged steps change nothing: cut short, or running past the image.
TEST(HistoryPacking, ABadStepLeavesTheImageAlone) {
  const Image before = Pattern(1);
  Image after = before;
  for (size_t i = 10; i < 40; ++i) after[i] ^= static_cast<uint8_t>(i);
  after[kSize - 1] ^= 1;
  const std::vector<uint8_t> packed = PackDifference(before.data(), after.data(), kSize);
  for (size_t cut = 1; cut < packed.size(); ++cut) {
    std::vector<uint8_t> shorter(packed.begin(), packed.begin() + static_cast<long>(cut));
    Image im = after;
    if (!ApplyDifference(shorter, im.data(), kSize, nullptr)) {
      EXPECT_TRUE(im == after) << "cut at " << cut;
    }
  }
  Image small(kSize - 1, 0);
  EXPECT_FALSE(ApplyDifference(packed, small.data(), small.size(), nullptr));
  EXPECT_TRUE(small == Image(kSize - 1, 0));
  EXPECT_FALSE(ApplyDifference({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 0x02, 0x00},
                               small.data(), small.size(), nullptr));
}

// A picture that the tests change step by step, with the history beside it.
struct Editor {
  explicit Editor(PictureHistory& h, int slot) : history(h), slot(slot), image(Pattern(static_cast<uint8_t>(slot))) {}
  // Changes n bytes from offset on and records it; false when no step came.
  bool Edit(size_t offset, size_t n, uint8_t x = 0x21) {
    Image before = image;
    for (size_t i = offset; i < offset + n && i < kSize; ++i) image[i] ^= x;
    return history.Record(slot, before.data(), image.data(), kSize);
  }
  bool Undo() { return history.Undo(slot, image.data(), kSize, nullptr); }
  bool Redo() { return history.Redo(slot, image.data(), kSize, nullptr); }
  PictureHistory& history;
  int slot;
  Image image;
};

TEST(History, StepsUndoAndRedoInOrderAndANewStepDropsTheRedo) {
  PictureHistory h(8);
  Editor e(h, 0);
  const Image v0 = e.image;
  ASSERT_TRUE(e.Edit(10, 5));
  const Image v1 = e.image;
  ASSERT_TRUE(e.Edit(12, 900, 0x44));
  const Image v2 = e.image;
  EXPECT_FALSE(e.Edit(0, 0)) << "no change, no step";
  EXPECT_EQ(h.UndoCount(0), 2u);

  ASSERT_TRUE(e.Undo());
  EXPECT_TRUE(e.image == v1);
  ASSERT_TRUE(e.Undo());
  EXPECT_TRUE(e.image == v0);
  EXPECT_FALSE(e.Undo());
  EXPECT_TRUE(e.image == v0);
  EXPECT_EQ(h.RedoCount(0), 2u);
  ASSERT_TRUE(e.Redo());
  EXPECT_TRUE(e.image == v1);
  ASSERT_TRUE(e.Redo());
  EXPECT_TRUE(e.image == v2);
  EXPECT_FALSE(e.Redo());

  ASSERT_TRUE(e.Undo());
  ASSERT_TRUE(e.Edit(3000, 20));
  EXPECT_EQ(h.RedoCount(0), 0u);
  EXPECT_EQ(h.UndoCount(0), 2u);
  EXPECT_FALSE(e.Redo());
  const size_t used = h.MemoryUsed();
  EXPECT_GT(used, 0u);
  h.Clear();
  EXPECT_EQ(h.MemoryUsed(), 0u);
  EXPECT_FALSE(e.Undo());
}

TEST(History, SlotsKeepTheirOwnLinesAndBadSlotsDoNothing) {
  PictureHistory h(8);
  Editor a(h, 1), b(h, 6);
  const Image a0 = a.image, b0 = b.image;
  ASSERT_TRUE(a.Edit(0, 100));
  ASSERT_TRUE(b.Edit(50, 10));
  ASSERT_TRUE(b.Edit(70, 10));
  EXPECT_EQ(h.UndoCount(1), 1u);
  EXPECT_EQ(h.UndoCount(6), 2u);
  ASSERT_TRUE(a.Undo());
  EXPECT_TRUE(a.image == a0);
  EXPECT_EQ(h.UndoCount(6), 2u);
  ASSERT_TRUE(b.Undo());
  ASSERT_TRUE(b.Undo());
  EXPECT_TRUE(b.image == b0);

  Image im = a0;
  for (int slot : {-1, 8, 1000}) {
    EXPECT_FALSE(h.Record(slot, a0.data(), b0.data(), kSize));
    EXPECT_FALSE(h.Undo(slot, im.data(), kSize, nullptr));
    EXPECT_FALSE(h.Redo(slot, im.data(), kSize, nullptr));
    EXPECT_EQ(h.UndoCount(slot), 0u);
  }
}

// At least 256 steps of a stroke's size (60 pixels down a line) in every
// slot fit the default bound.
TEST(History, EverySlotKeepsHundredsOfTypicalSteps) {
  PictureHistory h(8);
  std::vector<Editor> editors;
  for (int s = 0; s < 8; ++s) editors.emplace_back(h, s);
  std::vector<Image> first;
  for (Editor& e : editors) first.push_back(e.image);
  for (size_t i = 0; i < 300; ++i)
    for (Editor& e : editors) {
      Image before = e.image;
      for (size_t k = 0; k < 60; ++k) e.image[(i * 131 + k * 64) % 65536] ^= 0x21;
      ASSERT_TRUE(h.Record(e.slot, before.data(), e.image.data(), kSize));
    }
  for (int s = 0; s < 8; ++s) {
    EXPECT_EQ(h.UndoCount(s), 300u);
    while (editors[s].Undo()) {
    }
    EXPECT_TRUE(editors[s].image == first[s]);
  }
  EXPECT_LE(h.MemoryUsed(), h.MemoryLimit());
}

// Over the bound the oldest steps of all slots go first; the newest stay
// undoable, the picture keeps every change.
TEST(History, TheMemoryBoundDropsTheOldestStepsFirst) {
  // Whole-image steps, all of one packed size.
  auto mask = [](uint8_t seed) {
    Image m(kSize);
    for (size_t i = 0; i < kSize; ++i) m[i] = static_cast<uint8_t>((i * 7 + seed) | 1);
    return m;
  };
  const Image zero(kSize, 0);
  const size_t step = PackDifference(zero.data(), mask(0).data(), kSize).size() + PictureHistory::StepOverhead;
  PictureHistory h(8, 5 * step);
  Editor a(h, 0), b(h, 3);
  std::vector<Image> av{a.image}, bv{b.image};
  auto whole = [&](Editor& e, uint8_t seed) {
    Image before = e.image;
    const Image m = mask(seed);
    for (size_t i = 0; i < kSize; ++i) e.image[i] ^= m[i];
    return e.history.Record(e.slot, before.data(), e.image.data(), kSize);
  };
  // a1 b1 a2 b2 a3 b3 a4 b4: the five newest stay.
  for (uint8_t i = 1; i <= 4; ++i) {
    ASSERT_TRUE(whole(a, static_cast<uint8_t>(10 + i)));
    av.push_back(a.image);
    ASSERT_TRUE(whole(b, static_cast<uint8_t>(20 + i)));
    bv.push_back(b.image);
  }
  EXPECT_LE(h.MemoryUsed(), h.MemoryLimit());
  EXPECT_EQ(h.UndoCount(0), 2u);
  EXPECT_EQ(h.UndoCount(3), 3u);
  while (a.Undo()) {
  }
  EXPECT_TRUE(a.image == av[2]);
  while (b.Undo()) {
  }
  EXPECT_TRUE(b.image == bv[1]);

  // b2 is now the oldest step of all, and every step of b is undone: when
  // it must go, b3 and b4 go with it, as they cannot be redone without it.
  h.SetMemoryLimit(3 * step);
  EXPECT_LE(h.MemoryUsed(), h.MemoryLimit());
  EXPECT_EQ(h.RedoCount(3), 0u);
  EXPECT_EQ(h.RedoCount(0), 2u);
  ASSERT_TRUE(a.Redo());
  EXPECT_TRUE(a.image == av[3]);
  ASSERT_TRUE(a.Undo());
  // A step larger than the whole bound is still kept: the newest always is.
  h.SetMemoryLimit(1);
  EXPECT_EQ(h.MemoryUsed(), 0u);
  ASSERT_TRUE(whole(a, 99));
  EXPECT_EQ(h.UndoCount(0), 1u);
  ASSERT_TRUE(a.Undo());
  EXPECT_TRUE(a.image == av[2]);
}

}  // namespace
