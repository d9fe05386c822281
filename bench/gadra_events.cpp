// The widget library's pointer input on one core: a move over a window full of widgets (224, the
// whole table; the pointer alternates between the last two created, so the hit test scans the
// whole table and the hover pass moves the hovered flag each time), with the pointer shape sent
// through the emulated host as the program sends it; and the canvas event queue holding 63
// events of two widgets in turn, all taken by one widget and then the other, so that every take
// closes a gap. The queue figure includes its 63 pushes.
#include <benchmark/benchmark.h>

#include "gadra/damage.h"
#include "gadra/events.h"
#include "gadra/layout.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "host/gate.h"

namespace {

using namespace gadra;

constexpr uint64_t WINDOW_W = 1920, WINDOW_H = 1080;
constexpr uint64_t CELL_W = 120, CELL_H = 60;

// A window of buttons, labels, lists and canvases in a grid filling the table; the window.
uint64_t full_window() {
  tables_forget_for_tests();
  layout_forget_for_tests();
  widgets_forget_for_tests();
  damage_forget_for_tests();
  events_forget_for_tests();
  const uint64_t window = win_take_row();
  win_set(window, WIN_HANDLE, 1);
  win_set(window, WIN_WIDTH, WINDOW_W);
  win_set(window, WIN_HEIGHT, WINDOW_H);
  const uint64_t kinds[] = {KIND_BUTTON, KIND_LABEL, KIND_LIST, KIND_CANVAS};
  const uint64_t per_row = WINDOW_W / CELL_W;
  for (uint64_t i = 0; i < MAXWD; ++i) {
    const uint64_t id = widget_create(kinds[i % 4], nullptr, CELL_W, CELL_H, i % 3 == 0);
    widget_set(id, WD_X, i % per_row * CELL_W);
    widget_set(id, WD_Y, i / per_row * CELL_H);
    widget_set(id, WD_W, CELL_W);
    widget_set(id, WD_H, CELL_H);
  }
  return window;
}

void centre_of(uint64_t id, uint64_t* x, uint64_t* y) {
  *x = widget_get(id, WD_X) + CELL_W / 2;
  *y = widget_get(id, WD_Y) + CELL_H / 2;
}

void BM_move_over_full_table(benchmark::State& state) {
  host::install();
  const uint64_t window = full_window();
  if (widget_count() != MAXWD) state.SkipWithError("the table is not full");
  uint64_t x[2], y[2];
  centre_of(MAXWD - 1, &x[0], &y[0]);
  centre_of(MAXWD - 2, &x[1], &y[1]);
  uint64_t turn = 0;
  for (auto _ : state) {
    wevent_move(window, x[turn & 1], y[turn & 1], 0);
    ++turn;
  }
  benchmark::DoNotOptimize(widget_get(MAXWD - 1, WD_FLAGS));
}
BENCHMARK(BM_move_over_full_table);

void BM_take_63_of_two_widgets(benchmark::State& state) {
  events_forget_for_tests();
  constexpr uint64_t A = 1, B = 2, HELD = WEVENT_QUEUE_SLOTS - 1;
  canvas_event e{};
  for (auto _ : state) {
    for (uint64_t i = 0; i < HELD; ++i) wevent_queue_push(i & 1 ? B : A, CANVAS_KEY, i, 0);
    uint64_t taken = 0;
    while (wevent_take_for(A, &e)) ++taken;
    while (wevent_take_for(B, &e)) ++taken;
    if (taken != HELD) state.SkipWithError("events lost");
    benchmark::DoNotOptimize(e);
  }
  state.SetItemsProcessed(int64_t(state.iterations() * HELD));
}
BENCHMARK(BM_take_63_of_two_widgets);

}  // namespace

BENCHMARK_MAIN();
