// Where the launcher window stands on one head: 8 pixels in from the work area's left edge, its
// bottom 8 pixels (never scaled) above the taskbar, or at the top when it does not fit.
#include "launcher/launcher_place.h"

#include <gtest/gtest.h>

#include "base/surface.h"
#include "host/display.h"
#include "host/test_root.h"
#include "launcher/launcher_state.h"
#include "launcher/tests/launcher_fixture.h"

namespace {

class LauncherPlace : public test::LauncherTest {};

TEST_F(LauncherPlace, AboveTheTaskbarOrAtTheTop) {
  struct {
    uint64_t screen_h, scale, taskbar, height, y;
  } cases[] = {
      {1080, 1, 40, 452, 580},
      {1080, 2, 40, 904, 88},
      {1024, 1, 40, 452, 524},
      {501, 1, 40, 452, 1},   // 461 above the taskbar: one pixel to spare
      {500, 1, 40, 452, 0},   // 460: the gap does not fit
      {40, 1, 40, 100, 0},    // no room above the taskbar at all
      {30, 1, 40, 10, 0},
      {1080, 3, 64, 452, 1080 - 192 - 452 - 8},
  };
  for (const auto& c : cases) {
    host::test_root root;
    base::surface_forget_for_tests();
    host::display_set_screen(1920, c.screen_h);
    host::display_set_scale(c.scale);
    ASSERT_NE(base::surface_init(true), 0);
    launcher::state().taskbar_height = c.taskbar;
    launcher::launcher_use_head(0);
    EXPECT_EQ(launcher::launcher_place_y(c.height), c.y) << c.screen_h << " scale " << c.scale;
    EXPECT_EQ(launcher::launcher_place_x(440), 8u);
    EXPECT_EQ(launcher::launcher_screen_word(), uint64_t{1920} << 16 | c.screen_h);
    base::surface_forget_for_tests();
    host::display_reset();
  }
}

// With several heads a valid one is the work area; one head, or a head that is not there, leaves
// the whole screen. A centred taskbar centres the window in the area unless it is too wide.
TEST_F(LauncherPlace, TheHeadsAreaAndACentredTaskbar) {
  const host::head_geometry two[] = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct {
    const char* name;
    uint64_t heads, head;
    bool centred;
    uint64_t width, x, y;
  } cases[] = {
      {"OneHead", 1, 0, false, 440, 8, 580},
      {"SecondHead", 2, 1, false, 440, 1928, 524},
      {"FirstOfTwo", 2, 0, false, 440, 8, 580},
      {"HeadNotThere", 2, 5, false, 440, 8, 580},
      {"CentredOnOneHead", 1, 0, true, 440, 740, 580},
      {"CentredOnTheSecondHead", 2, 1, true, 440, 1920 + 420, 524},
      {"CentredOddRest", 2, 1, true, 441, 1920 + 419, 524},
      {"CentredButAsWideAsTheHead", 2, 1, true, 1280, 1920, 524},
      {"CentredAndWider", 2, 1, true, 1500, 1920, 524},
  };
  for (const auto& c : cases) {
    host::test_root root;
    base::surface_forget_for_tests();
    if (c.heads == 2) ASSERT_TRUE(host::display_set_heads(two, 2));
    ASSERT_NE(base::surface_init(true), 0);
    launcher::state().taskbar_centred = c.centred ? 1 : 0;
    launcher::launcher_use_head(c.head);
    EXPECT_EQ(launcher::launcher_place_x(c.width), c.x) << c.name;
    EXPECT_EQ(launcher::launcher_place_y(452), c.y) << c.name;
    base::surface_forget_for_tests();
    host::display_reset();
  }
}

// Hiding a shown window marks it closed once; a hidden one stays as it is.
TEST_F(LauncherPlace, HideTwiceHidesOnce) {
  launcher::launcher_state& s = launcher::state();
  s.trace_on = 1;
  s.visible = 1;
  test::trace_catcher out;
  launcher::launcher_hide();
  EXPECT_EQ(s.visible, 0);
  EXPECT_EQ(s.closed, 1);
  s.closed = 0;
  launcher::launcher_hide();
  EXPECT_EQ(s.closed, 0);
  EXPECT_EQ(out.text(), "launcher: zugemacht\n");
}

}  // namespace
