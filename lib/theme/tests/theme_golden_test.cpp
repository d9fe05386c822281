// Whole loads against fixed results: all 41 role colours and all 36 metrics as painters read
// them, on the demo root (by day and by night) and on a small test root at UI scale 2.
#include <gtest/gtest.h>

#include <cstdint>

#include "theme/metrics.h"
#include "theme/palette.h"
#include "theme/roles.h"
#include "theme/theme_load.h"
#include "theme_fixture.h"

namespace {

using namespace theme;
using theme_test::script;

// Compares whole loads with fixed tables, so a change anywhere between file parsing and the scaled
// metrics shows up as a named role or metric. A test chooses a root, sets the scripted clock,
// contrast switch or UI scale, runs theme_load and hands the matching table to expect_theme. The
// table values stand in index order, and entries missing at the end of an array would be zero.
struct expected_theme {
  uint64_t roles[ROLE_COUNT];
  int64_t metrics[METRIC_COUNT];
};

// Role 15 is the accent, 0x2563EB, which roles 18 and 25 share. Roles 39 and 40 are darker steps
// of it here, while at night they get lighter.
constexpr expected_theme DEMO_DAY = {
    {0xF8FAFC, 0x0F172A, 0x475569, 0xFFFFFF, 0xE2E8F0, 0xD5DBE4, 0x94A3B8, 0xCBD5E1, 0xCFDCFA,
     0x0F172A, 0x123175, 0xF1F5F9, 0xF1F5F9, 0xE2E8F0, 0x64748B, 0x2563EB, 0xFFFFFF, 0xFFFFFF,
     0x2563EB, 0xFFFFFF, 0xFFFFFF, 0x475569, 0x64748B, 0xFFFFFF, 0x0F172A, 0x2563EB, 0xE2E8F0,
     0xF8FAFC, 0x0F172A, 0x94A3B8, 0x0F172A, 0x64748B, 0xF1F5F9, 0x0F172A, 0x020617, 0xDC2626,
     0xB45309, 0x15803D, 0xFFFFFF, 0x2057CE, 0x1B49AD},
    {8, 8, 8, 8, 1, 12, 4, 8, 20, 26, 0, 0, 100, 1, 2, 6, 10, 12,
     0, 100, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 100, 100, 0, 0, 0},
};

// The metrics are the same as by day, so only colours depend on the hour in the demo root.
constexpr expected_theme DEMO_NIGHT = {
    {0x111827, 0xF8FAFC, 0xCBD5E1, 0x1E293B, 0x334155, 0x435062, 0x64748B, 0x334155, 0x344664,
     0xF8FAFC, 0xE7F0FD, 0x030712, 0x303A4A, 0x000000, 0x64748B, 0x85B1F9, 0x1E293B, 0x1E293B,
     0x85B1F9, 0x000000, 0x1E293B, 0xCBD5E1, 0x64748B, 0x1E293B, 0xF8FAFC, 0x85B1F9, 0x000000,
     0x111827, 0xF8FAFC, 0x475569, 0xF8FAFC, 0x64748B, 0x030712, 0xF8FAFC, 0x000000, 0xF58B8B,
     0xE7AA64, 0x6EC58E, 0x000000, 0x93BAF9, 0xA4C5FA},
    {8, 8, 8, 8, 1, 12, 4, 8, 20, 26, 0, 0, 100, 1, 2, 6, 10, 12,
     0, 100, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 100, 100, 0, 0, 0},
};

// Lengths are doubled: the window radius 10 becomes 20 and the font 13 becomes 26. The window
// alpha 80 and the blur 9 are not scaled. The panel radius, which the shape file leaves out, is 0,
// while the gap keeps its default 8 and becomes 16.
constexpr expected_theme TEST_ROOT_DARK_SCALE_2 = {
    {0x0F172A, 0xF8FAFC, 0xCBD5E1, 0x1E293B, 0x334155, 0x435062, 0x64748B, 0x334155, 0x314263,
     0xF8FAFC, 0xE4ECFC, 0x020617, 0x303A4A, 0x000000, 0x64748B, 0x779EF2, 0x1E293B, 0x1E293B,
     0x779EF2, 0x000000, 0x1E293B, 0xCBD5E1, 0x64748B, 0x1E293B, 0xF8FAFC, 0x779EF2, 0x000000,
     0x0F172A, 0xF8FAFC, 0x475569, 0xF8FAFC, 0x64748B, 0x020617, 0xF8FAFC, 0x000000, 0xE97878,
     0xD09466, 0x6DB086, 0x000000, 0x87A9F3, 0x9AB7F5},
    {20, 0, 12, 0, 4, 24, 8, 16, 40, 52, 0, 0, 100, 2, 4, 12, 20, 24,
     0, 100, 0, 0, 0, 26, 360, 0, 0, 0, 9, 0, 0, 100, 80, 0, 0, 0},
};

// Reads through role_get_colour and theme_metric_scaled, so the UI scale is part of the result.
// The checks do not stop at the first mismatch, and one run lists all entries that differ.
void expect_theme(const expected_theme& want, const char* label) {
  for (uint64_t i = 0; i < ROLE_COUNT; i++)
    EXPECT_EQ(role_get_colour(i), want.roles[i]) << label << ": role " << role_name(i);
  for (uint64_t i = 0; i < METRIC_COUNT; i++)
    EXPECT_EQ(theme_metric_scaled(i), want.metrics[i]) << label << ": metric " << metric_name(i);
}

class Golden : public theme_test::ThemeRoot {};

TEST_F(Golden, DemoRootByDayAndByNight) {
  // Replaces the empty temporary root with the demo one. use_root puts the scripted entry back in
  // front of the host, so the hour set below still applies.
  use_root(SM_SOURCE_DIR "/demo/root");
  script.hour = 10;
  theme_load();
  EXPECT_FALSE(theme_is_dark());
  expect_theme(DEMO_DAY, "demo 10:00");

  // Makes the night a fresh load. Without it the second half would start from the settings and
  // colours that the day left behind.
  theme_reset_all();
  script.hour = 21;
  theme_load();
  EXPECT_TRUE(theme_is_dark());
  expect_theme(DEMO_NIGHT, "demo 21:00");
}

TEST_F(Golden, DemoRootUnderHighContrast) {
  use_root(SM_SOURCE_DIR "/demo/root");
  script.hour = 21;
  // Set before the load, so the contrast scheme is chosen from the start and not by a later poll.
  script.high_contrast = 1;
  theme_load();
  EXPECT_TRUE(theme_scheme_contrast());
  EXPECT_TRUE(theme_is_dark());  // the schedule still decides light or dark
  EXPECT_EQ(role_get_colour(0), 0x000000u);
  EXPECT_EQ(role_get_colour(1), 0xFFFFFFu);
  EXPECT_EQ(role_get_colour(8), role_get_colour(15));  // selection is the accent itself
}

TEST_F(Golden, TestRootWithShapeAtScaleTwo) {
  // The fixed mode makes the scripted hour irrelevant, and with no scheme file the colours come
  // from the built-in defaults.
  write("/etc/theme.conf", "mode=dark\nshape=soft\nwindow_alpha=80\ntransparency=strong\n");
  write("/etc/shapes/soft", "radius_window=10\nradius_button=6\nborder=2\nfont=13\nmotion=180\nblur=9\n");
  // The fixture has installed a function that reads this variable and has set it to 1, so the
  // change must come before the metrics are read.
  theme_test::test_scale = 2;
  theme_load();
  expect_theme(TEST_ROOT_DARK_SCALE_2, "test root");
  EXPECT_EQ(theme_window_alpha(), 80);
}

}  // namespace
