// The widget library's tables on one core: the canvas widget's blit of a full band (1920 x 136
// pixels, the rows a 1 MiB band holds of a full-HD screen) beside a plain memcpy of the same rows
// as the floor, and a relayout of a full widget table (224 widgets in columns, rows and grids of
// a 1920 x 1080 window). Only the blit and the relayout are timed; the tables are filled once
// before. Repetitions are interleaved at random unless flags say otherwise.
#include <benchmark/benchmark.h>

#include "interleaved_main.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/surface.h"
#include "gadra/canvas.h"
#include "gadra/damage.h"
#include "gadra/layout.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"

namespace {

using namespace gadra;

constexpr uint64_t BAND_W = 1920, BAND_ROWS = base::BAND_MAX_BYTES / (BAND_W * 4);
constexpr uint64_t BAND_BYTES = BAND_W * BAND_ROWS * 4;
constexpr uint64_t WINDOW_W = 1920, WINDOW_H = 1080;

void forget_tables() {
  tables_forget_for_tests();
  layout_forget_for_tests();
  widgets_forget_for_tests();
  damage_forget_for_tests();
}

// Both benchmarks copy between the same two page-aligned blocks, as the band and an app frame's
// canvas are, so that neither figure depends on where the allocator happened to put its copy.
struct band_blocks {
  uint32_t* canvas = block();
  uint32_t* band = block();

  static uint32_t* block() {
    auto* p = static_cast<uint32_t*>(std::aligned_alloc(4096, BAND_BYTES));
    if (!p) std::abort();
    std::fill(p, p + BAND_W * BAND_ROWS, 0x00336699);
    return p;
  }
};

const band_blocks& blocks() {
  static const band_blocks b;
  return b;
}

// A canvas as wide and high as the band, in a column over a window of that width; its id. The
// tables are filled again each time, as the relayout benchmark fills them otherwise.
uint64_t band_canvas() {
  forget_tables();
  win_set(win_take_row(), WIN_WIDTH, BAND_W);
  widget_begin_column(0, 0, 0, BAND_W, 0, 0, 0);
  const uint64_t id = widget_create_canvas(blocks().canvas, BAND_W, BAND_ROWS);
  base::surface_state& s = base::surface_get();
  s.band_pixels = blocks().band;
  s.band_stride = BAND_W;
  s.band_rows = BAND_ROWS;
  base::surface_set_band_origin(0);
  base::surface_set_clip(0, 0, BAND_W, BAND_ROWS);
  return id;
}

void BM_wpaint_canvas_band(benchmark::State& state) {
  const uint64_t id = band_canvas();
  for (auto _ : state) {
    wpaint_canvas(id);
    benchmark::DoNotOptimize(blocks().band);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BAND_BYTES));
}
BENCHMARK(BM_wpaint_canvas_band);

void BM_memcpy_band_rows(benchmark::State& state) {
  const band_blocks& b = blocks();
  for (auto _ : state) {
    for (uint64_t row = 0; row < BAND_ROWS; row++) {
      std::memcpy(b.band + row * BAND_W, b.canvas + row * BAND_W, BAND_W * 4);
    }
    benchmark::DoNotOptimize(b.band);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BAND_BYTES));
}
BENCHMARK(BM_memcpy_band_rows);

// 224 widgets: a column of 64, a row of 32, a grid of 6 columns with 96 and a column of 32 with
// canvases, as a full table of a settings-style window would hold them.
void fill_table() {
  forget_tables();
  const uint64_t window = win_take_row();
  win_set(window, WIN_WIDTH, WINDOW_W);
  win_set(window, WIN_HEIGHT, WINDOW_H);
  struct group {
    uint64_t kind, x, y, w, h, columns, widgets, widget_kind;
  } groups[] = {
      {CONTAINER_COLUMN, 0, 0, 0, 0, 1, 64, KIND_BUTTON},
      {CONTAINER_ROW, 480, 0, 1440, 40, 1, 32, KIND_LABEL},
      {CONTAINER_GRID, 480, 48, 1440, 0, 6, 96, KIND_TILE},
      {CONTAINER_COLUMN, 480, 800, 722, 0, 1, 32, KIND_CANVAS},
  };
  for (const group& g : groups) {
    widget_container_create(window, g.kind, g.x, g.y, g.w, g.h, 4, 4, g.columns);
    for (uint64_t i = 0; i < g.widgets; i++) widget_create(g.widget_kind, nullptr, i % 50, i % 30, i % 3 == 0);
    widget_end_container();
  }
  if (widget_count() != MAXWD) std::abort();
}

void BM_widget_relayout_full_table(benchmark::State& state) {
  fill_table();
  for (auto _ : state) {
    widget_relayout();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * MAXWD));
}
BENCHMARK(BM_widget_relayout_full_table)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_interleaved_main(argc, argv); }
