// The event pump over the emulated host in the same process, on one core.
//
// Idle: ten seconds of host time of an idle program, as turns, yields, sleeps by length and the
// process's CPU time: in virtual time (what a headless run costs) with nothing, with a listening
// accessibility consumer and with a focused text field whose caret blink wakes the pump every
// 500 ms; and once on the real clock, ten seconds of wall time.
//
// A key to its present: a key queued at the host for a 640 x 644 canvas on its own buffer (the
// launcher's window), the turn that takes it, the app's change of 20 x 20 pixels, their damage
// and the painting that shows them; and one turn of a queued key on a band-painted window of 36
// widgets with a focused text field, painted band by band. Counters: host calls per iteration.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/host_calls.h"
#include "base/linux_calls.h"
#include "base/syscall.h"
#include "gadra/forget.h"
#include "gadra/anim.h"
#include "gadra/canvas.h"
#include "gadra/conf.h"
#include "gadra/damage.h"
#include "gadra/events.h"
#include "gadra/focus.h"
#include "gadra/layout.h"
#include "gadra/loop.h"
#include "gadra/paint.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "gadra/windows.h"
#include "host/clock.h"
#include "host/display.h"
#include "host/gate.h"
#include "host/input.h"
#include "host/root.h"
#include "host/settings.h"
#include "host/windows.h"

namespace {

constexpr uint64_t NS_PER_S = 1'000'000'000;
constexpr uint64_t IDLE_NS = 10 * NS_PER_S;

struct call_counts {
  uint64_t calls, yields, short_sleeps, long_sleeps;
};
call_counts counts{};

int64_t counting_entry(uint64_t nr, uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3,
                       uint64_t a4, uint64_t a5) {
  counts.calls++;
  if (nr == base::NR_SCHED_YIELD) counts.yields++;
  if (nr == base::NR_NANOSLEEP) {
    const auto* interval = reinterpret_cast<const uint64_t*>(a0);
    const uint64_t ms = interval[0] * 1000 + interval[1] / 1000000;
    (ms == gadra::WLOOP_SHORT_SLEEP_MS ? counts.short_sleeps : counts.long_sleeps)++;
  }
  return host::host_entry(nr, a0, a1, a2, a3, a4, a5);
}

double process_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A system root of its own with the machine's sans font, made once.
void set_root() {
  static std::string root;
  if (root.empty()) {
    char tmpl[] = "/tmp/benchloop.XXXXXX";
    if (!mkdtemp(tmpl)) abort();
    root = tmpl;
    std::filesystem::create_directories(root + "/lib");
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               root + "/lib/sans.ttf");
  }
  if (!host::root_set(root.c_str())) abort();
}

// The library started with a fresh host; aborts when it cannot, since every figure after that
// would time an error path.
void start(bool virtual_clock) {
  host::install();
  base::sys_install_host_entry(counting_entry);
  host::clock_set_virtual(virtual_clock);
  set_root();
  host::windows_reset();
  host::display_reset();
  host::display_set_screen(1280, 800);
  host::settings_reset();
  gadra::gadra_forget_for_tests();
  if (!gadra::wconf_init(false, false)) {
    fprintf(stderr, "bench_gadra_loop: the widget library did not start\n");
    abort();
  }
  gadra::wloop_allow_sleep();
}

// Turns until the pump has nothing left to paint, so that timing starts idle.
void settle() {
  for (int i = 0; i < 4; i++) gadra::wloop_turn();
}

std::vector<uint32_t> launcher_pixels;

uint64_t open_launcher_canvas() {
  gadra::win_want_own_buffer(true);
  const uint64_t window = gadra::win_create(100, 60, 640, 644, "launcher", gadra::WTYPE_NORMAL);
  gadra::win_want_own_buffer(false);
  uint32_t* pixels = gadra::win_own_buffer(window);
  if (!pixels) {
    fprintf(stderr, "bench_gadra_loop: no own buffer for the launcher's window\n");
    abort();
  }
  gadra::widget_begin_column(window, 0, 0, 640, 644, 0, 0);
  const uint64_t canvas = gadra::widget_create_canvas(pixels, 640, 644);
  gadra::widget_end_container();
  gadra::widget_set_focus(canvas);
  return canvas;
}

char field_text[128];

// A grid of 36 widgets, the first a focused text field.
uint64_t open_band_window() {
  snprintf(field_text, sizeof field_text, "Search");
  const uint64_t window = gadra::win_create(100, 60, 600, 400, "widgets", gadra::WTYPE_NORMAL);
  gadra::widget_container_create(window, gadra::CONTAINER_GRID, 0, 0, 600, 400, 8, 8, 6);
  const uint64_t field = gadra::widget_create(gadra::KIND_TEXT_FIELD, field_text, 88, 28, true);
  gadra::widget_set(field, gadra::WD_CAPACITY, sizeof field_text);
  static const char* const labels[] = {"Open", "Save", "Find", "Copy", "Move"};
  for (uint64_t i = 1; i < 36; i++) {
    const uint64_t kinds[] = {gadra::KIND_BUTTON, gadra::KIND_CHECKBOX, gadra::KIND_LABEL};
    gadra::widget_create(kinds[i % 3], labels[i % 5], 88, 28, true);
  }
  gadra::widget_end_container();
  gadra::widget_set_focus(field);
  return field;
}

// Each iteration ten seconds of host time from the last activity; per iteration the turns, the
// waits the back-off made and the process's CPU time.
void idle_ten_seconds(benchmark::State& state) {
  settle();
  counts = {};
  uint64_t turns = 0;
  double cpu_ms = 0;
  for (auto _ : state) {
    gadra::loop_forget_for_tests();
    gadra::wloop_allow_sleep();
    const double cpu_start = process_cpu_ms();
    const uint64_t end = host::clock_monotonic_ns() + IDLE_NS;
    while (host::clock_monotonic_ns() < end) {
      gadra::wloop_turn();
      turns++;
    }
    cpu_ms += process_cpu_ms() - cpu_start;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["turns"] = static_cast<double>(turns) / n;
  state.counters["yields"] = static_cast<double>(counts.yields) / n;
  state.counters["sleeps_8ms"] = static_cast<double>(counts.short_sleeps) / n;
  state.counters["sleeps_40ms"] = static_cast<double>(counts.long_sleeps) / n;
  state.counters["cpu_ms"] = cpu_ms / n;
}

void BM_idle_ten_seconds_virtual(benchmark::State& state) {
  start(true);
  if (state.range(0) == 1) host::settings_set_a11y_consumer(true);
  if (state.range(0) == 2) {
    open_band_window();
  } else {
    open_launcher_canvas();
  }
  idle_ten_seconds(state);
}
BENCHMARK(BM_idle_ten_seconds_virtual)
    ->ArgName("idle_consumer_field")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

void BM_idle_ten_seconds_real_clock(benchmark::State& state) {
  start(false);
  open_launcher_canvas();
  idle_ten_seconds(state);
  host::clock_set_virtual(true);
}
BENCHMARK(BM_idle_ten_seconds_real_clock)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_key_to_present_launcher_canvas(benchmark::State& state) {
  start(true);
  const uint64_t canvas = open_launcher_canvas();
  settle();
  uint32_t* pixels = gadra::win_own_buffer(gadra::widget_get(canvas, gadra::WD_WINDOW));
  const uint8_t key = 'a';
  uint64_t calls = 0;
  for (auto _ : state) {
    const uint64_t before = counts.calls;
    host::input_key(&key, 1);
    gadra::wloop_turn();
    gadra::canvas_event e{};
    if (!gadra::wevent_take_for(canvas, &e)) {
      state.SkipWithError("the key did not reach the canvas");
      break;
    }
    for (uint64_t y = 100; y < 120; y++) {
      for (uint64_t x = 200; x < 220; x++) pixels[y * 640 + x] ^= 0x00FFFFFF;
    }
    gadra::damage_widget_part(canvas, 200, 100, 220, 120);
    benchmark::DoNotOptimize(gadra::wpaint_all());
    calls += counts.calls - before;
  }
  state.counters["host_calls"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_key_to_present_launcher_canvas)->Unit(benchmark::kMicrosecond);

void BM_key_turn_band_window_36_widgets(benchmark::State& state) {
  start(true);
  open_band_window();
  settle();
  // A letter, then Backspace: the field's text stays as long as it was. The caret starts at the
  // field's start.
  const uint8_t keys[] = {'x', 127};
  host::input_key(&keys[0], 1);
  gadra::wloop_turn();
  if (std::string(field_text) != "xSearch") {
    state.SkipWithError("the key did not reach the text field");
    return;
  }
  host::input_key(&keys[1], 1);
  gadra::wloop_turn();
  uint64_t calls = 0, i = 0;
  for (auto _ : state) {
    const uint64_t before = counts.calls;
    host::input_key(&keys[i++ % 2], 1);
    benchmark::DoNotOptimize(gadra::wloop_turn());
    calls += counts.calls - before;
  }
  state.counters["host_calls"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_key_turn_band_window_36_widgets)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
