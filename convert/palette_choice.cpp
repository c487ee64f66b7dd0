#include "convert/palette_choice.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "convert/colour_memo.h"
#include "convert/msx_color.h"
#include "convert/oklab.h"

namespace conv {

namespace {

// Pixels of nearly the same colour (the same top five bits of each
// component, about a fifth of a level's step) form one bin, weighted by their count, at their mean colour.
struct Bin {
  Lab lab;
  double weight = 0;
};

// Key: the top five bits of each component above the low three, so that the
// pixels of one bin sort next to each other.
uint32_t BinKey(const uint8_t* p) {
  const uint32_t coarse = static_cast<uint32_t>((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
  const uint32_t fine = static_cast<uint32_t>((p[0] & 7) << 6 | (p[1] & 7) << 3 | (p[2] & 7));
  return coarse << 9 | fine;
}

// The bins of the picture's keys, counted and in ascending order.
std::vector<Bin> MakeBins(const std::vector<KeyCount>& counts) {
  std::vector<Bin> bins;
  size_t i = 0;
  while (i < counts.size()) {
    const uint32_t coarse = counts[i].key >> 9;
    double L = 0, a = 0, b = 0, count = 0;
    for (; i < counts.size() && counts[i].key >> 9 == coarse; ++i) {
      const uint32_t k = counts[i].key;
      const uint8_t rgb[3] = {static_cast<uint8_t>((k >> 19 & 0x1F) << 3 | (k >> 6 & 7)),
                              static_cast<uint8_t>((k >> 14 & 0x1F) << 3 | (k >> 3 & 7)),
                              static_cast<uint8_t>((k >> 9 & 0x1F) << 3 | (k & 7))};
      const Lab lab = SrgbToOklab(rgb);
      const double c = static_cast<double>(counts[i].count);
      L += lab.L * c;
      a += lab.a * c;
      b += lab.b * c;
      count += c;
    }
    bins.push_back(Bin{Lab{static_cast<float>(L / count), static_cast<float>(a / count), static_cast<float>(b / count)},
                       count});
  }
  return bins;
}

std::vector<Bin> MakeBins(const RgbImage& image) {
  const size_t n = static_cast<size_t>(image.width) * image.height;
  std::vector<uint32_t> keys(n);
  for (size_t i = 0; i < n; ++i) keys[i] = BinKey(&image.rgb[3 * i]);
  return MakeBins(CountColourKeys(keys));
}

int NearestGridIndex(const Lab& lab, const std::vector<bool>* taken) {
  const Lab* grid = GridLab();
  int best = -1;
  float best_d = std::numeric_limits<float>::max();
  // Whether a colour is taken matters only for one nearer than the best so
  // far: the same answer as skipping the taken ones first, with far fewer
  // looks at the bits.
  for (int g = 0; g < kGridColors; ++g) {
    const float d = DistanceSquared(lab, grid[g]);
    if (d < best_d && (taken == nullptr || !(*taken)[g])) {
      best_d = d;
      best = g;
    }
  }
  return best;
}

// Median cut of the bins into `count` boxes along the OKLab axis of the
// largest spread; the weighted means of the boxes.
std::vector<Lab> MedianCut(const std::vector<Bin>& bins, int count) {
  // A box is the half-open range [begin, end) of `order`, so splitting it rearranges indices and
  // leaves the bins where they are.
  struct Box {
    size_t begin, end;
    double error;  // weighted squared spread about the mean
    int axis;
  };
  std::vector<size_t> order(bins.size());
  std::iota(order.begin(), order.end(), 0);
  auto component = [&](size_t i, int axis) {
    const Lab& l = bins[i].lab;
    return axis == 0 ? l.L : axis == 1 ? l.a : l.b;
  };
  // Fills in error and axis from the range. Per axis the spread is sum(w x^2) - sum(w x)^2 /
  // sum(w): two bins of weight 1 at 0.2 and 0.6 give 0.4 - 0.64 / 2 = 0.08.
  auto measure = [&](Box& box) {
    double w = 0, sum[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
    for (size_t k = box.begin; k < box.end; ++k) {
      const size_t i = order[k];
      w += bins[i].weight;
      for (int ax = 0; ax < 3; ++ax) {
        const double c = component(i, ax);
        sum[ax] += bins[i].weight * c;
        sq[ax] += bins[i].weight * c * c;
      }
    }
    box.error = 0;
    double widest = -1;
    for (int ax = 0; ax < 3; ++ax) {
      const double var = w > 0 ? sq[ax] - sum[ax] * sum[ax] / w : 0;
      box.error += var;
      if (var > widest) {
        widest = var;
        box.axis = ax;
      }
    }
  };
  std::vector<Box> boxes{{0, bins.size(), 0, 0}};
  measure(boxes[0]);
  while (static_cast<int>(boxes.size()) < count) {
    // A box of one bin cannot be split and ranks at -1. When such a box still comes out largest,
    // the loop ends with fewer than `count` boxes.
    auto it = std::max_element(boxes.begin(), boxes.end(), [](const Box& p, const Box& q) {
      return (p.end - p.begin < 2 ? -1.0 : p.error) < (q.end - q.begin < 2 ? -1.0 : q.error);
    });
    if (it->end - it->begin < 2) break;
    Box box = *it;
    // Sorts this box's own range and leaves the ranges of the other boxes as they are.
    std::sort(order.begin() + box.begin, order.begin() + box.end,
              [&](size_t p, size_t q) { return component(p, box.axis) < component(q, box.axis); });
    double total = 0;
    for (size_t k = box.begin; k < box.end; ++k) total += bins[order[k]].weight;
    double run = 0;
    // The cut falls where half the weight is reached, with at least one bin on either side.
    // Weights 5, 1, 1, 1 are cut after the first; with 1, 1, 1, 5 the loop stops before the last
    // bin and cuts there.
    size_t cut = box.begin + 1;
    for (size_t k = box.begin; k < box.end - 1; ++k) {
      run += bins[order[k]].weight;
      cut = k + 1;
      if (run >= total / 2) break;
    }
    Box low{box.begin, cut, 0, 0}, high{cut, box.end, 0, 0};
    measure(low);
    measure(high);
    *it = low;
    // Comes after the write through `it`, because push_back may reallocate the vector and
    // invalidate the iterator.
    boxes.push_back(high);
  }
  std::vector<Lab> means;
  for (const Box& box : boxes) {
    double w = 0, L = 0, a = 0, b = 0;
    for (size_t k = box.begin; k < box.end; ++k) {
      const Bin& bin = bins[order[k]];
      w += bin.weight;
      L += bin.weight * bin.lab.L;
      a += bin.weight * bin.lab.a;
      b += bin.weight * bin.lab.b;
    }
    if (w > 0) means.push_back(Lab{static_cast<float>(L / w), static_cast<float>(a / w), static_cast<float>(b / w)});
  }
  return means;
}

// The nearest and second-nearest entries of every bin.
struct Assignment {
  // Positions in `entries`, not grid indices or palette slots; d1 and d2 are squared distances.
  std::vector<int> best;
  std::vector<float> d1, d2;
  double total = 0;
};

void Assign(const std::vector<Bin>& bins, const std::vector<int>& entries, Assignment& as) {
  const Lab* grid = GridLab();
  const size_t n = bins.size();
  as.best.assign(n, 0);
  as.d1.assign(n, 0);
  as.d2.assign(n, 0);
  as.total = 0;
  for (size_t i = 0; i < n; ++i) {
    float d1 = std::numeric_limits<float>::max(), d2 = d1;
    int best = 0;
    for (size_t e = 0; e < entries.size(); ++e) {
      const float d = DistanceSquared(bins[i].lab, grid[entries[e]]);
      // The strict comparison gives a tie to the earlier entry. When two locked slots hold the
      // same colour, the first gets the bins and d2 equals d1.
      if (d < d1) {
        d2 = d1;
        d1 = d;
        best = static_cast<int>(e);
      } else if (d < d2) {
        d2 = d;
      }
    }
    as.best[i] = best;
    as.d1[i] = d1;
    as.d2[i] = d2;
    as.total += bins[i].weight * d1;
  }
}


// What a viewer notices first may be small: a red beetle on green leaves,
// a few hundred pixels of a colour far from every entry, which the least
// squared error gives up for finer shades of the leaves. When the worst-
// served colours form such a group (farther than kFar from their entry,
// within kGroup of each other, at least kLeastShare of the picture), the
// free entry whose loss costs least goes to the grid colour nearest the
// group's mean, as long as the total error grows by at most kMostCost.
// Twice at most.
void GiveFarColoursAnEntry(const std::vector<Bin>& bins, std::vector<int>& entries, size_t first_free,
                           const std::vector<bool>& taken, Assignment& as) {
  constexpr float kFar = 0.08f, kGroup = 0.06f;
  constexpr double kLeastShare = 0.0005, kMostCost = 0.06;
  const Lab* grid = GridLab();
  double weight = 0;
  for (const Bin& b : bins) weight += b.weight;
  for (int round = 0; round < 2 && entries.size() > first_free; ++round) {
    Assign(bins, entries, as);
    // The group: around one of the far bins that carry the most error, the
    // one whose far neighbours carry the most.
    std::vector<size_t> far;
    for (size_t i = 0; i < bins.size(); ++i) {
      if (as.d1[i] > kFar * kFar) far.push_back(i);
    }
    if (far.empty()) return;
    auto error_of = [&](size_t i) { return bins[i].weight * as.d1[i]; };
    std::sort(far.begin(), far.end(), [&](size_t p, size_t q) { return error_of(p) > error_of(q); });
    size_t seed = far[0];
    double seed_error = -1;
    for (size_t k = 0; k < far.size() && k < 32; ++k) {
      double e = 0;
      for (size_t i : far) {
        if (DistanceSquared(bins[i].lab, bins[far[k]].lab) <= kGroup * kGroup) e += error_of(i);
      }
      if (e > seed_error) {
        seed_error = e;
        seed = far[k];
      }
    }
    double w = 0, L = 0, A = 0, B = 0;
    for (size_t i : far) {
      if (DistanceSquared(bins[i].lab, bins[seed].lab) > kGroup * kGroup) continue;
      w += bins[i].weight;
      L += bins[i].weight * bins[i].lab.L;
      A += bins[i].weight * bins[i].lab.a;
      B += bins[i].weight * bins[i].lab.b;
    }
    if (w < kLeastShare * weight) return;
    std::vector<bool> used = taken;
    for (int g : entries) used[g] = true;
    const int g = NearestGridIndex(
        Lab{static_cast<float>(L / w), static_cast<float>(A / w), static_cast<float>(B / w)}, &used);
    if (g < 0) return;
    // The total error with entry e given to g, for each free e.
    size_t best_e = entries.size();
    double best_total = as.total * (1 + kMostCost);
    for (size_t e = first_free; e < entries.size(); ++e) {
      double total = 0;
      for (size_t i = 0; i < bins.size() && total < best_total; ++i) {
        const float without = as.best[i] == static_cast<int>(e) ? as.d2[i] : as.d1[i];
        total += bins[i].weight * std::min(without, DistanceSquared(bins[i].lab, grid[g]));
      }
      if (total < best_total) {
        best_total = total;
        best_e = e;
      }
    }
    if (best_e == entries.size()) return;
    entries[best_e] = g;
  }
  Assign(bins, entries, as);
}

}  // namespace

MsxColor NearestGridColor(const uint8_t rgb[3]) {
  // The nearest grid colour in OKLab lies within a level of the nearest
  // level of each component.
  const Lab lab = SrgbToOklab(rgb);
  const Lab* grid = GridLab();
  // The search starts from the component-wise choice, which a tie keeps. It looks at up to 27
  // colours instead of 512, and at 8 in a corner such as (0, 0, 0).
  const int c[3] = {NearestLevel(rgb[0]), NearestLevel(rgb[1]), NearestLevel(rgb[2])};
  MsxColor best{static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])};
  float best_d = DistanceSquared(lab, grid[GridIndex(best)]);
  for (int r = std::max(0, c[0] - 1); r <= std::min(7, c[0] + 1); ++r) {
    for (int g = std::max(0, c[1] - 1); g <= std::min(7, c[1] + 1); ++g) {
      for (int b = std::max(0, c[2] - 1); b <= std::min(7, c[2] + 1); ++b) {
        const MsxColor m{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        const float d = DistanceSquared(lab, grid[GridIndex(m)]);
        if (d < best_d) {
          best_d = d;
          best = m;
        }
      }
    }
  }
  return best;
}

namespace {

// The picture's colours on the grid, in order of first appearance, put into
// the free slots when they fit there; false when they do not. The colours
// come in the order `colour(i)` gives them, i from 0 to count - 1.
template <class Colour>
bool FitExactly(size_t count, Colour colour, const std::vector<bool>& taken, const std::vector<int>& free_slots,
                MsxPalette& palette) {
  std::vector<int> needed;
  std::vector<bool> seen(kGridColors, false);
  ColourMemo<int> grid_of;
  for (size_t i = 0; i < count; ++i) {
    const int grid = grid_of.Get(colour(i), [](const uint8_t* p) { return GridIndex(NearestGridColor(p)); });
    if (seen[grid]) continue;
    seen[grid] = true;
    if (taken[grid]) continue;
    needed.push_back(grid);
    if (needed.size() > free_slots.size()) return false;
  }
  for (size_t k = 0; k < needed.size(); ++k) palette[free_slots[k]] = GridColor(needed[k]);
  return true;
}

// The entries to start from, as grid colours: the locked ones first, fixed,
// then the free ones from a median cut of the bins, each on the nearest grid
// colour not yet taken (any free colour when the cut gives too few).
std::vector<int> SeedEntries(const std::vector<Bin>& bins, const MsxPalette& start, const LockMask& locked,
                             int free_count, const std::vector<bool>& taken) {
  std::vector<int> entries;
  for (int i = 0; i < 16; ++i)
    if (locked[i]) entries.push_back(GridIndex(start[i]));
  const size_t first_free = entries.size();
  std::vector<bool> used = taken;
  for (const Lab& mean : MedianCut(bins, free_count)) {
    const int g = NearestGridIndex(mean, &used);
    if (g < 0) break;
    used[g] = true;
    entries.push_back(g);
  }
  while (static_cast<int>(entries.size() - first_free) < free_count) {
    const int g = NearestGridIndex(Lab{}, &used);
    used[g] = true;
    entries.push_back(g);
  }
  return entries;
}

// Lloyd's rounds: each free entry to the grid colour nearest its cluster's
// mean; an entry left without pixels goes to the bin that is worst served.
// Ends with `as` assigned to the entries it leaves.
void LloydRounds(const std::vector<Bin>& bins, std::vector<int>& entries, size_t first_free,
                 const std::vector<bool>& taken, Assignment& as, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    Assign(bins, entries, as);
    std::vector<double> w(entries.size(), 0), L(entries.size(), 0), A(entries.size(), 0), B(entries.size(), 0);
    for (size_t i = 0; i < bins.size(); ++i) {
      const int e = as.best[i];
      w[e] += bins[i].weight;
      L[e] += bins[i].weight * bins[i].lab.L;
      A[e] += bins[i].weight * bins[i].lab.a;
      B[e] += bins[i].weight * bins[i].lab.b;
    }
    std::vector<bool> now = taken;
    // Heaviest clusters choose first, so two entries never share a colour.
    std::vector<size_t> order;
    for (size_t e = first_free; e < entries.size(); ++e) order.push_back(e);
    std::sort(order.begin(), order.end(), [&](size_t p, size_t q) { return w[p] > w[q]; });
    bool changed = false;
    std::vector<bool> served(bins.size(), false);
    for (size_t e : order) {
      int g;
      if (w[e] > 0) {
        g = NearestGridIndex(Lab{static_cast<float>(L[e] / w[e]), static_cast<float>(A[e] / w[e]),
                                 static_cast<float>(B[e] / w[e])},
                             &now);
      } else {
        size_t worst = 0;
        double worst_err = -1;
        for (size_t i = 0; i < bins.size(); ++i) {
          const double err = bins[i].weight * as.d1[i];
          if (!served[i] && err > worst_err) {
            worst_err = err;
            worst = i;
          }
        }
        served[worst] = true;
        g = NearestGridIndex(bins[worst].lab, &now);
      }
      if (g < 0) continue;
      now[g] = true;
      if (g != entries[e]) changed = true;
      entries[e] = g;
    }
    if (!changed) break;
  }
  Assign(bins, entries, as);
}

// The grid colour one level away from free entry e (of the 26 around it)
// that lowers the error most, or -1 when none does. The error of each bin
// without that entry is its nearest or, when that was the entry, its
// second-nearest distance.
int BestSingleLevelMove(const std::vector<Bin>& bins, const std::vector<int>& entries, size_t e,
                        const std::vector<bool>& taken, const Assignment& as) {
  const Lab* grid = GridLab();
  std::vector<bool> now = taken;
  for (int g : entries) now[g] = true;
  const MsxColor c = GridColor(entries[e]);
  // The free grid colours around the entry, in the order they are tried.
  int candidates[26];
  Lab candidate_lab[26];
  int count = 0;
  for (int dr = -1; dr <= 1; ++dr) {
    for (int dg = -1; dg <= 1; ++dg) {
      for (int db = -1; db <= 1; ++db) {
        const int r = c.r + dr, g = c.g + dg, b = c.b + db;
        if ((dr | dg | db) == 0 || r < 0 || r > 7 || g < 0 || g > 7 || b < 0 || b > 7) continue;
        const int cand = r * 64 + g * 8 + b;
        if (now[cand]) continue;
        candidates[count] = cand;
        candidate_lab[count++] = grid[cand];
      }
    }
  }
  // The change of the error for each candidate, its bins summed in their
  // order as for one candidate after another, but each bin read once.
  double delta[26] = {};
  for (size_t i = 0; i < bins.size(); ++i) {
    const Lab lab = bins[i].lab;
    const double weight = bins[i].weight;
    const float without = as.best[i] == static_cast<int>(e) ? as.d2[i] : as.d1[i];
    const float nearest = as.d1[i];
    for (int k = 0; k < count; ++k) {
      const float d = std::min(without, DistanceSquared(lab, candidate_lab[k]));
      delta[k] += weight * (d - nearest);
    }
  }
  double best_delta = -1e-9;
  int best_g = -1;
  for (int k = 0; k < count; ++k) {
    if (delta[k] < best_delta) {
      best_delta = delta[k];
      best_g = candidates[k];
    }
  }
  return best_g;
}

// Sweeps of single-level moves over the free entries, each followed by a few
// Lloyd's rounds, until a sweep improves nothing.
void SingleLevelMoves(const std::vector<Bin>& bins, std::vector<int>& entries, size_t first_free,
                      const std::vector<bool>& taken, Assignment& as) {
  for (int sweep = 0; sweep < 4; ++sweep) {
    bool improved = false;
    for (size_t e = first_free; e < entries.size(); ++e) {
      const int best_g = BestSingleLevelMove(bins, entries, e, taken, as);
      if (best_g >= 0) {
        entries[e] = best_g;
        Assign(bins, entries, as);
        improved = true;
      }
    }
    if (!improved) break;
    LloydRounds(bins, entries, first_free, taken, as, 4);
  }
}

// ChoosePalette of a picture given by `fit` (FitExactly over its pixels)
// and `bins` (its bins).
template <class Fit, class Bins>
MsxPalette Choose(bool empty, const MsxPalette& start, const LockMask& locked, bool exact_fit, Fit fit, Bins make_bins) {
  MsxPalette palette = start;
  std::vector<int> free_slots;
  std::vector<bool> taken(kGridColors, false);
  for (int i = 0; i < 16; ++i) {
    if (locked[i]) {
      taken[GridIndex(start[i])] = true;
    } else {
      free_slots.push_back(i);
    }
  }
  if (free_slots.empty() || empty) return palette;
  if (exact_fit && fit(taken, free_slots, palette)) return palette;

  const std::vector<Bin> bins = make_bins();
  const int free_count = static_cast<int>(free_slots.size());
  std::vector<int> entries = SeedEntries(bins, start, locked, free_count, taken);
  const size_t first_free = entries.size() - free_count;
  Assignment as;
  LloydRounds(bins, entries, first_free, taken, as, 24);
  SingleLevelMoves(bins, entries, first_free, taken, as);
  GiveFarColoursAnEntry(bins, entries, first_free, taken, as);

  for (size_t e = first_free; e < entries.size(); ++e) palette[free_slots[e - first_free]] = GridColor(entries[e]);
  return palette;
}

}  // namespace

MsxPalette ChoosePalette(const RgbImage& image, const MsxPalette& start, const LockMask& locked, bool exact_fit) {
  const size_t n = static_cast<size_t>(image.width) * image.height;
  return Choose(
      image.width <= 0 || image.height <= 0, start, locked, exact_fit,
      [&](const std::vector<bool>& taken, const std::vector<int>& free_slots, MsxPalette& palette) {
        return FitExactly(
            n, [&](size_t i) { return &image.rgb[3 * i]; }, taken, free_slots, palette);
      },
      [&] { return MakeBins(image); });
}

MsxPalette ChoosePalette(const IndexedImage& image, const MsxPalette& start, const LockMask& locked) {
  // Each value's colour (black past the table) and count, and the values in
  // the order the pixels first show them: all that the choice sees of the
  // pixels.
  const std::array<std::array<uint8_t, 3>, 256> colours = IndexedColours(image);
  std::array<uint32_t, 256> count{};
  std::vector<uint8_t> order;
  for (uint8_t v : image.index) {
    if (count[v]++ == 0) order.push_back(v);
  }
  return Choose(
      image.width <= 0 || image.height <= 0, start, locked, true,
      [&](const std::vector<bool>& taken, const std::vector<int>& free_slots, MsxPalette& palette) {
        return FitExactly(
            order.size(), [&](size_t i) { return colours[order[i]].data(); }, taken, free_slots, palette);
      },
      [&] {
        // The keys of the values, merged where two values share a colour.
        std::vector<KeyCount> keys;
        for (uint8_t v : order) keys.push_back(KeyCount{BinKey(colours[v].data()), count[v]});
        std::sort(keys.begin(), keys.end(), [](const KeyCount& a, const KeyCount& b) { return a.key < b.key; });
        size_t out = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
          if (out > 0 && keys[out - 1].key == keys[i].key) {
            keys[out - 1].count += keys[i].count;
          } else {
            keys[out++] = keys[i];
          }
        }
        keys.resize(out);
        return MakeBins(keys);
      });
}

}  // namespace conv
