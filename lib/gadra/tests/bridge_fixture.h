// Fixtures of the drawing bridge's tests: a band the test owns laid into the display surface (a
// window-high picture, of which the band is a run of rows), the bridge and the theme back at their
// load-time state, and the demo root's theme files in the emulated host's root.
//
// Without the emulated host no memory can be mapped, so the painter cannot be bound and the bridge
// cannot start: BridgeSoftware draws through the software raster, BridgeHost through the painter.
#pragma once

#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/surface.h"
#include "gadra/bridge.h"
#include "gadra_fixture.h"
#include "theme/theme_load.h"

namespace bridge_test {

constexpr uint32_t WHITE = 0xFFFFFFFF;  // opaque, as the painter leaves what it covers
constexpr uint32_t RGB = 0xFFFFFF;

// A window of w x h pixels; the band holds rows [origin, origin + rows) of it.
class window_picture {
 public:
  window_picture(uint64_t w, uint64_t h, uint32_t fill = WHITE) : w_(w), h_(h), px_(w * h, fill) {}

  void lay_band(uint64_t origin, uint64_t rows) {
    base::surface_state& s = base::surface_get();
    s.band_pixels = px_.data() + origin * w_;
    s.band_stride = w_;
    s.band_rows = rows;
    s.band_origin = origin;
    base::surface_set_clip(0, 0, static_cast<int64_t>(w_), static_cast<int64_t>(h_));
  }
  void lay_whole() { lay_band(0, h_); }
  void fill(uint32_t colour) { px_.assign(px_.size(), colour); }

  uint32_t at(uint64_t x, uint64_t y) const { return px_[y * w_ + x]; }
  uint32_t rgb(uint64_t x, uint64_t y) const { return at(x, y) & RGB; }
  const std::vector<uint32_t>& pixels() const { return px_; }
  uint64_t width() const { return w_; }
  uint64_t height() const { return h_; }

 private:
  uint64_t w_, h_;
  std::vector<uint32_t> px_;
};

// The picture as a PNG file in the build's gallery, for a person to look at.
inline void write_gallery(const window_picture& p, const std::string& name) {
  std::vector<uint32_t> opaque = p.pixels();
  for (uint32_t& v : opaque) v |= 0xFF000000;
  const std::string dir = std::string(SM_BINARY_DIR) + "/gallery";
  std::filesystem::create_directories(dir);
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(p.width());
  img.height = static_cast<png_uint_32>(p.height());
  img.format = PNG_FORMAT_BGRA;  // the little-endian bytes of 0xAARRGGBB words
  EXPECT_TRUE(png_image_write_to_file(&img, (dir + "/" + name).c_str(), 0, opaque.data(), 0, nullptr));
}

inline void forget_all() {
  gadra::bridge_forget_for_tests();
  theme::theme_reset_all();
  gadra_test::forget_gadra();
}

inline std::string read_source(const std::string& path) {
  std::ifstream in(std::string(SM_SOURCE_DIR) + "/" + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bridge without a host behind it: it cannot start.
class BridgeSoftware : public ::testing::Test {
 protected:
  void SetUp() override { forget_all(); }
  void TearDown() override { forget_all(); }
};

// The emulated host behind the bridge, so that it starts on the first band it finds.
class BridgeHost : public gadra_test::GadraHostTest {
 protected:
  void SetUp() override {
    GadraHostTest::SetUp();
    forget_all();
  }
  void TearDown() override {
    forget_all();
    GadraHostTest::TearDown();
  }

  // The demo root's theme files, with its theme.conf but for the mode when one is given.
  void write_demo_theme(const std::string& mode) {
    std::string conf = read_source("demo/root/etc/theme.conf");
    if (!mode.empty()) conf += "mode=" + mode + "\n";
    write_file("/etc/theme.conf", conf, false);
    for (const char* scheme : {"light", "dark", "contrast"})
      write_file(std::string("/etc/schemas/") + scheme,
                 read_source(std::string("demo/root/etc/schemas/") + scheme), false);
  }
};

}  // namespace bridge_test
