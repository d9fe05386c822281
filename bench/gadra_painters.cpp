// The widget painters on one core: a page of every kind they paint (buttons in each state,
// wrapping labels, check boxes, sliders, fields with a selection and a password, two-line lists,
// tables) filling a 1280 x 800 window, repainted whole through the band path with the demo
// root's fonts, as the program paints it (bands of 204 rows, each pushed to the host). The same
// page with every text empty gives the bridge shapes' part; the difference is glyph drawing.
#include <benchmark/benchmark.h>

#include "interleaved_main.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gadra/conf.h"
#include "gadra/paint.h"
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

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "bench_gadra_painters: %s\n", what);
  std::abort();
}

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
};

// The host, the screen and a band-painted window full of widgets, made once.
struct page {
  uint64_t window = WIN_NONE;
  std::vector<uint64_t> ids;
  std::vector<const char*> texts;

  page() {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    const std::string root = (exe.parent_path().parent_path() / "demo-root").string();
    if (!host::root_set(root.c_str())) fail("no demo root beside the build's bench folder");
    host::install();
    host::windows_reset();
    host::display_reset();
    host::display_set_screen(SCREEN_W, SCREEN_H);
    if (!wconf_init(true, true)) fail("the toolkit does not start");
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

}  // namespace

int main(int argc, char** argv) { return bench_interleaved_main(argc, argv); }
