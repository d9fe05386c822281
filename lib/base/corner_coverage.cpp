// Corner coverage. Sample positions are kept in eighths of a pixel, where the 4 x 4 grid's centres
// fall on odd whole numbers, so the circle test needs no fractions.
#include "base/corner_coverage.h"

namespace base {
namespace {

constexpr uint64_t FULL = 255;
constexpr uint64_t EIGHTHS = 8;
constexpr uint64_t GRID = 4;
constexpr uint64_t SAMPLE_SHIFT = 4;  // 16 samples: count x 255 >> 4

uint64_t distance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

}  // namespace

uint64_t corner_coverage(uint64_t dx, uint64_t dy, uint64_t r) {
  if (r == 0) return FULL;
  if ((dx + 1) * (dx + 1) + (dy + 1) * (dy + 1) <= r * r) return FULL;  // outer corner inside
  if (dx * dx + dy * dy >= r * r) return 0;                            // inner corner outside
  // Mirror the pixel into a square whose circle centre is at (r, r).
  return corner_supersample(r - 1 - dx, r - 1 - dy, r, r, r);
}

uint64_t corner_supersample(uint64_t x, uint64_t y, uint64_t cx, uint64_t cy, uint64_t r) {
  if (r == 0) return FULL;
  const uint64_t limit = EIGHTHS * EIGHTHS * r * r;
  uint64_t count = 0;
  for (uint64_t j = 0; j < GRID; ++j) {
    const uint64_t ddy = distance(EIGHTHS * y + 2 * j + 1, EIGHTHS * cy);
    for (uint64_t i = 0; i < GRID; ++i) {
      const uint64_t ddx = distance(EIGHTHS * x + 2 * i + 1, EIGHTHS * cx);
      if (ddx * ddx + ddy * ddy <= limit) ++count;
    }
  }
  return count * FULL >> SAMPLE_SHIFT;
}

}  // namespace base
