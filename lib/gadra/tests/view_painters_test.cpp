// The image view, chart and preview tile painters drawn into a band the test owns: what each
// shows read back from the pixels (an image's own colours, the chart's accent runs turned back
// into values) and from the tile's bar trace.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gadra/paint_chart.h"
#include "gadra/paint_image.h"
#include "gadra/paint_ops.h"
#include "gadra/pointer_cells.h"
#include "gadra/trace.h"
#include "painter_fixture.h"
#include "tarn/text/band_raster.h"
#include "theme/palette.h"

namespace {

using namespace gadra;
using namespace painter_test;

constexpr uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF, YELLOW = 0xFFFF00;

// A picture of four opaque quadrants: red top left, green top right, blue bottom left, yellow
// bottom right, so that every turn puts another colour in each corner.
std::vector<uint32_t> quadrants(uint64_t w, uint64_t h) {
  std::vector<uint32_t> px(w * h);
  for (uint64_t y = 0; y < h; ++y)
    for (uint64_t x = 0; x < w; ++x)
      px[y * w + x] = 0xFF000000 | (y < h / 2 ? (x < w / 2 ? RED : GREEN) : (x < w / 2 ? BLUE : YELLOW));
  return px;
}

class ViewPainters : public PainterTest {
 protected:
  void TearDown() override {
    wconf_set_trace(false);
    pointer() = {};
    PainterTest::TearDown();
  }

  uint64_t image_view(const std::vector<uint32_t>& px, uint64_t iw, uint64_t ih, uint64_t zoom,
                      uint64_t turns, uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
    const uint64_t id = make(KIND_IMAGE_VIEW, nullptr, x, y, w, h);
    widget_set(id, WD_IMAGE_PIXELS, reinterpret_cast<uint64_t>(px.data()));
    widget_set(id, WD_IMAGE_W, iw);
    widget_set(id, WD_IMAGE_H, ih);
    widget_set(id, WD_ZOOM, zoom);
    widget_set(id, WD_ROTATION, turns);
    return id;
  }

  bool untouched(uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) const {
    return count(WINDOW_BG, x0, y0, x1, y1, true) == 0;
  }

  // Inside [x0, x1) x [y0, y1) nothing but the colours given.
  bool only(std::initializer_list<uint32_t> colours, uint64_t x0, uint64_t y0, uint64_t x1,
            uint64_t y1) const {
    for (uint64_t y = y0; y < y1; ++y)
      for (uint64_t x = x0; x < x1; ++x)
        if (std::find(colours.begin(), colours.end(), picture.rgb(x, y)) == colours.end()) return false;
    return true;
  }
};

TEST_F(ViewPainters, ImageTurnedZoomedAndCentredShowsItsCorners) {
  const std::vector<uint32_t> px = quadrants(100, 50);
  struct corner_case {
    const char* what;
    uint64_t zoom, turns;
    // Points inside the shown image (window pixels) and the colour expected there.
    uint64_t x, y;
    uint32_t colour;
  } cases[] = {
      // 200 x 100 from the widget's left edge, top at y: only its left half shows.
      {"zoom 200, top left", 200, 0, 15, 25, RED},
      {"zoom 200, the widget's right edge is the image's middle", 200, 0, 105, 25, RED},
      {"zoom 200, bottom", 200, 0, 15, 115, BLUE},
      // Turned once: 100 x 200 centred in x; red goes to the top right, blue to the top left.
      {"turned once, top left", 200, 1, 15, 25, BLUE},
      {"turned once, top right", 200, 1, 105, 25, RED},
      // Zoom 100: 100 x 50 centred vertically, 25 rows of ground above it.
      {"zoom 100, above the image", 100, 0, 50, 40, INPUT_BG},
      {"zoom 100, bottom right", 100, 0, 105, 90, YELLOW},
      {"turned twice, top left", 100, 2, 15, 50, YELLOW},
      {"turned three times, top left", 100, 3, 40, 25, GREEN},
  };
  for (const corner_case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t id = image_view(px, 100, 50, c.zoom, c.turns, 10, 20, 100, 100);
    paint({id});
    EXPECT_EQ(picture.rgb(c.x, c.y), c.colour);
    EXPECT_EQ(picture.rgb(10, 60), BORDER);  // the frame over the image
    EXPECT_EQ(picture.rgb(110, 60), WINDOW_BG);  // nothing past the widget
  }
}

TEST_F(ViewPainters, ImageWithoutRoomOrZoomShowsGroundAndFrameOnly) {
  const std::vector<uint32_t> px = quadrants(10, 10);
  struct empty_case {
    const char* what;
    bool pixels;
    uint64_t iw, zoom, w;
  } cases[] = {
      {"zoom 0", true, 10, 0, 60},
      {"3 pixels wide", true, 10, 100, 3},
      {"no pixels", false, 10, 100, 60},
      {"image width 0", true, 0, 100, 60},
  };
  for (const empty_case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t id = image_view(px, c.iw, 10, c.zoom, 0, 20, 20, c.w, 60);
    if (!c.pixels) widget_set(id, WD_IMAGE_PIXELS, 0);
    paint({id});
    EXPECT_TRUE(only({INPUT_BG, BORDER}, 20, 20, 20 + c.w, 80));
    EXPECT_EQ(picture.rgb(20, 50), BORDER);
  }
}

TEST_F(ViewPainters, PannedImageShowsItsRestInsideTheWidget) {
  const std::vector<uint32_t> px = quadrants(100, 50);
  // Panned 80 left and 20 up from x = 10: most of the image lies left of the window.
  const uint64_t id = image_view(px, 100, 50, 100, 0, 10, 20, 100, 100);
  widget_set(id, WD_PAN_X, uint64_t(-80));
  widget_set(id, WD_PAN_Y, uint64_t(-40));
  paint({id});
  // The image's top right (green) now starts at the widget's top left.
  EXPECT_EQ(picture.rgb(15, 22), GREEN);
  EXPECT_EQ(picture.rgb(15, 20 + 25 - 40 + 30), YELLOW);
  EXPECT_EQ(picture.rgb(40, 30), INPUT_BG);  // right of the image's end at x 30
  EXPECT_EQ(picture.rgb(5, 30), WINDOW_BG);
}

TEST_F(ViewPainters, SelectionIsATwoPixelAccentFrameInShownPixels) {
  const std::vector<uint32_t> px(40 * 40, 0xFF000000 | GREEN);
  const uint64_t id = image_view(px, 40, 40, 200, 0, 10, 10, 200, 120);
  widget_set(id, WD_IMAGE_MODE, IMAGE_MODE_SELECT);
  pointer().selecting = true;
  pointer().sel_anchor_x = 20;
  pointer().sel_anchor_y = 5;
  pointer().sel_x = 10;
  pointer().sel_y = 15;
  paint({id});
  // Image left 10 + 60 = 70 (80 shown in 200), top 10 + 20; corners (10, 5)..(20, 15), zoomed.
  const uint64_t sx = 70 + 20, sy = 30 + 10, sw = 22, sh = 22;
  for (uint64_t d : {0, 1}) {
    EXPECT_EQ(picture.rgb(sx + d, sy + 10), ACCENT) << d;
    EXPECT_EQ(picture.rgb(sx + sw - 1 - d, sy + 10), ACCENT) << d;
    EXPECT_EQ(picture.rgb(sx + 10, sy + d), ACCENT) << d;
    EXPECT_EQ(picture.rgb(sx + 10, sy + sh - 1 - d), ACCENT) << d;
  }
  EXPECT_EQ(picture.rgb(sx + 2, sy + 10), GREEN);
  EXPECT_EQ(picture.rgb(sx - 1, sy + 10), GREEN);
  // Out of selection mode the same selection is not shown.
  widget_set(id, WD_IMAGE_MODE, 0);
  paint({id});
  EXPECT_EQ(count(ACCENT, 10, 10, 210, 130), 0u);
}

// The software path samples nearest-neighbour and blends by the pixel's alpha itself.
class ImageFallback : public bridge_test::BridgeSoftware {
 protected:
  void SetUp() override {
    BridgeSoftware::SetUp();
    theme::role_set_override(theme::ROLE_INPUT_BG, INPUT_BG);
    theme::role_set_override(theme::ROLE_BORDER, BORDER);
    theme::role_table_rebuild();
  }
  void TearDown() override {
    theme::role_clear_overrides();
    BridgeSoftware::TearDown();
  }
  bridge_test::window_picture picture{64, 64};
};

TEST_F(ImageFallback, SamplesNearestAndBlendsByAlpha) {
  // Two rows of four pixels: opaque red, half-transparent blue, transparent green, opaque white.
  const uint32_t row[4] = {0xFF000000 | RED, 0x80000000 | BLUE, 0x00000000 | GREEN, 0xFFFFFFFF};
  uint32_t px[8];
  std::copy(row, row + 4, px);
  std::copy(row, row + 4, px + 4);
  const uint64_t id = widget_create(KIND_IMAGE_VIEW, nullptr, 40, 10, false);
  const uint64_t words[][2] = {{WD_X, 4},  {WD_Y, 4},       {WD_W, 40},      {WD_H, 10},
                               {WD_IMAGE_PIXELS, reinterpret_cast<uint64_t>(px)},
                               {WD_IMAGE_W, 4}, {WD_IMAGE_H, 2}, {WD_ZOOM, 1000}};
  for (const auto& w : words) widget_set(id, w[0], w[1]);
  picture.lay_whole();
  wpaint_widget(id);
  // 40 x 20 on the screen: ten columns a pixel, the first row over the widget's height.
  EXPECT_EQ(picture.rgb(8, 8), RED);
  EXPECT_EQ(picture.rgb(18, 8), tarn::band_blend(INPUT_BG, BLUE, 0x80));
  EXPECT_EQ(picture.rgb(28, 8), INPUT_BG);
  EXPECT_EQ(picture.rgb(38, 8), 0xFFFFFFu);
  EXPECT_EQ(picture.rgb(4, 8), BORDER);
  // Panned 10 left, past the window's edge: the second pixel's columns from x 4 on.
  widget_set(id, WD_PAN_X, uint64_t(-10));
  picture.fill(bridge_test::WHITE);
  picture.lay_whole();
  wpaint_widget(id);
  EXPECT_EQ(picture.rgb(6, 8), tarn::band_blend(INPUT_BG, BLUE, 0x80));
  EXPECT_EQ(picture.rgb(15, 8), INPUT_BG);
  EXPECT_EQ(picture.rgb(30, 8), 0xFFFFFFu);
  EXPECT_EQ(picture.rgb(2, 8), bridge_test::RGB);
  widget_set(id, WD_PAN_X, 0);
  // Zoom 50 shows every second source pixel, 2 x 1 centred: red, then transparent green.
  widget_set(id, WD_ZOOM, 50);
  widget_set(id, WD_X, 20);
  widget_set(id, WD_W, 4);
  picture.fill(bridge_test::WHITE);
  picture.lay_whole();
  wpaint_widget(id);
  EXPECT_EQ(picture.rgb(21, 8), RED);
  EXPECT_EQ(picture.rgb(22, 8), INPUT_BG);
}

class ChartPainter : public ViewPainters {
 protected:
  void SetUp() override {
    ViewPainters::SetUp();
    theme::theme_rebuild();  // the tokens, as a loaded theme has them
    for (uint64_t t : {theme::TOKEN_SURFACE_SUNKEN, theme::TOKEN_BORDER, theme::TOKEN_SUCCESS})
      ASSERT_NE(token(t), token(theme::TOKEN_ACCENT));
    ASSERT_NE(token(theme::TOKEN_SUCCESS), token(theme::TOKEN_SURFACE_SUNKEN));
    ASSERT_NE(token(theme::TOKEN_SUCCESS), token(theme::TOKEN_BORDER));
  }
  static uint32_t token(uint64_t t) { return uint32_t(theme::theme_get_token(t)) & 0xFFFFFF; }

  // The rows [top, end) of the colour's run in column x, within the chart's rows.
  std::pair<int64_t, int64_t> run(uint64_t x, uint32_t colour) const {
    int64_t top = -1, end = -1;
    for (uint64_t y = CY; y < CY + CH; ++y)
      if (picture.rgb(x, y) == colour) {
        if (top < 0) top = int64_t(y);
        end = int64_t(y) + 1;
      }
    return {top, end};
  }

  static constexpr uint64_t CX = 8, CY = 12, CW = 302, CH = 163;
};

// Seeded random charts, one series at a time: each point's y recovered from its run and the
// previous point's y, turned back into a value, is the value held at the maximum, within one
// step; thin points show only at even indices.
TEST_F(ChartPainter, RunsGiveBackTheirValues) {
  std::mt19937_64 random(20261227);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const uint64_t points = random() % 201;
    // At most 100 steps over 300 pixels keeps each point's run in columns of its own.
    const int64_t range = int64_t(random() % 100 + 1);
    const int64_t maximum = round % 4 == 0 ? 0 : int64_t(random() % 5000 + 1);
    std::vector<uint64_t> values(points);
    for (uint64_t& v : values) v = random() % (uint64_t(maximum) * 3 / 2 + 2);
    const bool thick = round % 2 == 0;
    int64_t params[5] = {int64_t(points), range, 0, 0, maximum};
    params[thick ? CHART_SERIES1 : CHART_SERIES2] = int64_t(reinterpret_cast<uintptr_t>(values.data()));
    const uint64_t id = make(KIND_CHART, nullptr, CX, CY, CW, CH);
    widget_set(id, WD_PARAMS, reinterpret_cast<uint64_t>(params));
    paint({id});
    const uint32_t colour = token(thick ? theme::TOKEN_ACCENT : theme::TOKEN_SUCCESS);
    const int64_t e = int64_t(CH) - 3, d = maximum > 0 ? maximum : 1;
    int64_t previous = 0;
    for (uint64_t i = 0; i < points; ++i) {
      SCOPED_TRACE(i);
      const int64_t px = wpaint_chart_x(id, i);
      if (px + 2 > int64_t(CX + CW)) break;
      const auto [top, end] = run(uint64_t(px), colour);
      const int64_t expected_v = std::min<int64_t>(int64_t(values[i]), d);
      if (!thick && i % 2 == 1) {
        EXPECT_EQ(top, -1);
        previous = wpaint_chart_y(id, values[i]);
        continue;
      }
      ASSERT_GE(top, 0);
      const int64_t extra = thick ? 2 : 1;
      const int64_t py = (i == 0 || top < previous) ? top : end - extra;
      EXPECT_EQ(top, i == 0 ? py : std::min(previous, py));
      EXPECT_EQ(end, (i == 0 ? py : std::max(previous, py)) + extra);
      const int64_t v = (int64_t(CY) + e + 1 - py) * d / std::max<int64_t>(e, 1);
      EXPECT_LE(std::abs(v - expected_v), d / e + 1) << "value " << values[i];
      if (thick) EXPECT_EQ(picture.rgb(uint64_t(px) + 2, uint64_t(py)) == colour, false);
      previous = py;
    }
  }
}

TEST_F(ChartPainter, FrameGridAndNothingPastTheWidget) {
  std::vector<uint64_t> values(300, 7);
  const int64_t params[5] = {300, 100, int64_t(reinterpret_cast<uintptr_t>(values.data())),
                             int64_t(reinterpret_cast<uintptr_t>(values.data())), 10};
  const uint64_t id = make(KIND_CHART, nullptr, 20, 20, 100, 80);
  widget_set(id, WD_PARAMS, reinterpret_cast<uint64_t>(params));
  paint({id});
  EXPECT_TRUE(untouched(120, 0, WINDOW_W, WINDOW_H));
  EXPECT_GT(count(token(theme::TOKEN_ACCENT), 20, 20, 120, 100), 0u);
  for (uint64_t gy : {20 + 80 / 4, 20 + 2 * 80 / 4, 20 + 3 * 80 / 4})
    EXPECT_EQ(picture.rgb(30, gy), token(theme::TOKEN_BORDER)) << gy;
  EXPECT_EQ(picture.rgb(30, 20 + 80 / 4 + 1), token(theme::TOKEN_SURFACE_SUNKEN));
  // A negative range runs the points leftwards, past the left edge.
  const int64_t leftwards[5] = {300, -100, params[2], 0, 10};
  widget_set(id, WD_PARAMS, reinterpret_cast<uint64_t>(leftwards));
  paint({id});
  EXPECT_TRUE(untouched(0, 0, 20, WINDOW_H));
  EXPECT_TRUE(untouched(120, 0, WINDOW_W, WINDOW_H));
  EXPECT_GT(count(token(theme::TOKEN_ACCENT), 20, 20, 22, 100), 0u);
  // Below 8 x 8 nothing at all.
  widget_set(id, WD_H, 7);
  paint({id});
  EXPECT_TRUE(untouched(0, 0, WINDOW_W, WINDOW_H));
}

class TilePainter : public ViewPainters {
 protected:
  void SetUp() override {
    ViewPainters::SetUp();
    const int64_t colours[] = {TILE_GROUND, WIN_FILL, TITLE, 0x111111, BODY, TILE_EDGE, BAR, 0,
                               BUTTON};
    std::copy(std::begin(colours), std::end(colours), params);
    params[9] = 2;
    params[10] = 2;
    params[11] = 30;
    params[14] = int64_t(reinterpret_cast<uintptr_t>("Desk"));
  }
  uint64_t tile(uint64_t x, uint64_t y, uint64_t w, uint64_t h) {
    const uint64_t id = make(KIND_TILE, nullptr, x, y, w, h);
    widget_set(id, WD_PARAMS, reinterpret_cast<uint64_t>(params));
    return id;
  }
  static constexpr uint32_t TILE_GROUND = 0xE8E0D0, WIN_FILL = 0xFAFAFA, TITLE = 0x2040C0;
  static constexpr uint32_t BODY = 0x404040, TILE_EDGE = 0x907050, BAR = 0x30A030, BUTTON = 0xC0C0F0;
  int64_t params[17] = {};
};

TEST_F(TilePainter, BarAndMarkWhereTheParametersPutThem) {
  wconf_set_trace(true);
  // A 200 x 60 tile at (10, 20): inset 4 at radius 0, screen 92 x 52 at (114, 24).
  const uint64_t m = std::max<uint64_t>(wpaint_metric(theme::METRIC_RADIUS_PANEL), 4);
  ASSERT_EQ(m, 4u);
  struct bar_case {
    const char* what;
    int64_t at, centred;
    const char* bar;
    const char* mark;
  } cases[] = {
      {"top", TILE_BAR_TOP, 0, "x=114 y=24 w=92 h=5", "x=117 y=25 w=14 h=3"},
      {"top, centred", TILE_BAR_TOP, 1, "x=114 y=24 w=92 h=5", "x=153 y=25 w=14 h=3"},
      {"left, centred", TILE_BAR_LEFT, 1, "x=114 y=24 w=5 h=52", "x=115 y=43 w=3 h=14"},
      {"right", TILE_BAR_RIGHT, 0, "x=201 y=24 w=5 h=52", "x=202 y=27 w=3 h=14"},
      {"bottom", 0, 0, "x=114 y=71 w=92 h=5", "x=117 y=72 w=14 h=3"},
      {"bottom for any other value", 9, 2, "x=114 y=71 w=92 h=5", "x=117 y=72 w=14 h=3"},
  };
  for (const bar_case& c : cases) {
    SCOPED_TRACE(c.what);
    gadra_test::gate_recorder rec;
    params[12] = c.at;
    params[13] = c.centred;
    const uint64_t id = tile(10, 20, 200, 60);
    paint({id});
    const std::string tail = " kx=10 ky=20 kw=200 kh=60 ein=4\n";
    const auto lines = lines_with(rec, "gadra: kachelbalken ");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string("gadra: kachelbalken ") + c.bar + tail);
    EXPECT_EQ(lines[1], std::string("gadra: kachelbalken ") + c.mark + tail);
  }
}

TEST_F(TilePainter, WindowAndLabelNeedTheirRoom) {
  struct room_case {
    const char* what;
    uint64_t w, h;
    int64_t at;
    bool drawn, window;
    uint64_t window_left;  // the miniature window's border column, from the screen's left
  } cases[] = {
      {"39 wide", 39, 60, 0, false, false, 0},
      {"19 high", 100, 19, 0, false, false, 0},
      {"100 x 29: the window would be 9 high", 100, 29, 0, true, false, 0},
      {"bottom bar", 200, 60, 0, true, true, 8},
      {"left bar", 200, 60, TILE_BAR_LEFT, true, true, 12},
  };
  for (const room_case& c : cases) {
    SCOPED_TRACE(c.what);
    params[12] = c.at;
    const uint64_t id = tile(10, 20, c.w, c.h);
    paint({id});
    EXPECT_EQ(untouched(0, 0, WINDOW_W, WINDOW_H), !c.drawn);
    EXPECT_EQ(count(WIN_FILL, 10, 20, 10 + c.w, 20 + c.h) > 0, c.window);
    EXPECT_EQ(ink(BODY, 10, 20, 10 + 40, 20 + c.h) > 0, c.window);  // the label
    if (c.window) {
      const uint64_t px = 10 + c.w - 92 - 4, row = 20 + 10 + 20;
      EXPECT_EQ(picture.rgb(px + c.window_left, row), TILE_EDGE);
      EXPECT_EQ(picture.rgb(px + c.window_left + 1, row), WIN_FILL);
      EXPECT_NE(picture.rgb(px + c.window_left - 1, row), TILE_EDGE);
    }
  }
}

TEST_F(TilePainter, NarrowTileKeepsItsScreenInsideAndSelectedTileIsRinged) {
  // 60 wide: the 92-pixel screen from x + 4 would reach 36 pixels past the right edge.
  const uint64_t narrow = tile(10, 20, 60, 60);
  paint({narrow});
  EXPECT_TRUE(untouched(70, 0, WINDOW_W, WINDOW_H));
  EXPECT_GT(count(BAR, 10, 20, 70, 80), 0u);
  // Selected: the focus ring's outline in place of the tile's own border, the same in any band.
  const uint64_t id = tile(10, 20, 200, 60);
  widget_set(id, WD_VALUE, 1);
  paint({id});
  EXPECT_GT(count(RING, 100, 20, 120, 22), 0u);
  EXPECT_EQ(count(TILE_EDGE, 10, 20, 210, 22), 0u);
  const std::vector<uint32_t> whole = picture.pixels();
  for (uint64_t rows : {7, 21, 64}) {
    paint_band({id}, rows);
    EXPECT_EQ(picture.pixels(), whole) << rows;
  }
  widget_set(id, WD_VALUE, 0);
  paint({id});
  EXPECT_EQ(picture.rgb(110, 20), TILE_EDGE);
}

}  // namespace
