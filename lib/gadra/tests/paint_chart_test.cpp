// The chart's and the tile's parameter words and the chart's point geometry.
#include <cstdint>

#include "gadra/paint_chart.h"
#include "gadra_fixture.h"

namespace {

using namespace gadra;
using gadra_test::GadraTest;

// Checks how a chart turns its parameter words into pixel positions. The fixture writes a
// rectangle and the address of a parameter array straight into a widget's words, and the tests
// then ask the wpaint_ readers for single words, point columns and value rows. Nothing is drawn,
// so each expected number follows from the rectangle and the array alone.
class Chart : public GadraTest {
 protected:
  // A 102 x 53 chart at (10, 20): 100 pixels of inner width, e = 50.
  uint64_t chart(const int64_t* params) {
    const uint64_t id = widget_create(KIND_CHART, nullptr, 102, 53, false);
    widget_set(id, WD_X, 10);
    widget_set(id, WD_Y, 20);
    widget_set(id, WD_W, 102);
    widget_set(id, WD_H, 53);
    // Only the address is stored, so the caller's array has to outlive the last read through this
    // id.
    widget_set(id, WD_PARAMS, base::sys_word(params));
    return id;
  }
};

TEST_F(Chart, ParametersReadZeroWithoutAnArrayOrPastTheKindsWords) {
  const int64_t words[20] = {7, 8, 9, 10, -11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  const uint64_t with = chart(words), without = chart(nullptr);
  EXPECT_EQ(wpaint_chart_param(with, CHART_MAX), -11);
  EXPECT_EQ(wpaint_chart_param(with, CHART_PARAM_COUNT), 0);
  EXPECT_EQ(wpaint_tile_param(with, 16), 23);
  EXPECT_EQ(wpaint_tile_param(with, TILE_PARAM_COUNT), 0);
  EXPECT_EQ(wpaint_chart_param(without, CHART_POINTS), 0);
  EXPECT_EQ(wpaint_tile_param(without, 0), 0);
}

TEST_F(Chart, PointsSpreadOverTheInnerWidthAndValuesStopAtTheMaximum) {
  struct point_case {
    const char* what;
    int64_t range, maximum;
    uint64_t i, v;
    int64_t x, y;
  } cases[] = {
      {"first point, value 0", 100, 10, 0, 0, 11, 20 + 50 + 1},
      {"last point, the maximum", 100, 10, 100, 10, 10 + 100 + 1, 20 + 1},
      {"half way", 4, 10, 2, 5, 10 + 50 + 1, 20 + 25 + 1},
      {"past the maximum", 100, 10, 1, 1000, 10 + 1 + 1, 20 + 1},
      {"range 0 puts every point at x", 0, 10, 7, 0, 10, 20 + 51},
      // maximum 0: anything from 1 up is 1.
      {"maximum 0, value 0", 1, 0, 0, 0, 11, 20 + 51},
      {"maximum 0, value 3", 1, 0, 1, 3, 10 + 100 + 1, 20 + 1},
      {"a value near the top of the word", 1, INT64_MAX, 0, UINT64_MAX, 11, 20 + 1},
      {"half a huge maximum", 1, INT64_MAX - 1, 0, uint64_t(INT64_MAX / 2), 11, 20 + 25 + 1},
  };
  for (const point_case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t params[5] = {101, c.range, 0, 0, c.maximum};
    const uint64_t id = chart(params);
    EXPECT_EQ(wpaint_chart_x(id, c.i), c.x);
    // Half of INT64_MAX - 1 times e = 50 does not fit in 64 bits, yet it has to give 25 and so row
    // 46. A value past the maximum is cut to it: 1000 of 10 gives row 21.
    EXPECT_EQ(wpaint_chart_y(id, c.v), c.y);
  }
}

TEST_F(Chart, ALowChartPutsEveryValueOnOneRow) {
  const int64_t params[5] = {2, 1, 0, 0, 10};
  const uint64_t id = chart(params);
  // At height 53 e is 3 less; at height 2 that would fall below zero, so both values land on 20 +
  // 0 + 1.
  widget_set(id, WD_H, 2);  // e = 0
  EXPECT_EQ(wpaint_chart_y(id, 0), 21);
  EXPECT_EQ(wpaint_chart_y(id, 10), 21);
}

}  // namespace
