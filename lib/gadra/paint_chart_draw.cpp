// The chart's painter: a sunken panel with its frame and grid, and two series of points joined
// by vertical runs from each point's value to the previous one's.
#include <algorithm>

#include "gadra/anim.h"
#include "gadra/bridge.h"
#include "gadra/paint_chart.h"
#include "gadra/paint_ops.h"
#include "gadra/tables.h"
#include "theme/palette.h"

namespace gadra {
namespace {

// Below this neither the frame nor a grid line has room.
constexpr uint64_t CHART_MIN_SIDE = 8;
// The grid divides the height in quarters.
constexpr uint64_t GRID_PARTS = 4;
// The first series is drawn this wide; the second one pixel wide at every other point.
constexpr uint64_t THICK = 2;
constexpr uint64_t THIN_EVERY = 2;

uint32_t token(uint64_t t) { return uint32_t(theme::theme_get_token(t)); }

void series(uint64_t id, uint64_t which, uint32_t colour, bool thick) {
  const auto* values = reinterpret_cast<const uint64_t*>(wpaint_chart_param(id, which));
  const int64_t points = wpaint_chart_param(id, CHART_POINTS);
  if (!values || points <= 0) return;
  int64_t previous = 0;
  for (uint64_t i = 0; i < uint64_t(points); ++i) {
    const int64_t px = wpaint_chart_x(id, i), py = wpaint_chart_y(id, values[i]);
    const int64_t top = i == 0 ? py : std::min(previous, py);
    const int64_t bottom = i == 0 ? py : std::max(previous, py);
    previous = py;
    const uint64_t run = uint64_t(bottom - top);
    if (thick)
      bridge_fill_rect(uint64_t(px), uint64_t(top), THICK, run + THICK, colour);
    else if (i % THIN_EVERY == 0)
      bridge_fill_rect(uint64_t(px), uint64_t(top), 1, run + 1, colour);
  }
}

}  // namespace

void wpaint_chart(uint64_t id) {
  const widget_box b = wpaint_box(id);
  if (b.w < CHART_MIN_SIDE || b.h < CHART_MIN_SIDE) return;
  // More points than the range spreads over reach past the right edge.
  const clip_to_box clip(b);
  const uint64_t r = wanim_radius(WANIM_PART_PANEL, WANIM_RADIUS_PANEL, b.w, b.h);
  bridge_round_rect(b.x, b.y, b.w, b.h, r, token(theme::TOKEN_SURFACE_SUNKEN));
  const uint32_t border = token(theme::TOKEN_BORDER);
  bridge_round_outline_n(b.x, b.y, b.w, b.h, r, 1, border);
  for (uint64_t k = 1; k < GRID_PARTS; ++k)
    bridge_hline(b.x + 1, b.y + k * b.h / GRID_PARTS, b.w - 2, border);
  series(id, CHART_SERIES2, token(theme::TOKEN_SUCCESS), false);
  series(id, CHART_SERIES1, token(theme::TOKEN_ACCENT), true);
}

}  // namespace gadra
