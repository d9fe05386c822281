// What the journeys read back from a launcher run: the window's box from the geometry line, a
// control's box on the screen from the layout trace, and the pixels of a screenshot inside a box.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/tests/host_fixture.h"
#include "launcher/tests/launcher_run_fixture.h"

namespace journey {

struct box {
  uint64_t x = 0, y = 0, w = 0, h = 0;
  bool operator==(const box&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const box& b) {
  return os << b.w << "x" << b.h << "+" << b.x << "+" << b.y;
}

// The window's place and size as the launcher gave them after opening it.
inline box window_of(const test::run_result& r) {
  const std::string g = "launcher: geom ";
  return {r.number(g, "x="), r.number(g, "y="), r.number(g, "w="), r.number(g, "h=")};
}

// The screen box of the control with user id `id`, from its last "launcher: rect" line and the
// content origin of the text dump.
inline box control_of(const test::run_result& r, uint64_t id) {
  const std::string prefix = "launcher: rect id=" + std::to_string(id) + " ";
  box out;
  for (const std::string& line : r.lines) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    out = {r.number(line, " x="), r.number(line, " y="), r.number(line, " w="), r.number(line, " h=")};
  }
  out.x += r.number("gadra: texts ", " ax=");
  out.y += r.number("gadra: texts ", " ay=");
  return out;
}

// Pixels inside b that differ from colour.
inline uint64_t ink(const host_test::image& img, const box& b, uint32_t colour) {
  uint64_t n = 0;
  for (uint64_t y = b.y; y < b.y + b.h; y++) {
    for (uint64_t x = b.x; x < b.x + b.w; x++) n += img.at(x, y) != colour;
  }
  return n;
}

// Pixels inside b that are exactly colour.
inline uint64_t exactly(const host_test::image& img, const box& b, uint32_t colour) {
  return b.w * b.h - ink(img, b, colour);
}

// Whether the box at `at` in one shot holds the same pixels as the box of the same size at
// `other` in another.
inline bool same_pixels(const host_test::image& a, const box& at, const host_test::image& b, const box& other) {
  for (uint64_t y = 0; y < at.h; y++) {
    for (uint64_t x = 0; x < at.w; x++) {
      if (a.at(at.x + x, at.y + y) != b.at(other.x + x, other.y + y)) return false;
    }
  }
  return true;
}

// A screenshot's path beside the root copy (outside it, so the launcher never sees it).
inline std::string shot_path(const std::string& root, const std::string& name) { return root + "-" + name + ".png"; }

}  // namespace journey
