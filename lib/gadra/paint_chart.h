// The chart's and the preview tile's parameters, handed over by their creator as an array of
// signed words (word WD_PARAMS), and the chart's point geometry.
#pragma once

#include <cstdint>

namespace gadra {

// The chart's parameter words.
enum chart_param : uint64_t {
  CHART_POINTS = 0,
  CHART_RANGE = 1,   // point i lies at i / range of the inner width
  CHART_SERIES1 = 2,  // address of unsigned words, one per point
  CHART_SERIES2 = 3,
  CHART_MAX = 4,  // the top value; 0 reads values as 0 or 1
  CHART_PARAM_COUNT = 5,
};
// The tile reads words 0 to 16 of its array.
constexpr uint64_t TILE_PARAM_COUNT = 17;

// Tile parameter 12: the edge the miniature screen's bar runs along; any other value is the
// bottom.
enum tile_bar : int64_t { TILE_BAR_TOP = 1, TILE_BAR_LEFT = 2, TILE_BAR_RIGHT = 3 };

// A frame on a sunken panel with a grid of three lines, the second series thin, then the first
// thick over it; nothing below 8 x 8.
void wpaint_chart(uint64_t id);
// A label beside a miniature screen (bar, mark and window) in the colours of its parameters;
// nothing below 40 x 20. Word WD_VALUE not 0: selected, outlined like the focus ring.
void wpaint_tile(uint64_t id);

// The word at index; 0 without an array and for an index past the kind's words.
int64_t wpaint_chart_param(uint64_t id, uint64_t index);
int64_t wpaint_tile_param(uint64_t id, uint64_t index);
// Window x of point i: x at range 0, else x + i (w - 2) / range + 1.
int64_t wpaint_chart_x(uint64_t id, uint64_t i);
// Window y of a value: the top value one pixel below the top, 0 two above the bottom.
int64_t wpaint_chart_y(uint64_t id, uint64_t v);

}  // namespace gadra
