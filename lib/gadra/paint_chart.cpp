// Parameter words and chart geometry.
#include "gadra/paint_chart.h"

#include <algorithm>

#include "gadra/tables.h"

namespace gadra {
namespace {

int64_t param(uint64_t id, uint64_t index, uint64_t count) {
  const auto* words = reinterpret_cast<const int64_t*>(widget_get(id, WD_PARAMS));
  return words && index < count ? words[index] : 0;
}

// The chart keeps one pixel of its frame on each side, and one more row below.
constexpr uint64_t CHART_FRAME_W = 2;
constexpr uint64_t CHART_FRAME_H = 3;

}  // namespace

int64_t wpaint_chart_param(uint64_t id, uint64_t index) {
  return param(id, index, CHART_PARAM_COUNT);
}

int64_t wpaint_tile_param(uint64_t id, uint64_t index) { return param(id, index, TILE_PARAM_COUNT); }

int64_t wpaint_chart_x(uint64_t id, uint64_t i) {
  const auto x = int64_t(widget_get(id, WD_X));
  const int64_t range = wpaint_chart_param(id, CHART_RANGE);
  if (range == 0) return x;
  const auto inner = __int128(sat_sub(widget_get(id, WD_W), CHART_FRAME_W));
  return x + int64_t(__int128(i) * inner / range) + 1;
}

int64_t wpaint_chart_y(uint64_t id, uint64_t v) {
  const uint64_t e = sat_sub(widget_get(id, WD_H), CHART_FRAME_H);
  const int64_t top = wpaint_chart_param(id, CHART_MAX);
  // A maximum below 0 is no maximum either: the values read as 0 or 1 as for 0.
  const uint64_t d = top > 0 ? uint64_t(top) : 1;
  const uint64_t c = std::min(v, d);
  const auto drop = uint64_t((unsigned __int128)c * e / d);
  return int64_t(widget_get(id, WD_Y) + e - drop + 1);
}

}  // namespace gadra
