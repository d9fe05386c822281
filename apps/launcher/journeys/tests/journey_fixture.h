// A journey: the real launcher on a fresh copy of the demo root with tracing on, an app with an
// Arabic title added beside the demo's bundles, driven by a script with spawning off. What it
// hands back is read as a user would check it: the trace and host lines, the accessibility
// dump and the screenshots' pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gallery.h"
#include "host/compositor.h"
#include "host/tests/host_fixture.h"
#include "launcher/tests/launcher_run_fixture.h"

namespace journey {

using test::run_result;

// The added app ("notes"): its title joins every letter it can, and its lam and alef make one
// ligature, so an unshaped drawing of it looks plainly different.
inline const std::string ARABIC_TITLE = "\xD9\x85\xD9\x84\xD8\xA7\xD8\xAD\xD8\xB8\xD8\xA7\xD8\xAA";
inline const std::string ARABIC_BUNDLE = "/apps/notes.kpa";
// The demo root's own file of that name in anna's indexed home.
inline const std::string ARABIC_FILE = "/users/anna/Documents/" + ARABIC_TITLE + ".txt";

struct box {
  int64_t x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  int64_t right() const { return x + w; }
  int64_t bottom() const { return y + h; }
};

inline std::string n(int64_t v) { return std::to_string(v); }

// The value behind key in line (0 without it).
inline int64_t value_of(const std::string& line, const std::string& key) {
  const size_t at = line.find(key);
  return at == std::string::npos ? 0 : std::strtoll(line.c_str() + at + key.size(), nullptr, 10);
}

// The launcher's window on the screen, from its geometry line.
inline box window_of(const run_result& r) {
  const size_t i = r.find("launcher: geom ");
  if (i == std::string::npos) return {};
  const std::string& l = r.lines[i];
  return {value_of(l, "x="), value_of(l, "y="), value_of(l, "w="), value_of(l, "h=")};
}

// The screen box of the last "launcher: rect id=<id> " line, its window at window_of.
inline box rect_of(const run_result& r, uint64_t id) {
  const box win = window_of(r);
  const std::string prefix = "launcher: rect id=" + n(static_cast<int64_t>(id)) + " ";
  box out;
  for (const std::string& l : r.lines) {
    if (l.compare(0, prefix.size(), prefix) != 0) continue;
    out = {win.x + value_of(l, " x="), win.y + value_of(l, " y="), value_of(l, " w="), value_of(l, " h=")};
  }
  return out;
}

// The lines of the host, in their order.
inline std::vector<std::string> host_lines(const run_result& r) {
  std::vector<std::string> out;
  for (const std::string& l : r.lines) {
    if (l.compare(0, 6, "host: ") == 0) out.push_back(l);
  }
  return out;
}

// Pixels of b that are not the colour.
inline uint64_t differing(const host_test::image& img, box b, uint32_t colour) {
  uint64_t count = 0;
  for (int64_t y = b.y; y < b.bottom(); y++) {
    for (int64_t x = b.x; x < b.right(); x++) count += img.at(uint64_t(x), uint64_t(y)) != colour;
  }
  return count;
}

// Pixels of b where two shots differ.
inline uint64_t changed(const host_test::image& a, const host_test::image& b, box area) {
  uint64_t count = 0;
  for (int64_t y = area.y; y < area.bottom(); y++) {
    for (int64_t x = area.x; x < area.right(); x++)
      count += a.at(uint64_t(x), uint64_t(y)) != b.at(uint64_t(x), uint64_t(y));
  }
  return count;
}

// The bounding box of the ink in area: pixels farther from the background, in their strongest
// channel, than a quarter of the farthest one, so that the faint edge of anti-aliasing counts as
// it does in a coverage mask cut at a quarter.
inline box ink_of(const host_test::image& img, box area, uint32_t background) {
  const auto distance = [background](uint32_t c) {
    int d = 0;
    for (int shift : {0, 8, 16})
      d = std::max(d, std::abs(static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((background >> shift) & 0xFF)));
    return d;
  };
  int full = 0;
  for (int64_t y = area.y; y < area.bottom(); y++) {
    for (int64_t x = area.x; x < area.right(); x++) full = std::max(full, distance(img.at(uint64_t(x), uint64_t(y))));
  }
  int64_t x0 = area.right(), y0 = area.bottom(), x1 = area.x - 1, y1 = area.y - 1;
  for (int64_t y = area.y; y < area.bottom(); y++) {
    for (int64_t x = area.x; x < area.right(); x++) {
      if (full == 0 || 4 * distance(img.at(uint64_t(x), uint64_t(y))) <= full) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  return x1 < x0 ? box{} : box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

class journey_run : public test::launcher_run {
 protected:
  void SetUp() override {
    launcher_run::SetUp();
    write_file(ARABIC_BUNDLE + "/INFO",
               "name=" + ARABIC_TITLE +
                   "\ninfo=Short notes and lists\nkeys=memo jottings\nfassung=1.0\nicon=#8e24aa\nnet=real\n",
               false);
    write_file(ARABIC_BUNDLE + "/start", "#!/bin/sh\necho \"started notes\" >&2\n", true);
  }

  void TearDown() override {
    for (const std::string& f : outputs_) std::filesystem::remove(f);
    launcher_run::TearDown();
  }

  // A file a script writes beside the root (a shot, a dump), removed after the test.
  std::string output(const std::string& name) {
    outputs_.push_back(root + "-" + name);
    return outputs_.back();
  }
  std::string shot(const std::string& name) { return output(name + ".png"); }
  static host_test::image picture(const std::string& path) { return host_test::read_png(path); }

 private:
  std::vector<std::string> outputs_;
};

}  // namespace journey
