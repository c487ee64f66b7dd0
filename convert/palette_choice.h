// Choosing 16 of the 512 MSX colours for a picture. The entries live on
// the 8 x 8 x 8 grid of levels, so they are chosen on it: a median cut in
// OKLab to start, then k-means in which every centre is put on the grid
// colour nearest its cluster's mean (which is the grid colour of least
// squared error for that cluster), then single-level moves of each entry
// while they lower the error. Errors are squared OKLab distances of the
// colours as Piq+ shows them.
#pragma once
#include <array>

#include "convert/picture.h"

namespace conv {

using LockMask = std::array<bool, 16>;

// The palette for `image`, each pixel taken to its nearest entry. Locked
// entries keep their colour from `start`. When the picture's colours, each
// put on its nearest grid colour, fit into the free entries, those are the
// entries (in order of first appearance) and the picture comes back with no
// more error than the grid forces; free entries the picture does not need
// keep their colour from `start`. Without `exact_fit` every free entry is
// chosen by the search below even for a picture whose colours fit (for
// dithering, which can use the entries between them).
MsxPalette ChoosePalette(const RgbImage& image, const MsxPalette& start, const LockMask& locked,
                         bool exact_fit = true);
// The same palette for an indexed picture as for its colours pixel by
// pixel, from each value's count and the order the values first appear.
MsxPalette ChoosePalette(const IndexedImage& image, const MsxPalette& start, const LockMask& locked);

// The grid colour nearest `rgb` in OKLab.
MsxColor NearestGridColor(const uint8_t rgb[3]);

}  // namespace conv
