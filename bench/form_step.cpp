// One step of the form layer on one core, from a key byte queued in the host window to the
// presented frame, over the launcher-like scene of about 300 nodes with a focused field, at
// 640 x 720 and UI scale 1 and at 1280 x 1440 and UI scale 2: a letter, then Backspace, so the
// field's text stays short. Each case reports the median and the 10th percentile of its single
// steps. Beside it a step whose only work is the caret's blink, an empty step (no event, nothing
// to paint), and the parts of the key step's frame alone: the scene traversal, the clear, the
// word comparison and the present of the key step's rectangle, whose changed words and box the
// key step reports. The form layer runs on the emulated host with DejaVu Sans as the UI font.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "form_launcher_app.h"
#include "gadra/damage.h"
#include "gadra/paint.h"
#include "gadra/windows.h"
#include "host/windows.h"
#include "interleaved_main.h"
#include "tarn/form/form_fields.h"
#include "tarn/form/form_life.h"
#include "tarn/form/form_nodes.h"
#include "tarn/form/form_step.h"
#include "tarn/scene/scene_frame.h"

namespace {

constexpr uint64_t FIELD_ID = 9001;
constexpr uint64_t FIELD_W = 300;
constexpr uint8_t LETTER = 'x', BACKSPACE = 127;

void fail(const char* why) { bench_form::fail("bench_form_step", why); }

void add_field() { tarn::form_add_field(tarn::form_content_root(), FIELD_ID, FIELD_W, nullptr); }

// The damaged box of the last present, in canvas pixels, as the present works it out.
struct rect {
  uint64_t x = 0, y = 0, w = 0, h = 0;
};

rect last_present_rect() {
  const tarn::frame_diff_stats d = tarn::frame_last_diff();
  const uint64_t row = tarn::frame_width() * sizeof(uint32_t);
  if (row == 0 || d.end <= d.first) return {};
  const uint64_t y0 = d.first / row, y1 = (d.end - 1) / row + 1;
  const uint64_t x0 = d.min_column / sizeof(uint32_t);
  const uint64_t x1 = (d.max_column_end + sizeof(uint32_t) - 1) / sizeof(uint32_t);
  return {x0, y0, x1 - x0, y1 - y0};
}

// With a focused field for the keys to edit.
struct app : bench_form::launcher_app {
  uint64_t window = 0;
  rect key_rect;
  explicit app(uint64_t scale) : launcher_app("bench_form_step", add_field, nullptr, scale) {
    tarn::form_step();
    tarn::form_focus_id(FIELD_ID);
    tarn::form_step();
    if (tarn::form_focused_id() != FIELD_ID) fail("the field has no focus");
    window = host::window_by_handle(gadra::win_handle(tarn::frame_window()))->number;
    if (tarn::scene_node_count(tarn::form_tree()) < 250) fail("the scene is too small");
    // The rectangle a typed letter changes, for the present alone.
    key(LETTER);
    key_rect = last_present_rect();
    key(BACKSPACE);
  }
  void key(uint8_t k) const {
    if (!host::window_send_key(window, &k, 1)) fail("the host refused the key");
    tarn::form_step();
  }
};

// The form layer is one per process: another scale closes the app and opens it anew.
app& app_at(uint64_t scale) {
  static std::unique_ptr<app> a;
  static uint64_t open_scale = 0;
  if (!a || open_scale != scale) {
    if (a) {
      a.reset();
      bench_form::forget_app();
    }
    a = std::make_unique<app>(scale);
    open_scale = scale;
  }
  return *a;
}

// Each step timed alone, so that the case gives its median and 10th percentile.
struct step_times {
  std::vector<double> us;
  std::chrono::steady_clock::time_point t0;
  void start() { t0 = std::chrono::steady_clock::now(); }
  void stop() {
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                     .count());
  }
  void report(benchmark::State& state) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["p10_us"] = us[us.size() / 10];
    state.counters["median_us"] = us[us.size() / 2];
  }
};

void BM_key_step(benchmark::State& state) {
  const app& a = app_at(static_cast<uint64_t>(state.range(0)));
  uint8_t key = LETTER;
  step_times times;
  for (auto _ : state) {
    times.start();
    if (!host::window_send_key(a.window, &key, 1)) fail("the host refused the key");
    benchmark::DoNotOptimize(tarn::form_step());
    times.stop();
    key = key == LETTER ? BACKSPACE : LETTER;
  }
  times.report(state);
  state.counters["nodes"] = static_cast<double>(tarn::scene_node_count(tarn::form_tree()));
  state.counters["words"] = static_cast<double>(tarn::frame_changed_words());
  state.counters["rect_x"] = static_cast<double>(a.key_rect.x);
  state.counters["rect_y"] = static_cast<double>(a.key_rect.y);
  state.counters["rect_w"] = static_cast<double>(a.key_rect.w);
  state.counters["rect_h"] = static_cast<double>(a.key_rect.h);
}

// The caret's turn is due at every step: it shows or hides, and the frame is painted for it.
void BM_caret_blink_step(benchmark::State& state) {
  app_at(static_cast<uint64_t>(state.range(0)));
  step_times times;
  for (auto _ : state) {
    tarn::form_ctx().keys.last_caret_toggle_ms = tarn::frame_clock_ms() - tarn::FORM_CARET_BLINK_MS;
    times.start();
    benchmark::DoNotOptimize(tarn::form_step());
    times.stop();
  }
  times.report(state);
  state.counters["words"] = static_cast<double>(tarn::frame_changed_words());
}

void BM_empty_step(benchmark::State& state) {
  app_at(static_cast<uint64_t>(state.range(0)));
  step_times times;
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(tarn::form_step());
    times.stop();
  }
  times.report(state);
}

// The parts of a frame, each alone over the scene as the key step leaves it.
void BM_part_scene_frame(benchmark::State& state) {
  app_at(static_cast<uint64_t>(state.range(0)));
  const double w = static_cast<double>(tarn::frame_width());
  const double h = static_cast<double>(tarn::frame_height());
  for (auto _ : state)
    tarn::scene_frame(tarn::form_tree(), tarn::frame_painter(), tarn::form_style_sheet(), 0, 0, w,
                      h);
}

void BM_part_clear(benchmark::State& state) {
  app_at(static_cast<uint64_t>(state.range(0)));
  for (auto _ : state) tarn::frame_clear();
}

void BM_part_compare(benchmark::State& state) {
  app_at(static_cast<uint64_t>(state.range(0)));
  tarn::frame_state s;
  tarn::frame_save_state(&s);
  const uint64_t bytes = s.width * s.height * sizeof(uint32_t);
  for (auto _ : state) benchmark::DoNotOptimize(tarn::frame_diff_words(s.front, s.pixels, bytes));
}

void BM_part_present(benchmark::State& state) {
  const app& a = app_at(static_cast<uint64_t>(state.range(0)));
  const rect& r = a.key_rect;
  for (auto _ : state) {
    gadra::damage_widget_part(tarn::frame_canvas_widget(), r.x, r.y, r.x + r.w, r.y + r.h);
    gadra::wpaint_all();
  }
}

void scales(benchmark::internal::Benchmark* b) {
  b->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_key_step)->Apply(scales);
BENCHMARK(BM_caret_blink_step)->Apply(scales);
BENCHMARK(BM_empty_step)->Apply(scales);
BENCHMARK(BM_part_scene_frame)->Apply(scales);
BENCHMARK(BM_part_clear)->Apply(scales);
BENCHMARK(BM_part_compare)->Apply(scales);
BENCHMARK(BM_part_present)->Apply(scales);

}  // namespace

int main(int argc, char** argv) {
  // The host prints a line for each window and screen change; the figures are what counts.
  return bench_interleaved_main(argc, argv);
}
