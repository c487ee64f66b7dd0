/*
 * Builds the colour histogram in one pass over a hash table, so that only keys which find their
 * slot taken cost a sort.
 */
#include "convert/colour_memo.h"

#include <algorithm>

namespace conv {

std::vector<KeyCount> CountColourKeys(const std::vector<uint32_t>& keys) {
  constexpr uint32_t kSlots = 4096, kNone = 0xFFFFFFFF;
  std::vector<KeyCount> table(kSlots, KeyCount{kNone, 0});
  std::vector<uint32_t> spill;
  for (uint32_t k : keys) {
    // kSlots is a power of two, so the mask keeps the low 12 bits as the slot number.
    KeyCount& slot = table[MixColourKey(k) & (kSlots - 1)];
    if (slot.key == k) {
      ++slot.count;
    } else if (slot.key == kNone) {
      slot = KeyCount{k, 1};
    } else {
      // The first key to arrive keeps the slot; no count is pushed out later.
      spill.push_back(k);
    }
  }
  std::vector<KeyCount> counts;
  for (const KeyCount& slot : table)
    if (slot.key != kNone) counts.push_back(slot);
  std::sort(spill.begin(), spill.end());
  for (size_t i = 0; i < spill.size();) {
    size_t j = i;
    while (j < spill.size() && spill[j] == spill[i]) ++j;
    // Sorted, equal keys stand together: 5, 5, 9 gives 5 twice and 9 once.
    counts.push_back(KeyCount{spill[i], static_cast<uint32_t>(j - i)});
    i = j;
  }
  std::sort(counts.begin(), counts.end(), [](const KeyCount& a, const KeyCount& b) { return a.key < b.key; });
  // A key both in the table and in the list: one entry.
  size_t out = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    if (out > 0 && counts[out - 1].key == counts[i].key) {
      counts[out - 1].count += counts[i].count;
    } else {
      counts[out++] = counts[i];
    }
  }
  counts.resize(out);
  return counts;
}

}  // namespace conv
