// The two editor painters on one core, each showing 40 rows of 120 columns of a 9,999-line text
// in the system's language with a selection over three lines, with the demo root's fonts: the
// classic editor widget painted into one band as high as the widget, and the form layer's copy
// into an app canvas of its box's size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/surface.h"
#include "toolkit_host.h"
#include "gadra/bridge.h"
#include "gadra/conf.h"
#include "gadra/editor_model.h"
#include "gadra/editor_paint.h"
#include "gadra/editor_syntax.h"
#include "gadra/editor_view.h"
#include "gadra/paint.h"
#include "gadra/paint_ops.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "gadra/windows.h"
#include "host/display.h"
#include "host/gate.h"
#include "host/root.h"
#include "host/windows.h"
#include "tarn/form/form_editor.h"
#include "tarn/form/form_editor_view.h"

namespace {

using namespace gadra;

constexpr uint64_t ROWS = 40, COLUMNS = 120, LINES = 9999;

// Binds the program's name to the shared helper. Being noreturn, it lets the checks below go on
// without a branch for the failed case.
[[noreturn]] void fail(const char* what) { bench_host::fail("bench_editor_paint", what); }

std::string sample_text() {
  std::string text;
  for (uint64_t i = 0; i < LINES; i++) {
    std::string line = "    let value_" + std::to_string(i) + " = \"a string\" + 0x1f; // ";
    while (line.size() < 80) line += "comment ";
    text += line.substr(0, 80) + "\n";
  }
  text.pop_back();  // 9,999 lines, the last without its line feed
  return text;
}

// Everything both benchmarks share: the two loaded editors, the classic editor's window and
// widget, and the pixel buffers each painter draws into. The vectors own those pixels, and the
// surface and the bridge are handed pointers into them, so they must not be resized after
// construction.
struct views {
  uint64_t window = WIN_NONE, widget = WIDGET_NONE;
  uint64_t w = 0, h = 0, form_w = 0, form_h = 0;
  std::vector<uint32_t> band, canvas;

  views() {
    bench_host::start_toolkit("bench_editor_paint", 1920, 1080);
    const std::string text = sample_text();
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    editor_state_set(0, ED_SYNTAX, SYNTAX_LANGUAGE);
    // The load returns the number of bytes taken. Anything but the full size stops the program, so
    // both painters are sure to show the same text.
    if (editor_load(0, bytes, text.size()) != text.size()) fail("the classic editor refused");
    tarn::editor2_state_set(0, ED_SYNTAX, SYNTAX_LANGUAGE);
    if (tarn::editor2_load(0, bytes, text.size()) != text.size()) fail("the form editor refused");
    // Works back from the wanted 120 columns to a widget width by adding the gutter, the scrollbar
    // and 4 pixels. With characters 8 pixels wide, the text part alone would be 960.
    w = COLUMNS * editor_char_width() + editor_gutter_width(0) +
                       wpaint_scrollbar_width() + 4;
    h = ROWS * editor_line_height() + 4;
    band.assign(w * h, 0);
    window = win_create(0, 0, w, h, "editor", WTYPE_NORMAL);
    if (win_is_none(window)) fail("the host refused the window");
    widget = widget_create(KIND_EDITOR, nullptr, w, h, true);
    if (widget_is_none(widget)) fail("no widget");
    const uint64_t words[][2] = {{WD_X, 0}, {WD_Y, 0}, {WD_W, w}, {WD_H, h}, {WD_VALUE, 0}};
    for (const auto& word : words) widget_set(widget, word[0], word[1]);
    editor_widget_set(0, widget);
    // The form editor has its own character width, gutter and scrollbar, so its box is computed
    // separately and may differ in size from the classic one.
    form_w = COLUMNS * tarn::editor2_char_width() + tarn::editor2_gutter_width(0) +
             tarn::editor2_scrollbar_width() + 4;
    form_h = ROWS * tarn::editor2_line_height() + 4;
    canvas.assign(form_w * form_h, 0);
    for (const gadra::editor_set* s : {&editor_classic(), &tarn::editor2_set()}) {
      const uint64_t selection[][2] = {{ED_FIRST_LINE, 5000}, {ED_ANCHOR_LINE, 5010},
                                       {ED_ANCHOR_COLUMN, 8},  {ED_CURSOR_LINE, 5012},
                                       {ED_CURSOR_COLUMN, 30}};
      for (const auto& word : selection) editor_state_set(*s, 0, word[0], word[1]);
    }
    // One full paint before any timing, so that whatever it has to prepare stays out of the
    // figures.
    wpaint_all();
  }
};

// Built on the first call and then shared, so repeated runs of either benchmark do not load the
// text again.
views& the_views() {
  static views v;
  return v;
}

void BM_ClassicEditorPaint(benchmark::State& state) {
  views& v = the_views();
  base::surface_state& s = base::surface_get();
  // The band is as wide and as high as the widget and starts at row 0, so a single paint call
  // covers all of it. The stride is counted in pixels, not bytes.
  s.band_pixels = v.band.data();
  s.band_stride = v.w;
  s.band_rows = v.h;
  s.band_origin = 0;
  base::surface_set_clip(0, 0, int64_t(v.w), int64_t(v.h));
  for (auto _ : state) {
    editor_paint(v.widget);
    benchmark::DoNotOptimize(v.band.data());
  }
  // Reports what was really visible, so a change in fonts or metrics that moves the view away from
  // 40 by 120 shows up beside the time.
  state.counters["rows"] = double(editor_visible_lines(v.widget));
  state.counters["columns"] = double(editor_visible_columns(v.widget, 0));
}
BENCHMARK(BM_ClassicEditorPaint)->Unit(benchmark::kMillisecond);

void BM_FormEditorPaint(benchmark::State& state) {
  views& v = the_views();
  if (!bridge_bind_app_pixels(v.canvas.data(), v.form_w, v.form_h)) fail("no app canvas");
  for (auto _ : state) {
    // Layout is timed together with the paint in every pass, whereas the classic case times its
    // paint call alone.
    tarn::editor2_layout(0, v.form_w, v.form_h);
    tarn::editor2_paint(0, 0, 0, v.form_w, v.form_h, true, true);
    benchmark::DoNotOptimize(v.canvas.data());
  }
  state.counters["rows"] = double(tarn::editor2_visible_lines(0));
  state.counters["columns"] = double(tarn::editor2_visible_columns(0));
}
BENCHMARK(BM_FormEditorPaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
