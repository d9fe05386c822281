// The list painter on one core: one paint of the launcher's result list, eight two-line rows
// (an app's title and description) with 32 x 32 symbol icons on six rows and colour tiles with
// their letter on two, row 1 selected, the scroll thumb showing, at UI scale 1 and 2. Only the
// paint hook is timed, straight into the frame's back buffer: no layout, no present. The window
// is the form benchmarks' launcher-like app, made large enough for the list at scale 2, and the
// list's box is set where the whole list lies on the canvas.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/symbol_image.h"
#include "form_launcher_app.h"
#include "gadra/icons.h"
#include "gadra/tables.h"
#include "gadra/windows.h"
#include "host/windows.h"
#include "interleaved_main.h"
#include "tarn/form/form_context.h"
#include "tarn/form/form_list.h"
#include "tarn/form/form_list_geometry.h"
#include "tarn/form/form_step.h"
#include "tarn/scene/scene_node.h"

namespace {

constexpr uint64_t LIST_ID = 9002;
constexpr uint64_t ROWS = 8, SHOWN_ROWS = 8, ROW = 52, LIST_W = 600;
// The canvas the list fits on at scale 2.
constexpr uint64_t CANVAS_W = 1280, CANVAS_H = 900;
constexpr uint32_t ICON_SIDE = 32;
constexpr uint64_t LIST_X = 8, LIST_Y = 8;

void fail(const char* why) { bench_form::fail("bench_form_list_paint", why); }

const char* const ROW_TEXT =
    "Text Editor\tWrite and edit plain text\n"
    "Terminal\tRun commands in a shell\n"
    "Files\tBrowse folders and open files\n"
    "Image Viewer\tLook at pictures\n"
    "Calculator\tAdd, subtract and more\n"
    "Settings\tChange how the system looks\n"
    "notes.txt\t/home/anna\n"
    "plan.md\t/home/anna/work\n";

// Six one-colour symbol records and two colour tiles, as the launcher hands apps and files.
struct icons {
  std::vector<uint8_t> records[6];
  uint64_t words[ROWS];
  icons() {
    const uint64_t bytes = base::symbol_image_bytes(ICON_SIDE, ICON_SIDE);
    for (uint64_t i = 0; i < 6; i++) {
      std::vector<uint8_t>& r = records[i];
      r.assign(bytes, static_cast<uint8_t>(0x40 + 0x20 * i));
      std::memcpy(r.data(), base::SYMBOL_IMAGE_MAGIC, base::SYMBOL_IMAGE_MAGIC_BYTES);
      std::memcpy(r.data() + base::SYMBOL_IMAGE_WIDTH_OFFSET, &ICON_SIDE, 4);
      std::memcpy(r.data() + base::SYMBOL_IMAGE_HEIGHT_OFFSET, &ICON_SIDE, 4);
      if (!gadra::icon_register_range(r.data(), r.size())) fail("the icon bytes were refused");
      words[i] = reinterpret_cast<uint64_t>(r.data());
    }
    words[6] = 0x8A8F99;
    words[7] = 0x8A8F99;
  }
};

icons& the_icons() {
  static icons i;
  return i;
}

void add_list() {
  tarn::list_add_text_list(tarn::form_content_root(), LIST_ID, LIST_W, SHOWN_ROWS * ROW, 2,
                           ROW_TEXT);
  tarn::list_set_two_line(LIST_ID, true);
  tarn::list_set_row_icons(LIST_ID, the_icons().words);
}

struct app : bench_form::launcher_app {
  app() : launcher_app("bench_form_list_paint", add_list, nullptr) {
    const uint64_t number = host::window_by_handle(gadra::win_handle(tarn::frame_window()))->number;
    if (!host::window_resize(number, CANVAS_W, CANVAS_H)) fail("the host refused the size");
    gadra::win_set(tarn::frame_window(), gadra::WIN_WIDTH, CANVAS_W);
    gadra::win_set(tarn::frame_window(), gadra::WIN_HEIGHT, CANVAS_H);
    tarn::frame_resize();
    tarn::form_step();
    if (tarn::frame_width() != CANVAS_W) fail("the canvas did not follow the window");
  }
};

// The list built at that scale, its box set on the canvas, the node the paint hook gets.
tarn::scene_node* list_at_scale(uint64_t scale) {
  static app a;
  tarn::form_set_ui_scale(scale);
  tarn::form_request_rebuild();
  tarn::form_step();
  const uint64_t slot = tarn::list_slot_of_id(LIST_ID);
  if (slot >= tarn::FORM_MAX_LISTS) fail("the list has no slot");
  tarn::list_select(LIST_ID, 1);
  const uint64_t index = tarn::form_ctx().lists.nodes[slot];
  tarn::scene_node* node = tarn::scene_node_of(tarn::form_tree(), index);
  tarn::node_set_rect(node, LIST_X, LIST_Y, static_cast<double>(LIST_W * scale),
                      static_cast<double>(SHOWN_ROWS * ROW * scale));
  if (tarn::list_visible_rows(slot, SHOWN_ROWS * ROW * scale) != SHOWN_ROWS) fail("rows hidden");
  return node;
}

void BM_list_paint(benchmark::State& state) {
  const uint64_t scale = static_cast<uint64_t>(state.range(0));
  tarn::scene_node* node = list_at_scale(scale);
  // A ninth row out of sight, so that the thumb is drawn too.
  tarn::form_ctx().lists.rows[tarn::list_slot_of_id(LIST_ID)] = ROWS + 1;
  for (auto _ : state) {
    tarn::list_paint(0, tarn::frame_painter(), node, nullptr);
    benchmark::ClobberMemory();
  }
  tarn::form_ctx().lists.rows[tarn::list_slot_of_id(LIST_ID)] = ROWS;
  state.counters["rows"] = static_cast<double>(SHOWN_ROWS);
}

// The tenth percentile beside the median: on a loaded machine the quick runs show the code's own
// cost best.
double tenth_percentile(const std::vector<double>& v) {
  std::vector<double> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  return sorted.empty() ? 0.0 : sorted[sorted.size() / 10];
}

BENCHMARK(BM_list_paint)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("p10", tenth_percentile);

}  // namespace

int main(int argc, char** argv) {
  // The host prints a line for each window and screen change; the figures are what counts.
  return bench_interleaved_main(argc, argv);
}
