// The tab strip's geometry on one core: the tab under the pointer of a two-row strip of 16
// tabs, as the press handler asks it, with the labels' widths kept in the one-entry cache against
// the same query measuring the labels each time. The ratio is what the cache saves every pointer
// event and every paint.
#include <benchmark/benchmark.h>

#include "gadra/layout.h"
#include "gadra/paint_tabs.h"
#include "gadra/tables.h"
#include "gadra/widgets.h"
#include "host/gate.h"
#include "interleaved_main.h"

namespace {

using namespace gadra;

constexpr const char* LABELS =
    "General\nDisplay\nSound\nNetwork\nBluetooth\nPrinters\nKeyboard\nMouse\nPower\nUsers\n"
    "Language\nDate and time\nUpdates\nPrivacy\nStorage\nAbout\n";
constexpr uint64_t STRIP_W = 600;

// One strip of 16 tabs on two rows; the pointer on the second row's last tab, so that the query
// walks every tab before it.
struct strip {
  uint64_t id = WIDGET_NONE, x = 0, y = 0;
  strip() {
    host::install();
    tables_forget_for_tests();
    layout_forget_for_tests();
    widgets_forget_for_tests();
    wpaint_tab_forget();
    id = widget_create(KIND_TAB_STRIP, LABELS, STRIP_W, 0, false);
    widget_set(id, WD_W, STRIP_W);
    const uint64_t last = wpaint_tab_count(id) - 1;
    x = wpaint_tab_x(id, last) + 1;
    y = wpaint_tab_y(id, last) + 1;
  }
  bool fair() const {
    return wpaint_tab_count(id) == TAB_STRIP_MAX_TABS && wpaint_tab_rows(id) == 2 &&
           wpaint_tab_at(id, x, y) == TAB_STRIP_MAX_TABS - 1;
  }
};

strip& the_strip() {
  static strip s;
  return s;
}

void BM_tab_at_cached(benchmark::State& state) {
  strip& s = the_strip();
  if (!s.fair()) state.SkipWithError("the strip is not two rows of 16 tabs");
  for (auto _ : state) benchmark::DoNotOptimize(wpaint_tab_at(s.id, s.x, s.y));
}
BENCHMARK(BM_tab_at_cached);

void BM_tab_at_measured_each_time(benchmark::State& state) {
  strip& s = the_strip();
  if (!s.fair()) state.SkipWithError("the strip is not two rows of 16 tabs");
  for (auto _ : state) {
    wpaint_tab_forget();
    benchmark::DoNotOptimize(wpaint_tab_at(s.id, s.x, s.y));
  }
}
BENCHMARK(BM_tab_at_measured_each_time);

}  // namespace

int main(int argc, char** argv) { return bench_interleaved_main(argc, argv); }
