// Anti-aliasing of rounded corners: the share of one pixel of a corner square that the quarter
// circle covers, as 0 (outside) to 255 (inside). Pixels the arc misses are decided by two integer
// tests; the pixels it crosses are supersampled on a 4 x 4 grid, all in integer arithmetic.
#pragma once

#include <cstdint>

namespace base {

// Pixel (dx, dy) of a corner of radius r, counted outward from the circle centre in whole pixels:
// it spans [dx, dx + 1] x [dy, dy + 1] from the centre. r = 0 covers everything.
uint64_t corner_coverage(uint64_t dx, uint64_t dy, uint64_t r);

// The pixel whose top-left corner is (x, y), covered by the disc of centre (cx, cy) and radius r,
// from 16 samples at the centres of a 4 x 4 grid; a sample on the circle counts as inside.
uint64_t corner_supersample(uint64_t x, uint64_t y, uint64_t cx, uint64_t cy, uint64_t r);

}  // namespace base
