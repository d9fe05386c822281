// Opening the launcher: its first frame where its geometry line says, Escape taking it off the
// screen, the host's focus bringing it back as it first was; started hidden, the power key
// showing it with the power menu open.
#include <string>

#include "journey_fixture.h"

namespace {

using journey::box;

class JourneyOpen : public journey::journey_run {};

TEST_F(JourneyOpen, FirstFrameEscapeHidesFocusShowsItAgain) {
  const std::string home = shot("home"), hidden = shot("hidden"), again = shot("again");
  const journey::run_result r = run("wait 300\nshot " + home + "\nkey escape\nwait 200\nshot " + hidden +
                                        "\nfocus 1\nwait 300\nshot " + again + "\n" + test::CLOSE_AND_END,
                                    "");
  ASSERT_TRUE(exited(r, 0)) << r.log;
  EXPECT_TRUE(in_order(r, {"host: window 256 created 640x644 at 8,388 [Start menu]",
                           "launcher: geom x=8 y=388 w=640 h=644 ", "launcher: ready",
                           "launcher: loop s=125830200 offen=1 g_scr=125830200 focus=1", "host: shot " + home,
                           "launcher: zugemacht", "launcher: loop s=125830200 offen=0 g_scr=125830200 focus=0",
                           "host: shot " + hidden, "launcher: loop s=125830200 offen=1 g_scr=125830200 focus=1",
                           "host: shot " + again, "host: window 256 closed"}));
  EXPECT_EQ(r.count("launcher: geom "), 1u) << "placed once, at start";

  const box win = journey::window_of(r);
  const host_test::image first = picture(home), gone = picture(hidden), back = picture(again);
  ASSERT_EQ(first.width, 1920u);
  // The window's own face fills its box to the edges; the desktop starts one pixel out.
  const uint32_t face = first.at(uint64_t(win.right() - 2), uint64_t(win.bottom() - 2));
  EXPECT_NE(face, host::DESKTOP_COLOUR);
  EXPECT_EQ(first.at(uint64_t(win.x + 1), uint64_t(win.y + 1)), face);
  EXPECT_EQ(first.at(uint64_t(win.x - 1), uint64_t(win.y + 1)), host::DESKTOP_COLOUR);
  EXPECT_EQ(first.at(uint64_t(win.x + 1), uint64_t(win.y - 1)), host::DESKTOP_COLOUR);
  EXPECT_GT(journey::differing(first, win, face), uint64_t(win.w * win.h / 50)) << "the home view is drawn";
  EXPECT_EQ(journey::differing(gone, win, host::DESKTOP_COLOUR), 0u) << "hidden: only the desktop";
  EXPECT_EQ(journey::changed(first, back, win), 0u) << "shown again as it first was";
  journey::gallery_keep(home, "home-after-start",
                        "The launcher's first frame: the field, the pinned apps, recommendations, the user and power");
}

TEST_F(JourneyOpen, StartedHiddenThePowerKeyShowsItWithThePowerMenu) {
  const std::string shown = shot("shown"), hidden = shot("hidden"), menu = shot("menu");
  const journey::run_result plain = run("wait 300\nshot " + shown + "\n" + test::CLOSE_AND_END, "");
  ASSERT_TRUE(exited(plain, 0)) << plain.log;
  const journey::run_result r =
      run("wait 300\nshot " + hidden + "\nmark key\npower\nwait 300\nshot " + menu + "\n" + test::CLOSE_AND_END,
          "versteckt");
  ASSERT_TRUE(exited(r, 0)) << r.log;
  EXPECT_TRUE(in_order(r, {"launcher: geom x=8 y=388 w=640 h=644 ", "launcher: versteckt", "launcher: ready",
                           "launcher: loop s=125830200 offen=0 ", "host: shot " + hidden, "host: mark key",
                           "launcher: einschalttaste", "launcher: energie auf",
                           "launcher: loop s=125830200 offen=1 ", "host: shot " + menu}));
  EXPECT_EQ(r.count("launcher: energie auf"), 1u) << r.log;

  const box win = journey::window_of(r);
  const host_test::image before = picture(hidden), after = picture(menu), home = picture(shown);
  ASSERT_EQ(after.width, 1920u);
  EXPECT_EQ(journey::differing(before, win, host::DESKTOP_COLOUR), 0u) << "hidden from the start";
  // The menu's card, 220 wide, opens 124 above its anchor, 400 in and 64 above the grid's end;
  // the rest of the window is the home view as a plain start shows it.
  const box card{win.x + 400, win.y + win.h - 64 - 124, 220, 124};
  EXPECT_GT(journey::changed(home, after, card), uint64_t(card.w * card.h / 2)) << "the card over the view";
  const box field = journey::rect_of(r, 1);
  ASSERT_FALSE(field.empty()) << r.log;
  EXPECT_EQ(journey::changed(home, after, field), 0u) << "the field as a plain start shows it";
  journey::gallery_keep(menu, "power-menu-from-power-key",
                        "Started hidden, the power key shows the launcher with its power menu open");
}

}  // namespace
