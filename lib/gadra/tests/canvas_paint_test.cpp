// The canvas widget's band blit: a canvas 50 x 70 (stride 64) under a widget at (10, 100) of
// 80 x 60, painted into band rows of window rows 120..139. Every band pixel is checked against the
// one rectangle that should have been copied; the rest keeps the background.
#include <vector>

#include "gadra/canvas.h"
#include "gadra_fixture.h"

namespace {

using namespace gadra;
using gadra_test::GadraTest;

constexpr uint32_t BACKGROUND = 0x00BBBBBB;
constexpr uint64_t CANVAS_W = 50, CANVAS_H = 70, CANVAS_STRIDE = 64;
constexpr uint64_t WIDGET_X = 10, WIDGET_Y = 100, WIDGET_W = 80, WIDGET_H = 60;
constexpr uint64_t ORIGIN = 120, BAND_ROWS = 20;

// Each canvas pixel names its own row and column.
constexpr uint32_t canvas_pixel(uint64_t x, uint64_t y) {
  return static_cast<uint32_t>(0x00010000 | y << 8 | x);
}

struct blit_case {
  const char* what;
  uint64_t band_stride;
  int64_t clip_x0, clip_y0, clip_x1, clip_y1;
  bool pixels;
  wrect copied;  // window pixels that must come from the canvas
};

const blit_case CASES[] = {
    {"canvas rows 20..39, columns 10..59 of a narrower canvas", 100, 0, 0, 100, 400, true,
     {10, 120, 60, 140}},
    {"clip narrower than the widget", 100, 25, 125, 40, 131, true, {25, 125, 40, 131}},
    {"clip of negative and far edges", 100, -50, -50, 1000, 1000, true, {10, 120, 60, 140}},
    {"band stride ends the copy", 40, 0, 0, 100, 400, true, {10, 120, 40, 140}},
    {"band stride at the widget's left edge copies nothing", 10, 0, 0, 100, 400, true, {}},
    {"clip above the band copies nothing", 100, 0, 0, 100, 120, true, {}},
    {"null pixels copy nothing", 100, 0, 0, 100, 400, false, {}},
};

class CanvasPaint : public GadraTest {
 protected:
  void SetUp() override {
    GadraTest::SetUp();
    for (uint64_t y = 0; y < CANVAS_H; y++) {
      for (uint64_t x = 0; x < CANVAS_STRIDE; x++) canvas[y * CANVAS_STRIDE + x] = canvas_pixel(x, y);
    }
  }

  // A widget of kind 15 set word by word, as placement would leave it.
  uint64_t make_widget(bool with_pixels) {
    const uint64_t id = widget_create(KIND_CANVAS, with_pixels ? canvas.data() : nullptr, 0, 0, true);
    widget_set(id, WD_X, WIDGET_X);
    widget_set(id, WD_Y, WIDGET_Y);
    widget_set(id, WD_W, WIDGET_W);
    widget_set(id, WD_H, WIDGET_H);
    widget_set(id, WD_CANVAS_W, CANVAS_W);
    widget_set(id, WD_CANVAS_H, CANVAS_H);
    widget_set(id, WD_CANVAS_STRIDE, CANVAS_STRIDE);
    return id;
  }

  void set_band(uint64_t stride, const blit_case& c) {
    band.assign(stride * BAND_ROWS, BACKGROUND);
    base::surface_state& s = base::surface_get();
    s.band_pixels = band.data();
    s.band_stride = stride;
    s.band_rows = BAND_ROWS;
    base::surface_set_band_origin(ORIGIN);
    base::surface_set_clip(c.clip_x0, c.clip_y0, c.clip_x1, c.clip_y1);
  }

  std::vector<uint32_t> canvas = std::vector<uint32_t>(CANVAS_STRIDE * CANVAS_H);
  std::vector<uint32_t> band;
};

TEST_F(CanvasPaint, CopiesOnlyWhatEveryLimitLetsThrough) {
  for (const blit_case& c : CASES) {
    gadra_test::forget_gadra();
    const uint64_t id = make_widget(c.pixels);
    set_band(c.band_stride, c);
    wpaint_canvas(id);
    uint64_t wrong = 0;
    for (uint64_t row = 0; row < BAND_ROWS; row++) {
      for (uint64_t x = 0; x < c.band_stride; x++) {
        const uint64_t y = ORIGIN + row;
        const uint32_t want = wrect_contains(c.copied, x, y)
                                  ? canvas_pixel(x - WIDGET_X, y - WIDGET_Y)
                                  : BACKGROUND;
        const uint32_t got = band[row * c.band_stride + x];
        if (got != want && wrong++ < 3) {
          ADD_FAILURE() << c.what << ": window pixel (" << x << ", " << y << ") is 0x" << std::hex
                        << got << ", not 0x" << want;
        }
      }
    }
    EXPECT_EQ(wrong, 0u) << c.what;
  }
}

TEST_F(CanvasPaint, NothingWithoutABand) {
  const uint64_t id = make_widget(true);
  base::surface_set_clip(0, 0, 100, 400);
  wpaint_canvas(id);  // no band mapped: must not write anywhere
  EXPECT_EQ(base::surface_band_pixels(), nullptr);
}

}  // namespace
