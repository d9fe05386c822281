// Window painting end to end through the emulated host, read back from screenshots: a window that
// shows its own buffer and one painted band by band show the same canvas alike; a band-painted
// window with a canvas narrower than itself looks the same whatever the band height; and a
// program that changes every pixel but damages a part shows only that part changed.
#include <filesystem>
#include <string>
#include <vector>

#include "base/surface.h"
#include "bridge_fixture.h"
#include "gadra/canvas.h"
#include "gadra/paint.h"
#include "host/compositor.h"
#include "host/display.h"
#include "theme/roles.h"

namespace {

using namespace gadra;
using host_test::image;

constexpr uint64_t W = 160, H = 120;
constexpr uint64_t DIRECT_X = 20, BAND_X = 300, TOP = 30;
constexpr uint64_t PART_X = 40, PART_Y = 50, PART_W = 30, PART_H = 20;

// Every pixel differs from its neighbours and from the same place in the changed pattern.
uint32_t pattern(uint64_t x, uint64_t y, bool changed) {
  const uint32_t p = static_cast<uint32_t>((x * 7 & 0xFF) << 16 | (y * 5 & 0xFF) << 8 | ((x ^ y) & 0xFF));
  return changed ? p ^ 0x00FFFFFF : p;
}

void fill(uint32_t* pixels, uint64_t w, uint64_t h, bool changed) {
  for (uint64_t y = 0; y < h; y++) {
    for (uint64_t x = 0; x < w; x++) pixels[y * w + x] = pattern(x, y, changed);
  }
}

image shot(const std::string& name) {
  const std::string dir = std::string(SM_BINARY_DIR) + "/gallery";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/" + name;
  EXPECT_TRUE(host::compositor_shot(path.c_str()));
  return host_test::read_png(path);
}

// The pixels of a w x h rectangle of the screen, row by row.
std::vector<uint32_t> crop(const image& screen, uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
  std::vector<uint32_t> out;
  if (screen.width < x + w || screen.height < y + h) return out;
  for (uint64_t row = y; row < y + h; row++) {
    for (uint64_t col = x; col < x + w; col++) out.push_back(screen.at(col, row));
  }
  return out;
}

class PaintScreen : public bridge_test::BridgeHost {
 protected:
  void SetUp() override {
    BridgeHost::SetUp();
    write_demo_theme("light");
  }

  // A fresh host and library on a screen of that size, with the demo theme loaded.
  void start(uint64_t screen_w, uint64_t screen_h) {
    host_test::reset_host_services();
    bridge_test::forget_all();
    host::display_set_screen(screen_w, screen_h);
    ASSERT_EQ(base::surface_init(true), 1);
    theme::theme_load();
  }

  // A window with a canvas of cw x h at its top-left corner; with an own buffer the canvas shows
  // that buffer, else the given pixels.
  static uint64_t open(uint64_t x, uint64_t w, uint64_t cw, bool own_buffer, uint32_t* pixels) {
    win_want_own_buffer(own_buffer);
    const uint64_t window = win_create(x, TOP, w, H, "paint", WTYPE_NORMAL);
    win_want_own_buffer(false);
    EXPECT_EQ(win_own_buffer(window) != nullptr, own_buffer);
    uint32_t* shown = own_buffer ? win_own_buffer(window) : pixels;
    fill(shown, cw, H, false);
    widget_begin_column(window, 0, 0, w, H, 0, 0);
    const uint64_t canvas = widget_create_canvas(shown, cw, H);
    EXPECT_EQ(widget_get(canvas, WD_X), 0u);
    EXPECT_EQ(widget_get(canvas, WD_W), cw);
    return canvas;
  }
};

TEST_F(PaintScreen, OwnBufferAndBandsShowTheSameAndOnlyTheDamagedPartChanges) {
  start(640, 480);
  std::vector<uint32_t> band_pixels(W * H);
  const uint64_t direct = open(DIRECT_X, W, W, true, nullptr);
  const uint64_t banded = open(BAND_X, W, W, false, band_pixels.data());
  ASSERT_GT(wpaint_all(), 0u);
  const image first = shot("gadra_paint_direct_and_band.png");
  const std::vector<uint32_t> shown = crop(first, DIRECT_X, TOP, W, H);
  ASSERT_EQ(shown.size(), W * H);
  EXPECT_EQ(shown[0], pattern(0, 0, false));
  EXPECT_EQ(shown[W * H - 1], pattern(W - 1, H - 1, false));
  EXPECT_TRUE(shown == crop(first, BAND_X, TOP, W, H));

  fill(reinterpret_cast<uint32_t*>(widget_get(direct, WD_TEXT)), W, H, true);
  fill(band_pixels.data(), W, H, true);
  damage_widget_part(direct, PART_X, PART_Y, PART_X + PART_W, PART_Y + PART_H);
  damage_widget_part(banded, PART_X, PART_Y, PART_X + PART_W, PART_Y + PART_H);
  EXPECT_EQ(wpaint_all(), 2 * PART_W * PART_H);
  const image second = shot("gadra_paint_part_changed.png");
  ASSERT_EQ(second.pixels.size(), first.pixels.size());
  const wrect parts[] = {wrect_box(DIRECT_X + PART_X, TOP + PART_Y, PART_W, PART_H),
                         wrect_box(BAND_X + PART_X, TOP + PART_Y, PART_W, PART_H)};
  uint64_t wrong = 0;
  for (uint64_t y = 0; y < first.height; y++) {
    for (uint64_t x = 0; x < first.width; x++) {
      const bool inside = wrect_contains(parts[0], x, y) || wrect_contains(parts[1], x, y);
      const bool changed = first.at(x, y) != second.at(x, y);
      if (changed != inside && wrong++ < 3) {
        ADD_FAILURE() << "(" << x << ", " << y << ") " << (inside ? "unchanged" : "changed");
      }
    }
  }
  EXPECT_EQ(wrong, 0u);
}

// 136 band rows at 1920, 32 at 8192: the window is painted in 1 and in 4 bands.
TEST_F(PaintScreen, NarrowCanvasOnTheWindowBackgroundWhateverTheBandHeight) {
  constexpr uint64_t WIDE = 240;
  std::vector<std::vector<uint32_t>> runs;
  for (const uint64_t screen_w : {1920u, 8192u}) {
    SCOPED_TRACE(screen_w);
    start(screen_w, 400);
    std::vector<uint32_t> pixels(W * H);
    open(DIRECT_X, WIDE, W, false, pixels.data());
    ASSERT_GT(wpaint_all(), 0u);
    const image screen = shot("gadra_paint_narrow_canvas_" + std::to_string(screen_w) + ".png");
    runs.push_back(crop(screen, DIRECT_X, TOP, WIDE, H));
    ASSERT_EQ(runs.back().size(), WIDE * H);
    const uint32_t background = static_cast<uint32_t>(theme::role_get_colour(theme::ROLE_WINDOW_BG));
    EXPECT_EQ(runs.back()[W], background);
    EXPECT_EQ(runs.back()[WIDE * H - 1], background);
    EXPECT_EQ(runs.back()[WIDE * (H - 1) + W - 1], pattern(W - 1, H - 1, false));
  }
  EXPECT_TRUE(runs[0] == runs[1]);
}

}  // namespace
