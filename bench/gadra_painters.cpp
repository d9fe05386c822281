// The widget painters on one core: a page of every kind they paint (buttons in each state,
// wrapping labels, check boxes, sliders, fields with a selection and a password, two-line lists,
// tables, tab strips, menu bars, dropdowns, separators, scroll bars, tiles, cards, charts and
// image views) filling a 1280 x 800 window, repainted whole through the band path with the demo
// root's fonts, as the program paints it (bands of 204 rows, each pushed to the host). The same
// page with every text empty gives the bridge shapes' part; the difference is glyph drawing.
//
// The image view's own sampling (the band raster's way when the drawing bridge cannot draw) over
// 1920 x 1080: a translucent picture turned once at zoom 150, beside pixman's nearest-filter
// transformed OVER composite of the same picture.
#include <benchmark/benchmark.h>

#include "interleaved_main.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <pixman.h>

#include "base/surface.h"
#include "toolkit_host.h"
#include "gadra/conf.h"
#include "gadra/paint.h"
#include "gadra/paint_chart.h"
#include "gadra/paint_image.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "gadra/windows.h"
#include "host/display.h"
#include "host/gate.h"
#include "host/root.h"
#include "host/windows.h"

namespace {

using namespace gadra;

constexpr uint64_t SCREEN_W = 1280, SCREEN_H = 800;
// One cell of the page's grid holds one widget.
constexpr uint64_t CELL_W = 200, CELL_H = 100, MARGIN = 10;

[[noreturn]] void fail(const char* what) { bench_host::fail("bench_gadra_painters", what); }

struct kind_sample {
  uint64_t kind, flags, h;
  const char* text;
};

const kind_sample SAMPLES[] = {
    {KIND_BUTTON, 0, 30, "Open"},
    {KIND_BUTTON, WF_ACCENT | WF_HOVERED, 30, "Install now"},
    {KIND_LABEL, WF_WRAP, 40, "A label long enough to wrap onto its second line"},
    {KIND_CHECKBOX, 0, 26, "Show hidden files"},
    {KIND_SLIDER, 0, 26, "Volume"},
    {KIND_TEXT_FIELD, 0, 26, "some typed text"},
    {KIND_TEXT_FIELD, WF_PASSWORD | WF_MASKED, 26, "secret"},
    {KIND_LIST, 0, 90, "Anna\tanna@example.org\nBoris\tboris@example.org\nClara\nDmitri"},
    {KIND_TABLE, 0, 90, "Name\tSize\nnotes.txt\t12 KB\nphoto.png\t2 MB\nsong.ogg\t4 MB"},
    {KIND_TAB_STRIP, 0, 48, "General\nDisplay\nSound\nNetwork\nPower"},
    {KIND_MENU_BAR, 0, 24, "File\nEdit\nView\nHelp"},
    {KIND_DROPDOWN, 0, 28, "Small\nMedium\nLarge"},
    {KIND_SEPARATOR, 0, 8, nullptr},
    {KIND_SCROLLBAR, 0, 90, nullptr},
    {KIND_TILE, 0, 60, nullptr},
    {KIND_CARD, 0, 80, nullptr},
    {KIND_CHART, 0, 80, nullptr},
    {KIND_IMAGE_VIEW, 0, 90, nullptr},
};

// The parameter arrays of tiles and charts, and the image views' picture.
constexpr uint64_t CHART_N = 40, PICTURE_W = 64, PICTURE_H = 48;
int64_t tile_params[TILE_PARAM_COUNT] = {0xE6E1D8, 0xFCFCFC, 0x2D5BBE, 0xFFFFFF, 0x3C3C3C, 0x8C7A66,
                                         0x2E8B57, 0,        0xC8D4F0, 3,        2,        25, 1, 1};
uint64_t series[CHART_N];
int64_t chart_params[CHART_PARAM_COUNT];
std::vector<uint32_t> picture(PICTURE_W * PICTURE_H);

void make_arrays() {
  for (uint64_t i = 0; i < CHART_N; ++i) series[i] = (i * 37) % 100;
  const int64_t words[] = {int64_t(CHART_N), int64_t(CHART_N - 1), int64_t(reinterpret_cast<uintptr_t>(series)),
                           int64_t(reinterpret_cast<uintptr_t>(series)), 100};
  std::copy(std::begin(words), std::end(words), chart_params);
  for (uint64_t i = 0; i < picture.size(); ++i) picture[i] = 0xFF000000 | uint32_t(i * 2654435761u >> 8);
}

// The host, the screen and a band-painted window full of widgets, made once.
struct page {
  uint64_t window = WIN_NONE;
  std::vector<uint64_t> ids;
  std::vector<const char*> texts;

  page() {
    bench_host::start_toolkit("bench_gadra_painters", SCREEN_W, SCREEN_H);
    make_arrays();
    window = win_create(0, 0, SCREEN_W, SCREEN_H, "painters", WTYPE_NORMAL);
    if (win_is_none(window)) fail("the host refused the window");
    uint64_t i = 0;
    for (uint64_t y = MARGIN; y + CELL_H <= SCREEN_H; y += CELL_H)
      for (uint64_t x = MARGIN; x + CELL_W <= SCREEN_W; x += CELL_W, ++i) add(SAMPLES[i % std::size(SAMPLES)], x, y);
    wpaint_all();
  }

  void add(const kind_sample& s, uint64_t x, uint64_t y) {
    widget_set_next_flags(s.flags);
    const uint64_t id = widget_create(s.kind, s.text, CELL_W - MARGIN, s.h, false);
    if (widget_is_none(id)) fail("the widget table is full");
    widget_set(id, WD_WINDOW, window);
    widget_set(id, WD_X, x);
    widget_set(id, WD_Y, y);
    widget_set(id, WD_W, CELL_W - MARGIN);
    widget_set(id, WD_H, s.h);
    widget_set(id, WD_MAX, 100);
    widget_set(id, WD_VALUE, 1);
    widget_set(id, WD_LINES, 4);
    widget_set(id, WD_COLUMNS, 2);
    widget_set(id, WD_TWO_LINE, s.kind == KIND_LIST);
    if (s.kind == KIND_TEXT_FIELD) {
      widget_set(id, WD_CARET, 2);
      widget_set(id, WD_ANCHOR, 6);
    }
    if (s.kind == KIND_SLIDER) widget_set(id, WD_VALUE, 60);
    if (s.kind == KIND_TILE) widget_set(id, WD_PARAMS, reinterpret_cast<uint64_t>(tile_params));
    if (s.kind == KIND_CHART) widget_set(id, WD_PARAMS, reinterpret_cast<uint64_t>(chart_params));
    if (s.kind == KIND_IMAGE_VIEW) {
      const uint64_t words[][2] = {{WD_IMAGE_PIXELS, reinterpret_cast<uint64_t>(picture.data())},
                                   {WD_IMAGE_W, PICTURE_W}, {WD_IMAGE_H, PICTURE_H}, {WD_ZOOM, 150},
                                   {WD_ROTATION, 1}};
      for (const auto& w : words) widget_set(id, w[0], w[1]);
    }
    ids.push_back(id);
    texts.push_back(s.text);
  }

  void set_texts(bool on) {
    for (uint64_t i = 0; i < ids.size(); ++i) widget_set(ids[i], WD_TEXT, reinterpret_cast<uint64_t>(on ? texts[i] : ""));
  }
};

page& the_page() {
  static page p;
  return p;
}

void BM_PageRepaint(benchmark::State& state) {
  page& p = the_page();
  p.set_texts(true);
  for (auto _ : state) benchmark::DoNotOptimize(wpaint_repaint_all());
  state.counters["widgets"] = double(p.ids.size());
}
BENCHMARK(BM_PageRepaint)->Unit(benchmark::kMillisecond);

void BM_PageShapesOnly(benchmark::State& state) {
  page& p = the_page();
  p.set_texts(false);
  for (auto _ : state) benchmark::DoNotOptimize(wpaint_repaint_all());
  p.set_texts(true);
}
BENCHMARK(BM_PageShapesOnly)->Unit(benchmark::kMillisecond);

// A 720 x 1280 picture with straight alpha, turned once and zoomed to 1920 x 1080.
constexpr uint64_t BIG_W = 1920, BIG_H = 1080, SOURCE_W = 720, SOURCE_H = 1280, BIG_ZOOM = 150;

struct big_image {
  std::vector<uint32_t> source, band;
  uint64_t id = WIDGET_NONE;

  big_image() : source(SOURCE_W * SOURCE_H), band(BIG_W * BIG_H, 0xFF808080) {
    const uint32_t alphas[] = {0xFF, 0xFF, 0x80, 0};
    for (uint64_t i = 0; i < source.size(); ++i)
      source[i] = alphas[(i / 7) % 4] << 24 | uint32_t(i * 2654435761u >> 8);
    the_page();
    id = widget_create(KIND_IMAGE_VIEW, nullptr, BIG_W, BIG_H, false);
    if (widget_is_none(id)) fail("the widget table is full");
    // In no window: the page's repaint leaves it alone.
    const uint64_t words[][2] = {{WD_WINDOW, WIN_NONE}, {WD_X, 0}, {WD_Y, 0}, {WD_W, BIG_W}, {WD_H, BIG_H},
                                 {WD_IMAGE_PIXELS, reinterpret_cast<uint64_t>(source.data())},
                                 {WD_IMAGE_W, SOURCE_W}, {WD_IMAGE_H, SOURCE_H},
                                 {WD_ZOOM, BIG_ZOOM}, {WD_ROTATION, 1}};
    for (const auto& w : words) widget_set(id, w[0], w[1]);
  }

  void lay() {
    base::surface_state& s = base::surface_get();
    s.band_pixels = band.data();
    s.band_stride = BIG_W;
    s.band_rows = BIG_H;
    s.band_origin = 0;
    base::surface_set_clip(0, 0, BIG_W, BIG_H);
  }
};

big_image& the_image() {
  static big_image b;
  return b;
}

void BM_ImageSampledFullHd(benchmark::State& state) {
  big_image& b = the_image();
  b.lay();
  for (auto _ : state) {
    wpaint_image_sample(b.id);
    benchmark::DoNotOptimize(b.band.data());
  }
  state.counters["Mpx/s"] = benchmark::Counter(double(BIG_W * BIG_H), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImageSampledFullHd)->Unit(benchmark::kMillisecond);

// pixman: the destination pixel (x, y) reads the source at (y, 1279 - x) / 1.5, the same quarter
// turn and zoom, nearest filter, OVER (premultiplied, as pixman takes it).
void BM_PixmanNearestFullHd(benchmark::State& state) {
  big_image& b = the_image();
  std::vector<uint32_t> premultiplied(b.source.size()), target(BIG_W * BIG_H, 0xFF808080);
  for (uint64_t i = 0; i < b.source.size(); ++i) {
    const uint32_t p = b.source[i], a = p >> 24;
    uint32_t out = a << 24;
    for (int shift : {0, 8, 16}) out |= (((p >> shift) & 0xFF) * a / 255) << shift;
    premultiplied[i] = out;
  }
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, SOURCE_W, SOURCE_H, premultiplied.data(),
                                                 SOURCE_W * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, BIG_W, BIG_H, target.data(), BIG_W * 4);
  const double k = 100.0 / double(BIG_ZOOM);
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  t.matrix[0][0] = 0;
  t.matrix[0][1] = pixman_double_to_fixed(k);
  t.matrix[0][2] = 0;
  t.matrix[1][0] = pixman_double_to_fixed(-k);
  t.matrix[1][1] = 0;
  t.matrix[1][2] = pixman_int_to_fixed(SOURCE_H);
  pixman_image_set_transform(src, &t);
  pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, BIG_W, BIG_H);
    benchmark::DoNotOptimize(target.data());
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.counters["Mpx/s"] = benchmark::Counter(double(BIG_W * BIG_H), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PixmanNearestFullHd)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_interleaved_main(argc, argv); }
