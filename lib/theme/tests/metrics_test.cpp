// The metric table: defaults, scaling at every UI scale, shape-file caps and the derived getters.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "theme/metrics.h"

namespace {

using namespace theme;

// Stands in for the UI scale: once read_scale is installed as the source, a test changes the scale
// by assigning here.
uint64_t scale_now = 1;
uint64_t read_scale() { return scale_now; }

// The metric table, the conf settings and the scale source live outside the fixture and outlast a
// test, so they are reset on both sides of each one.
class Metrics : public ::testing::Test {
 protected:
  void SetUp() override {
    theme_set_ui_scale_source(read_scale);
    scale_now = 1;
    metric_defaults();
    metric_conf_reset();
    theme_set_aa_old(false);
  }
  void TearDown() override {
    // Detaches read_scale so that tests outside this fixture do not pick up the last scale_now.
    theme_set_ui_scale_source(nullptr);
    metric_defaults();
    metric_conf_reset();
  }
};

TEST_F(Metrics, DefaultTableAtScalesOneToFour) {
  // Logical defaults; the unscaled ones stay as they are at every scale.
  const int64_t defaults[METRIC_COUNT] = {0, 0, 0, 0, 1, 12, 4, 8, 20, 26, 0, 0, 100, 1, 2, 6, 10, 12,
                                          0, 100, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 100, 100, 0, 0, 0};
  const uint64_t unscaled[] = {10, 12, 18, 19, 20, 28, 31, 32};
  for (uint64_t s = 1; s <= 4; s++) {
    scale_now = s;
    for (uint64_t i = 0; i < METRIC_COUNT; i++) {
      bool is_unscaled = false;
      for (uint64_t u : unscaled) is_unscaled |= u == i;
      // Asked directly because many defaults are 0, and 0 times the scale cannot show whether a
      // metric is scaled.
      EXPECT_EQ(metric_is_scaled(i), !is_unscaled) << i;
      // At scale 3, metric 9 reads 26 * 3 = 78, while metric 12 stays at 100.
      const int64_t want = is_unscaled ? defaults[i] : defaults[i] * static_cast<int64_t>(s);
      EXPECT_EQ(theme_metric_scaled(i), want) << "metric " << i << " scale " << s;
    }
    // 36 is the first index past the listed defaults and reads as 0.
    EXPECT_EQ(theme_metric_scaled(36), 0) << s;
  }
}

TEST_F(Metrics, ScaleOutsideOneToFourReadsAsOne) {
  for (uint64_t bad : {0ull, 5ull, 1000ull}) {
    scale_now = bad;
    EXPECT_EQ(theme_ui_scale(), 1u) << bad;
  }
}

TEST_F(Metrics, ShapeCaps) {
  struct Case {
    const char* key;
    uint64_t value;
    int64_t want;
  };
  // font is tried below, above and inside its range of 10 to 32. The ~0 row makes sure a huge
  // unsigned value is capped at 24 and does not turn into -1 in the signed table.
  const Case cases[] = {
      {"font", 5, 10},  {"font", 40, 32},      {"font", 20, 20},  {"ctrl_h", 100, 48},
      {"border", 9, 4}, {"motion", 1000, 400}, {"caption", 7, 1}, {"radius_panel", ~0ull, 24},
  };
  for (const Case& c : cases) {
    const uint64_t i = metric_lookup_shape_key(c.key, strlen(c.key));
    // The key is matched by bytes and length. The assert stops the test before METRIC_NONE is used
    // as an index.
    ASSERT_NE(i, METRIC_NONE) << c.key;
    metric_set_capped(i, c.value);
    EXPECT_EQ(metric_get(i), c.want) << c.key << "=" << c.value;
  }
  // The alphas are theme.conf settings, not shape keys.
  EXPECT_EQ(metric_lookup_shape_key("window_alpha", 12), METRIC_NONE);
  EXPECT_EQ(metric_lookup_shape_key("taskbar_alpha", 13), METRIC_NONE);
}

// The four radii first get 8, as from a shape file; metric_apply_conf then overwrites them with
// the conf radius, where 30 is capped to 24.
TEST_F(Metrics, ConfRadiusWinsOverShapeRadii) {
  for (uint64_t i = 0; i < 4; i++) metric_set_capped(i, 8);
  metric_set_conf_radius(30);
  metric_apply_conf();
  for (uint64_t i = 0; i < 4; i++) EXPECT_EQ(metric_get(i), 24) << i;
}

TEST_F(Metrics, AlphasClampAndTransparencyLevels) {
  metric_set_conf_window_alpha(5);
  metric_set_conf_taskbar_alpha(~0ull);
  metric_apply_conf();
  EXPECT_EQ(metric_get(METRIC_WINDOW_ALPHA), 20);
  EXPECT_EQ(metric_get(METRIC_TASKBAR_ALPHA), 100);
  struct Case {
    uint64_t level;
    int64_t want;
  };
  // The configured alpha of 20 shows only at the strong level; off and subtle both give an opaque
  // 100.
  for (const Case& c : {Case{TRANSPARENCY_OFF, 100}, Case{TRANSPARENCY_SUBTLE, 100}, Case{TRANSPARENCY_STRONG, 20}}) {
    theme_set_transparency(c.level);
    EXPECT_EQ(theme_window_alpha(), c.want) << c.level;
  }
  // Relies on the loop above having left the level at strong, which picks the first argument;
  // subtle picks the second.
  EXPECT_EQ(theme_alpha_for_level(40, 70), 40);
  theme_set_transparency(TRANSPARENCY_SUBTLE);
  EXPECT_EQ(theme_alpha_for_level(40, 70), 70);
}

// The radius is limited to half the shorter side: 30 by 10 allows 5, 20 by 100 allows 10, and 100
// by 100 keeps the full 24.
TEST_F(Metrics, WindowRadiusFitsThePopup) {
  metric_set_capped(METRIC_RADIUS_WINDOW, 24);
  EXPECT_EQ(theme_window_radius(30, 10), 5);
  EXPECT_EQ(theme_window_radius(100, 100), 24);
  EXPECT_EQ(theme_window_radius(20, 100), 10);
}

TEST_F(Metrics, FontSizesAndMotion) {
  struct Case {
    uint64_t scale, font, kind;
    int64_t want;
  };
  // At font 15, kinds 0, 1, 3 and 4 come to 12, 15, 18 and 24 before the scale multiplies them, so
  // kind 4 at scale 2 is 48.
  const Case cases[] = {
      {1, 13, 0, 13},  // 13 is not above 13
      {1, 15, 0, 12}, {2, 15, 0, 24}, {1, 15, 3, 18}, {2, 15, 4, 48}, {3, 15, 1, 45},
  };
  for (const Case& c : cases) {
    scale_now = c.scale;
    metric_set_capped(METRIC_FONT, c.font);
    EXPECT_EQ(theme_font_px(c.kind), c.want) << c.font << " kind " << c.kind << " scale " << c.scale;
  }
  // The default motion metric is 0, which gives no duration; with 200, kinds 0 to 2 give 150, 200
  // and 250.
  EXPECT_EQ(theme_motion_time(0), 0);
  metric_set_capped(METRIC_MOTION, 200);
  EXPECT_EQ(theme_motion_time(0), 150);
  EXPECT_EQ(theme_motion_time(1), 200);
  EXPECT_EQ(theme_motion_time(2), 250);
}

}  // namespace
