// The widget library's one rectangle: unsigned pixels of a window's client area, ends exclusive.
// A rectangle with x0 >= x1 or y0 >= y1 is empty; every empty rectangle counts as the same one.
#pragma once

#include <algorithm>
#include <cstdint>

namespace gadra {

struct wrect {
  uint64_t x0, y0, x1, y1;
  bool operator==(const wrect&) const = default;
};

// The rectangle of a box at (x, y) of w x h pixels.
constexpr wrect wrect_box(uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  return {x, y, x + w, y + h};
}

constexpr bool wrect_empty(wrect r) { return r.x0 >= r.x1 || r.y0 >= r.y1; }

constexpr uint64_t wrect_area(wrect r) {
  return wrect_empty(r) ? 0 : (r.x1 - r.x0) * (r.y1 - r.y0);
}

// What lies in both; an empty rectangle when nothing does.
constexpr wrect wrect_intersect(wrect a, wrect b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// The smallest rectangle holding both; an empty one adds nothing.
constexpr wrect wrect_union(wrect a, wrect b) {
  if (wrect_empty(a)) return b;
  if (wrect_empty(b)) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

constexpr bool wrect_contains(wrect r, uint64_t x, uint64_t y) {
  return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

}  // namespace gadra
