// The widget gallery run through the real host on a copy of the demo root: what it printed (its
// roles' colours and its widgets' screen rectangles) and the pixels of its screenshots.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/tests/host_fixture.h"

namespace gallery_test {

inline std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct rect {
  uint64_t kind, x, y, w, h;
};

// What the gallery printed: its roles' colours and its widgets' screen rectangles.
struct gallery_run {
  std::string log;
  std::map<std::string, uint32_t> roles;
  std::vector<rect> widgets;
  bool ok = false;
};

inline int channel_gap(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return worst;
}

class GalleryEndToEnd : public host_test::HostTest {
 protected:
  // The demo root under this test's root, in the mode, with tracing on.
  void make_root(const std::string& mode) {
    std::filesystem::copy(std::string(SM_BINARY_DIR) + "/demo-root", root,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    std::ofstream(root + "/etc/theme.conf", std::ios::app) << "mode=" << mode << "\n";
    std::ofstream(root + "/etc/uitrace") << "";
  }

  // The gallery on the screen at the scale, following the script; args go to the program.
  gallery_run run(const std::string& screen, uint64_t scale, const std::string& script_text,
                  const std::string& args = "") {
    const std::string script = root + ".script", out = root + ".out";
    std::ofstream(script) << script_text;
    const std::string cmd = std::string(SM_BINARY_DIR) + "/apps/gallery/gallery --root " + root +
                            " --screen " + screen + " --scale " + std::to_string(scale) +
                            " --script " + script + (args.empty() ? "" : " -- " + args) + " >" +
                            out + " 2>&1";
    gallery_run r;
    const int status = std::system(cmd.c_str());
    r.log = slurp(out);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::istringstream lines(r.log);
    for (std::string line; std::getline(lines, line);) {
      char name[32] = {};
      unsigned colour = 0;
      rect w{};
      unsigned long n = 0;
      if (std::sscanf(line.c_str(), "gallery: role %31[a-z-]=0x%6x", name, &colour) == 2)
        r.roles[name] = colour;
      else if (std::sscanf(line.c_str(), "gallery: widget %lu kind=%lu x=%lu y=%lu w=%lu h=%lu", &n,
                           &w.kind, &w.x, &w.y, &w.w, &w.h) == 6)
        r.widgets.push_back(w);
    }
    std::filesystem::remove(script);
    std::filesystem::remove(out);
    return r;
  }

  // The page shot at 1280 x 800 and at 1920 x 1080 (bands of other heights): the pixels of its
  // w x h window, at (20, 20), that differ.
  uint64_t differ_at_two_widths(const std::string& args, uint64_t w, uint64_t h) {
    const std::string narrow = root + ".1280.png", wide = root + ".1920.png";
    const std::string tail = "\nclose 1\nwait 100\n";
    EXPECT_TRUE(run("1280x800", 1, "caret steady\nwait 300\nshot " + narrow + tail, args).ok);
    EXPECT_TRUE(run("1920x1080", 1, "caret steady\nwait 300\nshot " + wide + tail, args).ok);
    const host_test::image a = host_test::read_png(narrow), b = host_test::read_png(wide);
    std::filesystem::remove(narrow);
    std::filesystem::remove(wide);
    if (a.width < 20 + w || b.width < 20 + w) return ~uint64_t{0};
    uint64_t differ = 0;
    for (uint64_t y = 20; y < 20 + h; ++y)
      for (uint64_t x = 20; x < 20 + w; ++x) differ += a.at(x, y) != b.at(x, y);
    return differ;
  }

  static uint64_t count(const host_test::image& img, const rect& r, uint32_t colour, int tolerance = 0) {
    uint64_t n = 0;
    for (uint64_t y = r.y; y < r.y + r.h && y < img.height; ++y)
      for (uint64_t x = r.x; x < r.x + r.w && x < img.width; ++x) n += channel_gap(img.at(x, y), colour) <= tolerance;
    return n;
  }
};

// Light and dark at UI scales 1 and 2, for the parameterised looks.
struct look_case {
  const char* mode;
  uint64_t scale;
};
inline const look_case LOOKS[] = {{"light", 1}, {"dark", 1}, {"light", 2}, {"dark", 2}};
inline std::string look_name(const ::testing::TestParamInfo<look_case>& i) {
  return std::string(i.param.mode) + std::to_string(i.param.scale);
}

}  // namespace gallery_test
